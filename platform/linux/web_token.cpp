/*
 * Makes or loads the secret that web viewers present. Both functions return the token itself, or
 * an empty string with the error text set, so a caller tests the result for emptiness.
 */
#include "platform/linux/web_token.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace velzor {

namespace {

constexpr std::size_t kTokenBytes = 16;  // 128 bits
// The read buffer holds one byte more than this, so a first line of 256 or more characters is
// refused, not silently cut to an acceptable length.
constexpr std::size_t kLongestTokenLine = 256;
// A token travels in an address's fragment and an Authorization header: these characters need no escaping.
constexpr std::string_view kTokenCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

}  // namespace

std::string randomWebToken(std::string& error) {
  std::array<unsigned char, kTokenBytes> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    error = std::string("no random token could be made (") + std::strerror(errno) + ")";
    return {};
  }
  std::string token;
  for (const unsigned char b : bytes) {
    // High half first: 0xA7 becomes "a7", and 16 bytes give 32 digits.
    token += "0123456789abcdef"[b >> 4];
    token += "0123456789abcdef"[b & 15];
  }
  return token;
}

std::string webTokenFromFile(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return {};
  }
  struct stat status {};
  std::array<char, kLongestTokenLine + 1> text{};
  // Checking the open descriptor, not the path, ties the result to the very file that is read.
  const bool statusKnown = fstat(fd, &status) == 0;
  const ssize_t length = statusKnown && S_ISREG(status.st_mode) ? ::read(fd, text.data(), text.size()) : -1;
  ::close(fd);
  if (!statusKnown || !S_ISREG(status.st_mode) || length < 0) {
    error = "is no file that can be read";
    return {};
  }
  // The mask comes to 066: mode 0640 is refused, while 0711 passes because execute bits are
  // ignored.
  if ((status.st_mode & (S_IRWXG | S_IRWXO) & ~(S_IXGRP | S_IXOTH)) != 0) {
    error = "may be read or written by group or others: only its owner may (chmod 600)";
    return {};
  }
  std::string token(text.data(), static_cast<std::size_t>(length));
  // Without a line end, find_first_of gives npos and the whole text is kept.
  token = token.substr(0, token.find_first_of("\r\n"));
  if (token.size() < kShortestWebToken || token.size() >= kLongestTokenLine ||
      token.find_first_not_of(kTokenCharacters) != std::string::npos) {
    error = "its first line must be a token of 16 to 255 characters A-Z a-z 0-9 - . _ ~";
    return {};
  }
  return token;
}

}  // namespace velzor
