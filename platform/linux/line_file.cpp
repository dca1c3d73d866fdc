#include "platform/linux/line_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velzor {

std::unique_ptr<LineFile> LineFile::open(const std::string& path, Mode mode, std::string& error) {
  const int how = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), how, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<LineFile>(new LineFile(fd));
}

LineFile::~LineFile() {
  if (::close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
}

void LineFile::write(std::string_view text) {
  while (!text.empty() && error_.empty()) {
    const ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? std::strerror(errno) : "nothing written";
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace velzor
