#include "platform/linux/terminal_keys.h"

#include <array>

#include "platform/cp866.h"
#include "platform/key_words.h"

namespace velzor {

namespace {

constexpr uint16_t kCtrlPrtSc = 0x7200;
constexpr uint16_t kAltF1 = 0x6800;
constexpr uint16_t kAltDown = 0xA000;
constexpr uint16_t kShiftF1 = namedKeyWord("ShiftF1");
// The characters that interrupt a host command: Ctrl+C, and the NUL byte of a break.
constexpr int kBreak = 0x00;
// Alt with the digit row 1 2 3 4 5 6 7 8 9 0 - = gives scan bytes 0x78-0x83 and character 0.
constexpr std::string_view kAltDigitRow = "1234567890-=";
constexpr uint8_t kFirstAltDigitScan = 0x78;
// F1-F10 give scan bytes 0x3B-0x44; xterm sends Alt+F1 as F49.
constexpr uint8_t kF1Scan = 0x3B;
constexpr int kAltFunctionKeyOffset = 48;

KeyTranslation word(uint16_t w) { return {KeyTranslation::Kind::Word, w}; }

struct FunctionKeyWord {
  int TerminalKeyCodes::*code;
  uint16_t word;
};
constexpr std::array<FunctionKeyWord, 14> kFunctionKeyWords = {{
    {&TerminalKeyCodes::enter, 0x1C0D},     {&TerminalKeyCodes::backspace, 0x0E08},
    {&TerminalKeyCodes::home, 0x4700},      {&TerminalKeyCodes::end, 0x4F00},
    {&TerminalKeyCodes::pageUp, 0x4900},    {&TerminalKeyCodes::pageDown, 0x5100},
    {&TerminalKeyCodes::insert, 0x5200},    {&TerminalKeyCodes::del, 0x5300},
    {&TerminalKeyCodes::left, 0x4B00},      {&TerminalKeyCodes::right, 0x4D00},
    {&TerminalKeyCodes::up, 0x4800},        {&TerminalKeyCodes::down, 0x5000},
    {&TerminalKeyCodes::ctrlRight, 0x7400}, {&TerminalKeyCodes::altDown, kAltDown},
}};

KeyTranslation functionKey(int code, bool alt, const TerminalKeyCodes& codes) {
  const int64_t n = int64_t{code} - codes.firstFunctionKey + 1;  // any code the terminal gives, without overflow
  if (n >= 1 && n <= 10) return word(static_cast<uint16_t>(((alt ? 0x68 - 1 : kF1Scan - 1) + n) << 8));
  if (n == 1 + kAltFunctionKeyOffset) return word(kAltF1);
  if (n == kCtrlPrtScFunctionKey) return word(kCtrlPrtSc);
  if (n == kLayoutToggleFunctionKey) return {KeyTranslation::Kind::ToggleLayout, 0};
  if (n == kHelpFunctionKey) return word(kShiftF1);
  if (n == kCaptureFunctionKey) return {KeyTranslation::Kind::Capture, 0};
  if (alt && code == codes.down) return word(kAltDown);  // terminals that send Alt as an Esc before the key
  for (const auto& k : kFunctionKeyWords) {
    if (code != 0 && codes.*k.code == code) return word(k.word);
  }
  return {};
}

// The code page 866 code a typed character stands for, or -1.
int typedCode(char32_t c, bool cyrillic) {
  if (c == 0x7F) return 0x08;  // most terminals send DEL for Backspace
  if (c == '\n') return 0x0D;
  if (c < 0x80) return cyrillic ? cyrillicOnKey(static_cast<uint8_t>(c)) : static_cast<int>(c);
  return unicodeToCp866(c);
}

KeyTranslation altChord(int code) {
  const uint8_t c = static_cast<uint8_t>(code);
  const std::size_t digit = kAltDigitRow.find(static_cast<char>(c));
  if (digit != std::string_view::npos) return word(static_cast<uint16_t>((kFirstAltDigitScan + digit) << 8));
  const uint8_t scan = scanByteOf(c);
  return scan == 0 ? KeyTranslation{} : word(static_cast<uint16_t>(scan << 8));
}

}  // namespace

KeyTranslation translateTerminalKey(const TerminalKey& key, bool cyrillic, const TerminalKeyCodes& codes) {
  if (key.function) return functionKey(key.code, key.alt, codes);
  if (static_cast<char32_t>(key.code) == kCtrlBackslash) return {};
  const int code = typedCode(static_cast<char32_t>(key.code), key.alt ? false : cyrillic);
  if (code < 0) return {};
  if (key.alt) return altChord(code);
  return word(characterKeyWord(static_cast<uint8_t>(code)));
}

bool interruptsCommand(const TerminalKey& key) {
  return !key.function && !key.alt && (key.code == kCtrlC || key.code == kBreak);
}

}  // namespace velzor
