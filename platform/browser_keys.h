#pragma once
// The keys a browser sends (--web-keys): each keydown as the PC key it is, the page's
// KeyboardEvent key and code with Ctrl, Alt and Shift, turned into the BIOS key word the
// terminal frontend would give for the same key. kBrowserKeys is the table of named keys that
// docs/keys.md shows row for row; characters, Alt and Ctrl chords follow the rules below it.
// The viewer's messages and the text of POST /keys are decoded here too.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_words.h"

namespace velzor {

enum class Chord { None, Ctrl, Alt };

struct BrowserKeyRow {
  std::string_view key;  // KeyboardEvent.key
  Chord with;
  KeyTranslation gives;
};

constexpr KeyTranslation wordOf(std::string_view name) { return {KeyTranslation::Kind::Word, namedKeyWord(name)}; }
constexpr KeyTranslation kLayoutSwitch{KeyTranslation::Kind::ToggleLayout, 0};

inline constexpr std::array<BrowserKeyRow, 30> kBrowserKeys = {{
    {"Enter", Chord::None, wordOf("Enter")},
    {"Escape", Chord::None, wordOf("Esc")},
    {"Backspace", Chord::None, wordOf("Backspace")},
    {"Tab", Chord::None, wordOf("Tab")},
    {"F1", Chord::None, wordOf("F1")},
    {"F2", Chord::None, wordOf("F2")},
    {"F3", Chord::None, wordOf("F3")},
    {"F4", Chord::None, wordOf("F4")},
    {"F5", Chord::None, wordOf("F5")},
    {"F6", Chord::None, wordOf("F6")},
    {"F7", Chord::None, wordOf("F7")},
    {"F8", Chord::None, wordOf("F8")},
    {"F9", Chord::None, wordOf("F9")},
    {"F10", Chord::None, wordOf("F10")},
    {"F1", Chord::Alt, wordOf("AltF1")},
    {"F11", Chord::None, wordOf("CtrlPrtSc")},
    {"\\", Chord::Ctrl, wordOf("CtrlPrtSc")},
    {"F12", Chord::None, kLayoutSwitch},
    {"Home", Chord::None, wordOf("Home")},
    {"End", Chord::None, {KeyTranslation::Kind::Word, 0x4F00}},
    {"PageUp", Chord::None, wordOf("PgUp")},
    {"PageDown", Chord::None, wordOf("PgDn")},
    {"Insert", Chord::None, {KeyTranslation::Kind::Word, 0x5200}},
    {"Delete", Chord::None, wordOf("Del")},
    {"ArrowLeft", Chord::None, wordOf("Left")},
    {"ArrowRight", Chord::None, wordOf("Right")},
    {"ArrowUp", Chord::None, wordOf("Up")},
    {"ArrowDown", Chord::None, wordOf("Down")},
    {"ArrowRight", Chord::Ctrl, wordOf("CtrlRight")},
    {"ArrowDown", Chord::Alt, wordOf("AltDown")},
}};

// One row as docs/keys.md writes it: "| key | chord | word |".
std::string browserKeyRowText(const BrowserKeyRow& row);

struct BrowserKey {
  std::string key;   // KeyboardEvent.key: "a", "Й", "Enter", "F5"
  std::string code;  // KeyboardEvent.code, the key's place whatever the layout: "KeyA", "Digit1"
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// cyrillic: the viewer's F12 layout, in which the Latin letters type the ЙЦУКЕН letters on their keys.
KeyTranslation translateBrowserKey(const BrowserKey& key, bool cyrillic);

// A viewer's message: {"token":"..."} or {"key":"...","code":"...","ctrl":B,"alt":B,"shift":B}.
inline constexpr std::size_t kLongestViewerMessage = 1024;
struct ViewerMessage {
  enum class Kind { Malformed, Token, Key } kind = Kind::Malformed;
  std::string token;
  BrowserKey key;
};
ViewerMessage decodeViewerMessage(std::string_view text);

// The body of POST /keys: keys in the script language, nothing else ({wait}, {screen} are refused).
struct KeysText {
  std::vector<uint16_t> words;
  std::string error;  // "keys:LINE: ..." when the text is refused (no words then)
};
KeysText decodeKeysText(std::string_view utf8);

}  // namespace velzor
