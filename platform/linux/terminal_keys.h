#pragma once
// Terminal keys as BIOS key words: what the terminal frontend reads (a curses key code or a
// typed character, possibly after an Esc that made it an Alt chord) becomes the word the PC's
// keyboard would have given. Kept apart from curses so the mapping can be checked by itself.
#include <cstdint>

#include "platform/key_words.h"

namespace velzor {

// The terminal's key codes for the keys the frontend knows (curses KEY_* values, and the
// extended codes such as Ctrl+Right that a terminal description defines at run time; 0 when
// this terminal has none).
struct TerminalKeyCodes {
  int enter, backspace, home, end, pageUp, pageDown, insert, del;
  int left, right, up, down, ctrlRight, altDown;
  int firstFunctionKey;  // the code of F1; F(n) is firstFunctionKey + n - 1
};

struct TerminalKey {
  bool function = false;  // code is a terminal key code, else a Unicode character
  int code = 0;
  bool alt = false;  // came right after an Esc
};

// F11 gives Ctrl+PrtSc; F12 switches between the Latin and the Cyrillic layout. Ctrl+\, the
// quit key of a Linux terminal, gives nothing, so a habit of the hand never resets the machine.
// Shift+F1 (F13 to curses) is the help key; Shift+F11 (F23) writes the screen to a file.
inline constexpr int kCtrlPrtScFunctionKey = 11;
inline constexpr int kLayoutToggleFunctionKey = 12;
inline constexpr int kHelpFunctionKey = 13;
inline constexpr int kCaptureFunctionKey = 23;
inline constexpr char32_t kCtrlBackslash = 0x1C;

// cyrillic: Latin letters type the ЙЦУКЕН letters on their keys.
KeyTranslation translateTerminalKey(const TerminalKey& key, bool cyrillic, const TerminalKeyCodes& codes);

// Ctrl+C, and a break (what Ctrl+Break sends where a terminal has it), which a terminal in raw
// mode reads as a NUL byte: while a host command runs, these interrupt it instead of being keys.
bool interruptsCommand(const TerminalKey& key);

}  // namespace velzor
