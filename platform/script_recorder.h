#pragma once
// The session as a script (--record): every key the console takes, written as script mode types
// it ({Enter}, {F5}, a character, {key 0xHHHH}), and each pause between keys as {wait S}, so
// that --script replays what was done at the console; a Ctrl+C that interrupts a host command
// is written as {interrupt} after its own pause. A line of the script ends after each
// Enter; every key reaches the writer as soon as it is taken, so a session that breaks off
// leaves its keys behind.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace velzor {

// Pauses shorter than this (the resolution of the DOS clock) are not written.
inline constexpr int64_t kShortestPauseHundredths = 1;

class RecordingKeyboard : public KeyboardInFront {
 public:
  using Write = std::function<void(std::string_view text)>;

  // Time is measured from now on the clock given.
  RecordingKeyboard(Keyboard& keyboard, Clock& clock, Write write);
  // Every question goes to the keyboard as it was asked, so the terminal may wait as long.
  uint16_t takeKey() override;
  // A host command was interrupted now.
  void interrupted();

 private:
  // The pause since the last key or interrupt, as a token ("" when too short to be written).
  std::string pauseToken();

  Clock& clock_;
  Write write_;
  int64_t lastHundredths_;
  bool begun_ = false;      // a key has been written: the first begins a line of the script
  bool lineEnded_ = false;  // the last key was Enter: the next begins a line
};

// The pause token for a number of hundredths: {wait 1.5} (several for a pause past the longest).
std::string waitToken(int64_t hundredths);

}  // namespace velzor
