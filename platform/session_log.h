#pragma once
// The session log (--log): each line the operator finished and each message row 25 showed, as a
// line of UTF-8 text after its time. The line editor hands over the lines; row 25 the log reads
// itself whenever the console asks for a key, the moment the screen shows what the operator
// sees. It is read only while the cursor is elsewhere: on row 25 the operator is typing a value.
// Where the log's lines go is the host's: a file, or memory in the tests.
#include <functional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/video_memory.h"

namespace velzor {

// Row 25's columns that messages use; the marks and the clock follow from column 67.
inline constexpr int kMessageColumns = 66;

class SessionLog {
 public:
  using Stamp = std::function<std::string()>;                // the time, as the log shows it
  using Write = std::function<void(std::string_view line)>;  // one whole line, "\n" included

  SessionLog(const VideoMemory& video, Stamp stamp, Write write)
      : video_(video), stamp_(std::move(stamp)), write_(std::move(write)) {}

  // A line as typed (code page 866), its terminator included.
  void lineTyped(std::string_view cp866);
  // Logs row 25 when it shows a message other than the one logged last.
  void lookAtMessageRow();
  // A line of the program's own (UTF-8): kind "begins", "ends".
  void note(std::string_view kind, std::string_view utf8);

 private:
  void put(std::string_view kind, std::string_view utf8);

  const VideoMemory& video_;
  Stamp stamp_;
  Write write_;
  std::string lastMessageRow_;  // the message columns of row 25 as last read, code page 866
  std::string lastShown_;       // the text they showed
};

// A keyboard that lets the log read row 25 at each question, then asks the keyboard it wraps.
class LoggedKeyboard : public Keyboard {
 public:
  LoggedKeyboard(Keyboard& keyboard, SessionLog& log) : keyboard_(keyboard), log_(log) {}
  bool keyWaiting() override;
  uint16_t takeKey() override;
  void betweenChunks() override { keyboard_.betweenChunks(); }

 private:
  Keyboard& keyboard_;
  SessionLog& log_;
};

}  // namespace velzor
