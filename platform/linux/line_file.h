#pragma once
// A file that the session log (--log) and the recorded session (--record) write: each text given
// goes to the file in one write, at once, so what was written survives a session that breaks off.
#include <memory>
#include <string>
#include <string_view>

namespace velzor {

class LineFile {
 public:
  enum class Mode { Append, Replace };

  // Null, with the host's reason, when the file cannot be opened for writing.
  static std::unique_ptr<LineFile> open(const std::string& path, Mode mode, std::string& error);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  void write(std::string_view text);
  // Why a write failed (the first failure), "" while none has.
  const std::string& error() const { return error_; }

 private:
  explicit LineFile(int fd) : fd_(fd) {}

  int fd_;
  std::string error_;
};

}  // namespace velzor
