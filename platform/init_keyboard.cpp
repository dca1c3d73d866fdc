/*
 * Plays a start-up script as keystrokes ahead of another keyboard. Both key questions and key
 * reads go through typing(), which advances the script by at most one time slice or one step per
 * call and keeps its place in the members between calls. Once it returns false, requests pass to
 * the keyboard behind.
 */
#include "platform/init_keyboard.h"

#include <algorithm>

#include "platform/cp866.h"
#include "platform/screen_places.h"
#include "platform/script_keyboard.h"

namespace velzor {

namespace {

// The time that passes with each question during a {wait}, as in script mode.
constexpr uint32_t kStepMilliseconds = 10;
// Row 25's message, cut to the columns messages use (a character in its last column would scroll the screen).
constexpr std::size_t kMessageCells = 66;

// Tenths are cut, not rounded: 2000 gives "2", 1250 gives "1.2" and 50 gives "0.0".
std::string seconds(uint64_t milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (milliseconds % 1000 != 0) text.append(".").append(std::to_string(milliseconds % 1000 / 100));
  return text;
}

}  // namespace

std::string checkInitText(std::string_view utf8, std::string_view name) {
  ScriptSteps steps(utf8, false);
  ScriptStep step;
  while (steps.next(step)) {
    if (step.action != ScriptAction::Key && step.action != ScriptAction::Wait && step.action != ScriptAction::Expect) {
      return std::string(name) + ":" + std::to_string(step.line) + ": only keys, {wait} and {expect} in a start-up file";
    }
  }
  if (steps.error().empty()) return {};
  // Whatever the reader put before its first colon is replaced by name; the error must contain a
  // colon, or substr throws.
  return std::string(name) + steps.error().substr(steps.error().find(':'));
}

// steps_ is built from text_, not from the moved-from parameter, so text_ must stay declared
// before steps_.
InitKeyboard::InitKeyboard(std::string text, std::string name, Keyboard& then, InitServices services)
    : KeyboardInFront(then), text_(std::move(text)), name_(std::move(name)), steps_(text_, false), services_(std::move(services)) {}

bool InitKeyboard::typing(bool& keyWaiting) {
  keyWaiting = false;
  if (done_) return false;
  if (keyReady_) return keyWaiting = true;
  // Checked before the time left, so text that appears during the last slice still counts, and a
  // match goes straight on to the next step.
  if (expecting_ && screenShows(services_.video, next_.argument)) {
    expecting_ = false;
    waitLeftMilliseconds_ = 0;
  }
  if (waitLeftMilliseconds_ > 0) {
    // A wait of 25 ms passes as 10, 10 and 5, so the unsigned remainder never wraps.
    const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(waitLeftMilliseconds_, kStepMilliseconds));
    services_.letTimePass(step);
    waitLeftMilliseconds_ -= step;
    return true;
  }
  if (expecting_) {
    expectNotMet();
    return false;
  }
  if (!steps_.next(next_)) {
    done_ = true;
    return false;
  }
  if (next_.action == ScriptAction::Key) return keyReady_ = keyWaiting = true;
  waitLeftMilliseconds_ = next_.waitMilliseconds;
  expecting_ = next_.action == ScriptAction::Expect;
  return true;
}

void InitKeyboard::expectNotMet() {
  expecting_ = false;
  done_ = true;
  const std::string message = cp866FromHostText(name_ + ":" + std::to_string(next_.line) + ": нет \"" +
                                                cellGlyphsUtf8(next_.argument) + "\" за " +
                                                seconds(next_.waitMilliseconds) + " с, дальше не набрано");
  // The message is already one byte per character, so the cut counts screen cells and splits no
  // letter.
  services_.console.write(std::string(kSaveCursor.view()) + std::string(cursorTo(Place::kMessage).view()) +
                          message.substr(0, kMessageCells) + std::string(kRestoreCursor.view()));
  services_.console.tellMessage(message);  // whole, for the session log
}

// Asking also moves the script on: during a wait each question lets a slice pass and answers no,
// without consulting the keyboard behind.
bool InitKeyboard::keyWaitingAsked(KeyQuestion question) {
  bool waiting = false;
  return typing(waiting) ? waiting : question.askOf(behind_);
}

uint16_t InitKeyboard::takeKey() {
  bool waiting = false;
  while (typing(waiting)) {
    if (waiting) {
      // Clearing the flag releases the key; until then typing() keeps reporting the same one.
      keyReady_ = false;
      return next_.keyWord;
    }
  }
  return behind_.takeKey();
}

}  // namespace velzor
