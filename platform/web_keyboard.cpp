#include "platform/web_keyboard.h"

namespace velzor {

namespace {
// How long takeKey lets the wrapped keyboard wait before it looks at the viewers' keys again.
constexpr uint32_t kTakeKeyLookMilliseconds = 10;
}  // namespace

bool WebKeyboard::webKeyWaiting() {
  channel_.screen.publish(video_);
  for (const std::string& line : channel_.notes.takeAll()) {
    if (note_) note_(line);
  }
  return !channel_.keys.empty();
}

bool WebKeyboard::keyWaiting() { return webKeyWaiting() || keyboard_.keyWaiting(); }

bool WebKeyboard::keyWaitingWithin(uint32_t idleMilliseconds) {
  return webKeyWaiting() || keyboard_.keyWaitingWithin(idleMilliseconds);
}

bool WebKeyboard::keyWaitingAtFullSpeed() { return webKeyWaiting() || keyboard_.keyWaitingAtFullSpeed(); }

uint16_t WebKeyboard::takeKey() {
  for (;;) {
    if (webKeyWaiting()) return channel_.keys.take();
    if (keyboard_.keyWaitingWithin(kTakeKeyLookMilliseconds)) return keyboard_.takeKey();
  }
}

}  // namespace velzor
