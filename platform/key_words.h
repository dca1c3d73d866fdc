#pragma once
// BIOS key words (scan byte high, character byte low) of the keys the console knows, the PC
// scan byte of each typed character, and the ЙЦУКЕН layout over the Latin keys. The script
// reader and the terminal frontend both turn keys into words through these tables.
#include <array>
#include <cstdint>
#include <string_view>

namespace velzor {

// The control characters the console reads from the keyboard and writes to the screen.
inline constexpr uint8_t kCtrlC = 0x03;
inline constexpr uint8_t kBell = 0x07;
inline constexpr uint8_t kBackspace = 0x08;
inline constexpr uint8_t kTab = 0x09;
inline constexpr uint8_t kEnter = 0x0D;
inline constexpr uint8_t kEscape = 0x1B;

struct NamedKey {
  std::string_view name;
  uint16_t word;
};

// What a key of a frontend gives: a key word, the switch between the Latin and the Cyrillic
// layout (F12), the terminal's screen capture, or nothing.
struct KeyTranslation {
  enum class Kind { None, Word, ToggleLayout, Capture } kind = Kind::None;
  uint16_t word = 0;
  bool operator==(const KeyTranslation&) const = default;
};

// The keys a script names as {NAME}.
inline constexpr std::array<NamedKey, 30> kNamedKeys = {{
    {"Enter", 0x1C0D},     {"Esc", 0x011B},       {"Backspace", 0x0E08}, {"Tab", 0x0F09},
    {"F1", 0x3B00},        {"F2", 0x3C00},        {"F3", 0x3D00},        {"F4", 0x3E00},
    {"F5", 0x3F00},        {"F6", 0x4000},        {"F7", 0x4100},        {"F8", 0x4200},
    {"F9", 0x4300},        {"F10", 0x4400},       {"Home", 0x4700},      {"PgUp", 0x4900},
    {"PgDn", 0x5100},      {"Del", 0x5300},       {"Left", 0x4B00},      {"Right", 0x4D00},
    {"Up", 0x4800},        {"Down", 0x5000},      {"CtrlRight", 0x7400}, {"CtrlPrtSc", 0x7200},
    {"Alt1", 0x7800},      {"Alt2", 0x7900},      {"Alt3", 0x7A00},      {"AltF1", 0x6800},
    {"AltDown", 0xA000},   {"ShiftF1", 0x5400},
}};

constexpr uint16_t namedKeyWord(std::string_view name) {
  for (const auto& key : kNamedKeys) {
    if (key.name == name) return key.word;
  }
  return 0;
}
static_assert(namedKeyWord("F10") == 0x4400 && namedKeyWord("AltDown") == 0xA000);

// The scan byte of a named key, for code that acts on keys; a name not in kNamedKeys does not compile.
consteval uint8_t scanOf(std::string_view name) {
  const uint16_t word = namedKeyWord(name);
  if (word == 0) throw "no such key";
  return static_cast<uint8_t>(word >> 8);
}

// The PC keyboard's rows: each string's characters sit on consecutive scan codes from first.
struct KeyRow {
  uint8_t first;
  std::string_view plain;
  std::string_view shifted;
};
inline constexpr std::array<KeyRow, 6> kKeyRows = {{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {0x39, " ", " "},
    {0x0E, "\b\t", "\b\t"},
}};

// The first four rows with the Russian ЙЦУКЕН layout, in code page 866 (ё on the ` key; the
// digits stay).
inline constexpr std::array<KeyRow, 4> kCyrillicRows = {{
    {0x02, "", ""},
    {0x10, "\xA9\xE6\xE3\xAA\xA5\xAD\xA3\xE8\xE9\xA7\xE5\xEA", "\x89\x96\x93\x8A\x85\x8D\x83\x98\x99\x87\x95\x9A"},
    {0x1E, "\xE4\xEB\xA2\xA0\xAF\xE0\xAE\xAB\xA4\xA6\xED\xF1", "\x94\x9B\x82\x80\x8F\x90\x8E\x8B\x84\x86\x9D\xF0"},
    {0x2B, "\\\xEF\xE7\xE1\xAC\xA8\xE2\xEC\xA1\xEE.", "/\x9F\x97\x91\x8C\x88\x92\x9C\x81\x9E,"},
}};
static_assert(kCyrillicRows[1].plain.size() == kKeyRows[1].plain.size() &&
              kCyrillicRows[2].shifted.size() == kKeyRows[2].shifted.size() &&
              kCyrillicRows[3].plain.size() == kKeyRows[3].plain.size());

// The scan byte of the key that types c (code page 866) in either layout, or 0.
constexpr uint8_t scanByteOf(uint8_t c) {
  if (c == 0x0D) return 0x1C;
  if (c == 0x1B) return 0x01;
  const auto find = [c](const auto& rows, uint8_t& scan) {
    for (const auto& row : rows) {
      for (std::size_t i = 0; i < row.plain.size(); ++i) {
        if (static_cast<uint8_t>(row.plain[i]) == c || static_cast<uint8_t>(row.shifted[i]) == c) {
          scan = static_cast<uint8_t>(row.first + i);
          return true;
        }
      }
    }
    return false;
  };
  uint8_t scan = 0;
  if (find(kKeyRows, scan) || find(kCyrillicRows, scan)) return scan;
  return 0;
}

// The key word of a typed character.
constexpr uint16_t characterKeyWord(uint8_t c) { return static_cast<uint16_t>(scanByteOf(c) << 8 | c); }
static_assert(characterKeyWord('a') == 0x1E61 && characterKeyWord('*') == 0x0900 + '*' &&
              characterKeyWord(0x0D) == 0x1C0D && characterKeyWord(0x08) == 0x0E08 &&
              characterKeyWord(0x92) == 0x3192);  // Т sits on the N key

// The Cyrillic letter on the key that types the Latin character c, or c itself.
constexpr uint8_t cyrillicOnKey(uint8_t c) {
  for (std::size_t r = 0; r < kCyrillicRows.size(); ++r) {
    const KeyRow& latin = kKeyRows[r];
    const KeyRow& cyrillic = kCyrillicRows[r];
    for (std::size_t i = 0; i < cyrillic.plain.size(); ++i) {
      if (static_cast<uint8_t>(latin.plain[i]) == c) return static_cast<uint8_t>(cyrillic.plain[i]);
      if (static_cast<uint8_t>(latin.shifted[i]) == c) return static_cast<uint8_t>(cyrillic.shifted[i]);
    }
  }
  return c;
}
static_assert(cyrillicOnKey('q') == 0xA9 && cyrillicOnKey('Q') == 0x89 && cyrillicOnKey('`') == 0xF1 &&
              cyrillicOnKey('1') == '1' && cyrillicOnKey('.') == 0xEE && cyrillicOnKey('?') == ',');

}  // namespace velzor
