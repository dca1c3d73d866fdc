#pragma once
// A file that the session log (--log) and the recorded session (--record) write: each text given
// goes to the file at once, so what was written survives a session that breaks off. The console
// never waits for it: the file is opened and written without blocking (a FIFO that nothing reads
// is refused when opened); what a slow reader cannot take yet waits in memory, up to
// kLineFileBacklogBytes, and then the file is given up as failed. A reader that goes away is a
// failed write, never a SIGPIPE.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace velzor {

inline constexpr std::size_t kLineFileBacklogBytes = 1 << 20;

class LineFile {
 public:
  enum class Mode { Append, Replace };

  // Null, with the reason, when the file cannot be opened for writing at once.
  static std::unique_ptr<LineFile> open(const std::string& path, Mode mode, std::string& error);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Whether path names this file (by another name, a link, /proc/self/fd, ...).
  bool isFile(const std::string& path) const;
  void write(std::string_view text);
  // The last try to hand over what waits; what is still left then counts as not written.
  void finish();
  // Why a write failed (the first failure), "" while none has.
  const std::string& error() const { return error_; }

 private:
  explicit LineFile(int fd) : fd_(fd) {}
  void flush();

  int fd_;
  std::string backlog_;  // given, not yet taken by the file
  std::string error_;
};

}  // namespace velzor
