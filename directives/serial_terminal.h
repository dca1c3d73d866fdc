#pragma once
// The serial terminal: ПУЛЬТ attaches a character terminal of 24 lines of 80 columns to serial
// port 1-3, or detaches it. While it is attached it mirrors the console's screen, addressed with
// VT52 sequences, Cyrillic as KOI-7 capitals; it is never read: its operator's keys come from
// the keyboard, where Backspace starts the machine and ESC makes the next key a function key.
#include <array>
#include <cstdint>

#include "core/dispatch_state.h"
#include "frames/command_line.h"
#include "platform/serial_ports.h"

namespace velzor {

struct Console;

DirectiveResult pultDirective(Console& console, int unused);  // ПУЛЬТ n

inline constexpr LineSettings kTerminalLine{9600, 8, Parity::None, 2};  // the BIOS's parameter 0xE7

struct LineKeys {
  uint16_t hotKey;
  uint16_t eraseKey;
};
inline constexpr LineKeys kPcKeys{kPcHotKey, kPcEraseKey};  // "*" starts, Backspace erases
inline constexpr LineKeys kTerminalKeys{8, 0xFF};  // Backspace starts; only Del and Left arrow erase

// Code page 866 А-Я (0x80-0x9F) in the Cyrillic set of KOI-7; Ъ has no code there and goes as Ь.
inline constexpr std::array<uint8_t, 32> Koi7Table = {
    0x61, 0x62, 0x77, 0x67, 0x64, 0x65, 0x76, 0x7A,  // А Б В Г Д Е Ж З
    0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70,  // И Й К Л М Н О П
    0x72, 0x73, 0x74, 0x75, 0x66, 0x68, 0x63, 0x7E,  // Р С Т У Ф Х Ц Ч
    0x7B, 0x7D, 0x78, 0x79, 0x78, 0x7C, 0x60, 0x71,  // Ш Щ Ъ Ы Ь Э Ю Я
};

// What the terminal is sent for a code page 866 character: always a 7-bit code.
uint8_t terminalCode(uint8_t c);

}  // namespace velzor
