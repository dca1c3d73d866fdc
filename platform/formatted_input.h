#pragma once
// Standard formatted console input, as the C library reads DOS standard input: when a
// conversion needs text and none is left, one line is read from the keyboard with echo through
// the console stream (Backspace erases, Esc erases the whole line, Enter ends it). Answers are
// separated by blanks or line ends, so several may stand on one line; a conversion that finds
// no number leaves the value as it was and the text unread for the next one. Whatever a line
// holds beyond the answers asked for waits for the next conversion, as in a stdin buffer.
// Also the keyboard check that leaves the key unread (kbhit) and the key read with echo
// (getche), which look at the keyboard itself, not at the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console_stream.h"
#include "platform/keyboard.h"

namespace velzor {

// DOS's line input holds 127 characters and the Enter that ends them.
inline constexpr std::size_t kInputLineCharacters = 127;

class FormattedInput {
 public:
  FormattedInput(Keyboard& keyboard, ConsoleStream& console) : keyboard_(keyboard), console_(console) {}

  // %s: the next word, of which at most maxCharacters are stored; the rest of it is read and
  // dropped. False when the word was longer.
  bool readWord(std::string& word, std::size_t maxCharacters);
  // %o (16 bits), %lo (32 bits), %d (16 bits, signed): false, value unchanged, when the next
  // text is no number. A sign is accepted; digits beyond the width wrap, as the PC's did.
  bool readOctal(uint16_t& value);
  bool readLongOctal(uint32_t& value);
  bool readDecimal(int16_t& value);
  // The rest of the line read last is dropped: the next conversion reads a new line.
  void dropLine() { next_ = line_.size(); }

  // kbhit: is a key waiting on the keyboard? Nothing is taken; asked at full speed.
  bool keyWaiting() { return keyboard_.keyWaitingAtFullSpeed(); }
  // getche: takes the next key, echoing its character when it is a printable one.
  uint16_t takeKeyWithEcho();

 private:
  bool readNumber(int base, uint32_t& value);
  void skipBlanks();
  char peek();
  void readLine();
  void erase(std::size_t count);
  void echo(char c);

  Keyboard& keyboard_;
  ConsoleStream& console_;
  std::string line_;  // the line read last, ending in '\n'
  std::size_t next_ = 0;
};

}  // namespace velzor
