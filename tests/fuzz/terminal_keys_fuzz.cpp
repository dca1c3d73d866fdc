// Arbitrary terminal keys (any curses code, any character, with or without Alt, in either
// layout): each gives one key word, a layout switch or nothing, and only F12 switches.
// Input: records of 5 bytes: flags (function, Alt, Cyrillic, a negative code), then the code.
#include "platform/linux/terminal_keys.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {

namespace {

// Stand-ins for the curses codes, as the frontend gives them.
constexpr TerminalKeyCodes kCodes = {343, 263, 262, 360, 339, 338, 331, 330, 260, 261, 259, 258, 570, 0, 265};

}  // namespace

int terminalKeys(const uint8_t* data, std::size_t size) {
  FuzzBytes input(data, size);
  while (input.left() >= 5) {
    const uint8_t flags = input.byte();
    const auto magnitude = static_cast<int>(input.bytes(4) & 0x7FFFFFFF);
    const TerminalKey key{(flags & 1) != 0, (flags & 8) ? -magnitude : magnitude, (flags & 2) != 0};
    const KeyTranslation t = translateTerminalKey(key, (flags & 4) != 0, kCodes);
    check(t.kind == KeyTranslation::Kind::Word || t.word == 0, "only a key word carries a word");
    const bool f12 = key.function && key.code == kCodes.firstFunctionKey + kLayoutToggleFunctionKey - 1;
    check((t.kind == KeyTranslation::Kind::ToggleLayout) == f12, "only F12 switches the layout");
    check(translateTerminalKey(key, (flags & 4) != 0, kCodes) == t, "a key translates the same each time");
    interruptsCommand(key);
  }
  return 0;
}

}  // namespace velzor::fuzz
