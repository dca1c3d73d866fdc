#pragma once
// DOS standard output through the ANSI console driver, emulated into VideoMemory.
// Interprets ESC[r;cH, ESC[s, ESC[u, ESC[...m, \b, \r, \n (a carriage return and a line feed,
// as DOS text-mode output makes it), a line feed on the bottom row scrolls the screen up,
// and the bell (counted, and passed to the frontend). An ESC begins a sequence again even
// inside one; an ESC before a byte that begins none shows as its glyph. All text is code page 866.
// The writes that show one message are marked as such: what they put on the screen goes whole to
// the message listener (the session log) at the moment it is written, wherever it stands and
// whatever scrolls it away afterwards.
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/video_memory.h"

namespace velzor {

class ConsoleStream {
 public:
  explicit ConsoleStream(VideoMemory& video) : video_(video) {}

  void write(std::string_view cp866);
  // printf-style formatting, the conversions the console uses (%s %d %o %lo %x %c %ld %02ld %1u ...).
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprint(const char* format, va_list arguments);
  // Forgets an escape sequence begun and not finished: what a command that has ended left.
  void abandonSequence() { state_ = State::Text; }

  // The writes between beginMessage and endMessage show one message (pairs nest; the outermost
  // counts): the characters they put into cells, up to the first line feed after some of them,
  // a backspace taking back the one before, go to the listener when that line feed or the end
  // comes (a pair begun inside after that line feed begins the next message). lead begins the
  // message with text shown before it that belongs to it (a save's file name).
  void beginMessage(std::string_view lead = {});
  void endMessage();
  void writeMessage(std::string_view cp866);
  void printMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A message the console drew by other means (into the status rows), told as its own are.
  void tellMessage(std::string_view cp866);
  void onMessage(std::function<void(std::string_view cp866)> listener) { listener_ = std::move(listener); }

  int bellCount() const { return bells_; }
  // Called for every bell character, so a frontend can ring the host terminal's bell.
  void onBell(std::function<void()> ring) { ring_ = std::move(ring); }
  uint8_t attribute() const { return attribute_; }

 private:
  void putCharacter(uint8_t c);
  void endMessageText();
  void lineFeed();
  void runSequence(char final_byte);
  void selectGraphicRendition();

  VideoMemory& video_;
  uint8_t attribute_ = kNormalAttribute;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  int bells_ = 0;
  std::function<void()> ring_;
  std::function<void(std::string_view)> listener_;
  int messageDepth_ = 0;
  bool takingMessage_ = false;  // inside the outermost pair, before its first line feed
  std::string message_;
  // Escape-sequence parser state.
  enum class State { Text, Escape, Parameters } state_ = State::Text;
  static constexpr int kParameterSlots = 8;
  int parameters_[kParameterSlots] = {};
  int parameterCount_ = 0;
};

}  // namespace velzor
