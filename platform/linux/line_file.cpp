#include "platform/linux/line_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velzor {

namespace {

// One write with SIGPIPE held back: a reader that went away gives EPIPE, and the SIGPIPE this
// write raised is taken before it could end the console (one pending from elsewhere stays).
ssize_t writeWithoutSigpipe(int fd, std::string_view text) {
  sigset_t pipeSignal, before, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeSignal, &before);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t written = 0;
  do {
    written = ::write(fd, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  const int writeError = errno;
  if (written < 0 && writeError == EPIPE && !alreadyPending) {
    const timespec now{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &now);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  errno = writeError;
  return written;
}

std::string openError(const std::string& path, int error) {
  struct stat status {};
  if (error == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) return "a FIFO that nothing reads";
  return std::strerror(error);
}

}  // namespace

std::unique_ptr<LineFile> LineFile::open(const std::string& path, Mode mode, std::string& error) {
  const int how = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (mode == Mode::Append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), how, 0666);
  if (fd < 0) {
    error = openError(path, errno);
    return nullptr;
  }
  return std::unique_ptr<LineFile>(new LineFile(fd));
}

LineFile::~LineFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineFile::isFile(const std::string& path) const {
  struct stat named {}, opened {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd_, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

void LineFile::write(std::string_view text) {
  if (!error_.empty()) return;
  if (backlog_.size() + text.size() > kLineFileBacklogBytes) {
    error_ = "its reader took nothing more, and " + std::to_string(kLineFileBacklogBytes >> 20) +
             " MB waited; what came after was dropped";
    backlog_.clear();
    return;
  }
  backlog_.append(text);
  flush();
}

void LineFile::flush() {
  std::size_t taken = 0;
  while (taken < backlog_.size()) {
    const ssize_t written = writeWithoutSigpipe(fd_, std::string_view(backlog_).substr(taken));
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (written <= 0) {
      error_ = written < 0 ? std::strerror(errno) : "nothing written";
      backlog_.clear();
      return;
    }
    taken += static_cast<std::size_t>(written);
  }
  backlog_.erase(0, taken);
}

void LineFile::finish() {
  if (fd_ < 0) return;
  if (error_.empty()) flush();
  if (error_.empty() && !backlog_.empty()) {
    error_ = "its reader did not take the last " + std::to_string(backlog_.size()) + " bytes";
  }
  if (::close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
  fd_ = -1;
}

}  // namespace velzor
