#include "platform/linux/host_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velzor {

namespace {

constexpr std::size_t kReadBytes = 1 << 16;

std::string systemError() { return std::strerror(errno); }

// Appends what fd holds until its end or past limit; false with the error when a read fails.
bool readUpTo(int fd, std::size_t limit, BoundedRead& result) {
  std::string& text = result.text;
  for (;;) {
    const std::size_t wanted = std::min(kReadBytes, limit + 1 - text.size());
    const std::size_t start = text.size();
    text.resize(start + wanted);
    const ssize_t got = ::read(fd, text.data() + start, wanted);
    if (got < 0 && errno == EINTR) {
      text.resize(start);
      continue;
    }
    if (got < 0) {
      result.error = systemError();
      return false;
    }
    text.resize(start + static_cast<std::size_t>(got));
    result.tooLong = text.size() > limit;
    if (result.tooLong) return false;
    if (got == 0) return true;
  }
}

}  // namespace

BoundedRead readBounded(const std::string& name, std::size_t limit) {
  BoundedRead result;
  const bool standardInput = name == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = systemError();
    return result;
  }
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    result.othersMayWrite = (status.st_mode & S_IWOTH) != 0;
    // A regular file says its size: a long one is refused unread, a short one read into room
    // made once (with a read's worth to spare, so the read that finds its end needs no more).
    const auto size = static_cast<std::size_t>(status.st_size);
    result.tooLong = size > limit;
    if (!result.tooLong) result.text.reserve(size + kReadBytes);
  }
  const bool read = !result.tooLong && readUpTo(fd, limit, result);
  if (!standardInput) ::close(fd);
  if (!read) std::string().swap(result.text);
  return result;
}

void reserveStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace velzor
