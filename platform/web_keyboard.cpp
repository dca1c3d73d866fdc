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

bool WebKeyboard::keyWaitingAsked(KeyQuestion question) { return webKeyWaiting() || question.askOf(behind_); }

uint16_t WebKeyboard::takeKey() {
  for (;;) {
    if (webKeyWaiting()) return channel_.keys.take();
    if (behind_.keyWaitingWithin(kTakeKeyLookMilliseconds)) return behind_.takeKey();
  }
}

}  // namespace velzor
