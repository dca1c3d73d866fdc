#pragma once
// A write to a file descriptor that gives up only when the descriptor takes no more: a signal
// that interrupts it, or a write that takes part of the text, is followed by the rest.
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace velzor {

// Writes all of text; false when the descriptor refused the rest.
inline bool writeWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace velzor
