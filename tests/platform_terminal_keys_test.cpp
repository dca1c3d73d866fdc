// Terminal keys into BIOS key words, in both layouts, with Alt chords and the frontend's own
// bindings; and PC attributes into terminal styles.
#include <gtest/gtest.h>

#include <climits>

#include "platform/linux/terminal_keys.h"
#include "platform/linux/terminal_style.h"

namespace velzor {
namespace {

// Stand-ins for the curses codes, as the frontend gives them.
constexpr TerminalKeyCodes kCodes = {343, 263, 262, 360, 339, 338, 331, 330, 260, 261, 259, 258, 570, 525, 265};
// Function keys have consecutive codes, so F(1) is the first code itself and F(13) the one twelve
// after it.
constexpr int F(int n) { return kCodes.firstFunctionKey + n - 1; }

// In the rows below a key's braces read function flag, code, Alt flag; the last is left out where
// Alt is not held.
struct KeyCase {
  TerminalKey key;
  bool cyrillic;
  uint16_t word;
};

KeyTranslation translate(const KeyCase& c) { return translateTerminalKey(c.key, c.cyrillic, kCodes); }

TEST(TerminalKeys, KeysGiveThePcKeyWords) {
  // A word holds the scan code in its high byte and the code page 866 character in its low byte:
  // 'r' under the Cyrillic layout is 0x13 for the R key and 0xAA for к. Keys without a character
  // have a zero low byte, and № has a zero scan code. F(49) and F(1) with Alt must both give
  // 0x6800, since a terminal may report the chord either way.
  const KeyCase cases[] = {
      {{false, '\r'}, false, 0x1C0D},         {{false, '\n'}, false, 0x1C0D},
      {{true, kCodes.enter}, false, 0x1C0D},  {{false, 0x1B}, false, 0x011B},
      {{false, 0x7F}, false, 0x0E08},         {{false, 0x08}, false, 0x0E08},
      {{true, kCodes.backspace}, false, 0x0E08}, {{false, '\t'}, false, 0x0F09},
      {{true, F(1)}, false, 0x3B00},          {{true, F(5)}, true, 0x3F00},
      {{true, F(10)}, false, 0x4400},         {{true, F(11)}, false, 0x7200},
      {{true, F(49)}, false, 0x6800},
      {{true, F(1), true}, false, 0x6800},    {{true, kCodes.home}, false, 0x4700},
      {{true, kCodes.pageUp}, false, 0x4900}, {{true, kCodes.pageDown}, false, 0x5100},
      {{true, kCodes.del}, false, 0x5300},    {{true, kCodes.left}, false, 0x4B00},
      {{true, kCodes.right}, false, 0x4D00},  {{true, kCodes.up}, false, 0x4800},
      {{true, kCodes.down}, false, 0x5000},   {{true, kCodes.ctrlRight}, false, 0x7400},
      {{true, kCodes.altDown}, false, 0xA000}, {{true, kCodes.down, true}, false, 0xA000},
      {{false, '1', true}, false, 0x7800},    {{false, '2', true}, true, 0x7900},
      {{false, '3', true}, false, 0x7A00},    {{false, 'x', true}, true, 0x2D00},
      {{false, 'a'}, false, 0x1E61},          {{false, '*'}, false, 0x092A},
      {{false, 'r'}, true, 0x13AA},           // к on the R key
      {{false, 'N'}, true, 0x3192},           // Т on the N key
      {{false, '`'}, true, 0x29F1},           // ё
      {{false, '5'}, true, 0x0635},           // digits stay
      {{false, U'д'}, false, 0x26A4},         // typed Cyrillic arrives as itself, on its key
      {{false, U'Ж'}, true, 0x2786},
      {{false, U'№'}, false, 0x00FC},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translate(c), (KeyTranslation{KeyTranslation::Kind::Word, c.word}))
        << std::hex << c.key.code << (c.key.function ? " function" : "") << (c.key.alt ? " alt" : "");
  }
}

TEST(TerminalKeys, F12SwitchesTheLayoutAndUnknownKeysGiveNothing) {
  EXPECT_EQ(translateTerminalKey({true, F(12)}, false, kCodes).kind, KeyTranslation::Kind::ToggleLayout);
  // INT_MIN + 1 and INT_MAX are here for the range check on function keys: subtracting a positive
  // first code from INT_MIN + 1 would overflow an int.
  for (TerminalKey key : {TerminalKey{true, F(14)}, TerminalKey{true, F(22)}, TerminalKey{true, 999}, TerminalKey{false, U'€'},
                          TerminalKey{false, U'€', true}, TerminalKey{true, 0}, TerminalKey{true, INT_MIN + 1},
                          TerminalKey{true, INT_MAX}, TerminalKey{false, -1}, TerminalKey{false, 0x1C},
                          TerminalKey{false, 0x1C, true}}) {
    EXPECT_EQ(translateTerminalKey(key, false, kCodes).kind, KeyTranslation::Kind::None) << key.code;
  }
}

TEST(TerminalKeys, ShiftF1IsTheHelpKeyAndShiftF11TheCapture) {
  // Terminals send Shift+F1 and Shift+F11 as F13 and F23.
  EXPECT_EQ(translateTerminalKey({true, F(13)}, false, kCodes), (KeyTranslation{KeyTranslation::Kind::Word, 0x5400}));
  EXPECT_EQ(translateTerminalKey({true, F(23)}, false, kCodes).kind, KeyTranslation::Kind::Capture);
}

TEST(TerminalKeys, KeysATerminalLacksNeverMatch) {
  // Zero marks a key the terminal lacks. Compared blindly, a key of code 0 would equal both
  // cleared fields and come out as Ctrl+Right or Alt+Down.
  TerminalKeyCodes codes = kCodes;
  codes.ctrlRight = 0;
  codes.altDown = 0;
  EXPECT_EQ(translateTerminalKey({true, 0}, false, codes).kind, KeyTranslation::Kind::None);
}

struct StyleCase {
  uint8_t attribute;
  bool sixteen;
  CellStyle style;
};

TEST(TerminalStyle, PcAttributesInTheTerminalsColours) {
  // PC colours have blue in bit 0 and red in bit 2, terminals the reverse, so 1 and 4 swap, as do
  // 3 and 6. 0x0E is bright 6: colour 8 + 3 = 11 with sixteen colours, otherwise 3 with the first
  // flag set. Bit 7 sets the second flag and stays out of the background: 0xA6 gives background 2,
  // not 10.
  const StyleCase cases[] = {
      {0x07, true, {7, 0, false, false}},  {0x0E, true, {11, 0, false, false}}, {0x0E, false, {3, 0, true, false}},
      {0x26, true, {3, 2, false, false}},  {0x62, true, {2, 3, false, false}},  {0xA6, true, {3, 2, false, true}},
      {0x14, true, {1, 4, false, false}},  {0x41, true, {4, 1, false, false}},  {0x3C, false, {1, 6, true, false}},
      {0xFF, true, {15, 7, false, true}},  {0x70, false, {0, 7, false, false}},
  };
  // The cast makes the attribute print as a number; a uint8_t would go to the stream as a
  // character.
  for (const auto& c : cases) EXPECT_EQ(styleOf(c.attribute, c.sixteen), c.style) << std::hex << int(c.attribute);
}

}  // namespace
}  // namespace velzor
