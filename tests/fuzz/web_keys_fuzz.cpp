// What a viewer or a script sends the web console: arbitrary text as a viewer's message (a key
// or a token), each key then translated in both layouts, and as the body of POST /keys. A
// message is a key, a token or refused; POST /keys gives words or one message naming a line,
// with no control byte of the text in it; the same text decodes the same each time.
// Input: the first byte's low bit chooses the decoder, the rest is the text.
#include <algorithm>
#include <string_view>

#include "platform/browser_keys.h"
#include "platform/cp866.h"
#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {

namespace {

void viewerMessage(std::string_view text) {
  const ViewerMessage message = decodeViewerMessage(text);
  check(text.size() <= kLongestViewerMessage || message.kind == ViewerMessage::Kind::Malformed,
        "a message longer than the bound is refused");
  check(message.kind == ViewerMessage::Kind::Key || message.key.key.empty(), "only a key message carries a key");
  const ViewerMessage again = decodeViewerMessage(text);
  check(again.kind == message.kind && again.token == message.token && again.key.key == message.key.key &&
            again.key.code == message.key.code,
        "the same message decodes the same");
  for (const bool cyrillic : {false, true}) {
    const KeyTranslation t = translateBrowserKey(message.key, cyrillic);
    check(t.kind == KeyTranslation::Kind::Word || t.word == 0, "only a key word carries a word");
    check(t.kind != KeyTranslation::Kind::ToggleLayout || message.key.key == "F12", "only F12 switches the layout");
  }
}

void keysText(std::string_view text) {
  const KeysText keys = decodeKeysText(text);
  if (!keys.error.empty()) {
    check(keys.error.starts_with("keys:"), "a message names its line");
    check(keys.words.empty(), "refused text gives no keys");
    const std::string shown = printableText(keys.error);
    check(std::none_of(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
          "the message shown carries no control byte");
  }
  check(keys.words.size() <= text.size(), "no more keys than bytes");
  const KeysText again = decodeKeysText(text);
  check(again.words == keys.words && again.error == keys.error, "the same text decodes the same");
}

}  // namespace

int webKeys(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    keysText(text);
  } else {
    viewerMessage(text);
  }
  return 0;
}

}  // namespace velzor::fuzz
