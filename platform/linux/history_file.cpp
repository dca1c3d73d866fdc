#include "platform/linux/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/cp866.h"
#include "platform/linux/host_input.h"
#include "platform/linux/whole_write.h"

namespace velzor {

namespace {

// More than kKeptLines lines of 80 characters, each up to 3 bytes: a longer file is no history.
constexpr std::size_t kLongestHistoryBytes = std::size_t{1} << 20;

// The whole lines of the file (a line without its line feed is no whole line), the last kKeptLines.
std::vector<std::string> readLines(const std::string& path) {
  const BoundedRead read = readBounded(path, kLongestHistoryBytes);
  std::vector<std::string> lines;
  if (!read.error.empty() || read.tooLong) return lines;
  std::string_view text = read.text;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    if (end > 0) lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() > kKeptLines) lines.erase(lines.begin(), lines.end() - kKeptLines);
  return lines;
}

// A line with a control character would not read back as the line it was.
bool keepable(std::string_view cp866) {
  return !cp866.empty() && std::none_of(cp866.begin(), cp866.end(), [](char c) {
    const auto code = static_cast<uint8_t>(c);
    return code < 0x20 || code == 0x7F;
  });
}

// The lines written to a file beside path and renamed into its place; false when any step failed.
bool replaceFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = writeWhole(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Holds the lock beside the history for as long as it lives; a lock that cannot be had is no lock.
class HistoryLock {
 public:
  explicit HistoryLock(const std::string& path) : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~HistoryLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HistoryLock(const HistoryLock&) = delete;
  HistoryLock& operator=(const HistoryLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::vector<std::string> HistoryFile::load() {
  std::vector<std::string> lines;
  for (const std::string& text : readLines(path_)) {
    std::string line = cp866FromHostText(text);
    if (keepable(line)) lines.push_back(std::move(line));
  }
  return lines;
}

void HistoryFile::append(std::string_view line) {
  if (!keepable(line)) return;
  std::error_code failure;
  const std::filesystem::path directory = std::filesystem::path(path_).parent_path();
  if (!directory.empty() && std::filesystem::create_directories(directory, failure)) {
    ::chmod(directory.c_str(), 0700);
  }
  const HistoryLock lock(path_);
  // A history that is a link stays one: the file it leads to is replaced, beside itself.
  const std::filesystem::path target = std::filesystem::canonical(path_, failure);
  const std::string file = failure ? path_ : target.string();
  std::vector<std::string> lines = readLines(file);
  lines.push_back(cellGlyphsUtf8(line));
  if (lines.size() > kKeptLines) lines.erase(lines.begin(), lines.end() - kKeptLines);
  replaceFile(file, lines);
}

std::string historyPathOf(const char* xdgStateHome, const char* home) {
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/velzor/history";
  if (home != nullptr && home[0] != 0) return std::string(home) + "/.local/state/velzor/history";
  return {};
}

}  // namespace velzor
