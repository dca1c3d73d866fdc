#include "platform/script_recorder.h"

#include "platform/key_words.h"
#include "platform/script_reader.h"

namespace velzor {

std::string waitToken(int64_t hundredths) {
  // A pause longer than one {wait} may be is written as several.
  constexpr auto kLongest = static_cast<int64_t>(kLongestWaitSeconds) * 100;
  std::string text;
  for (; hundredths > kLongest; hundredths -= kLongest) text += waitToken(kLongest);
  text.append("{wait ").append(std::to_string(hundredths / 100));
  if (const int64_t rest = hundredths % 100; rest != 0) {
    text.append(".").append(std::to_string(rest / 10));
    if (rest % 10 != 0) text += std::to_string(rest % 10);
  }
  return text + "}";
}

RecordingKeyboard::RecordingKeyboard(Keyboard& keyboard, Clock& clock, Write write)
    : KeyboardInFront(keyboard), clock_(clock), write_(std::move(write)), lastHundredths_(hundredthsOf(clock.now())) {}

std::string RecordingKeyboard::pauseToken() {
  const int64_t now = hundredthsOf(clock_.now());
  const int64_t pause = now - lastHundredths_;
  lastHundredths_ = now;
  return pause >= kShortestPauseHundredths ? waitToken(pause) : std::string();
}

void RecordingKeyboard::interrupted() {
  write_(pauseToken() + std::string(kInterruptToken));
}

uint16_t RecordingKeyboard::takeKey() {
  const uint16_t word = behind_.takeKey();
  std::string text = pauseToken();
  text += scriptTextOfKey(word);
  // A line of the script that begins with "#" is a comment: a "#" there is written as its key word.
  if ((lineEnded_ || !begun_) && text.starts_with('#')) text = keyWordToken(word);
  if (lineEnded_) text.insert(text.begin(), '\n');
  begun_ = true;
  lineEnded_ = word == characterKeyWord('\r');
  write_(text);
  return word;
}

}  // namespace velzor
