#pragma once
// The session log (--log): each line the operator finished and each message the console showed,
// as a line of UTF-8 text after its time. The line editor hands over the lines, the console
// stream the messages, each as it is written. Where the log's lines go is the host's: a file,
// or memory in the tests.
#include <functional>
#include <string>
#include <string_view>

namespace velzor {

class SessionLog {
 public:
  using Stamp = std::function<std::string()>;                // the time, as the log shows it
  using Write = std::function<void(std::string_view line)>;  // one whole line, "\n" included

  SessionLog(Stamp stamp, Write write) : stamp_(std::move(stamp)), write_(std::move(write)) {}

  // A line as typed (code page 866), its terminator included.
  void lineTyped(std::string_view cp866);
  // A message as the console wrote it (code page 866), without the blanks around it; one that
  // is all blanks is none.
  void messageShown(std::string_view cp866);
  // A line of the program's own (UTF-8): kind "begins", "ends".
  void note(std::string_view kind, std::string_view utf8);

 private:
  void put(std::string_view kind, std::string_view utf8);

  Stamp stamp_;
  Write write_;
};

}  // namespace velzor
