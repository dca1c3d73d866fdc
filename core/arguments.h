#pragma once
// The argument readers: each reads at the read position in the finished line and moves it past
// what it has read (the decimal-in-place reader leaves it where it is).
#include <array>
#include <cstdint>
#include <string_view>

#include "frames/command_line.h"

namespace velzor {

struct Console;

// Where a directive's arguments are read: the finished line (hexadecimal letters are replaced
// in it), the read position that each reader moves past what it read, and the DisplayFormat
// that decides between octal and hexadecimal.
struct Arguments {
  std::array<uint8_t, kCommandLineLength + 1>& text;
  int& position;
  uint16_t displayFormat;
};

// The console's arguments: its CommandLine's text at the dispatcher's ArgCursor.
Arguments arguments(Console& console);

void skipSpaces(Arguments args);
// Digits of radix (8 or 10) after blanks and tabs; no digits gives 0.
uint32_t readNumber(Arguments args, int radix);
// Hexadecimal when DisplayFormat is 1, otherwise octal; hexadecimal letters are mapped in place.
uint32_t readOctalOrHex(Arguments args);
// The same without replacing letters: only digits, and letters already replaced, count.
uint32_t readOctalOrHexDigits(Arguments args);
// In hexadecimal mode, replaces the letter at position by its digit value 10-15.
void mapHexLetter(Arguments args, int position);
// 10-15 for a letter of hexadecimal digits (Latin A-F and their Cyrillic look-alikes), else -1.
int hexLetterValue(uint8_t c);
// What a decimal number does beyond 32 bits: wraps as the PC's integer conversion did, or
// stays at the largest magnitude.
enum class DecimalOverflow { Wrap, Saturate };
// Leading white space, an optional sign and decimal digits from the start of text, as the
// library's string-to-integer conversion reads them; no digits gives 0.
int32_t readLeadingDecimal(std::string_view text, DecimalOverflow overflow);
// The same at the read position, wrapping; the position does not move.
int32_t readDecimalInPlace(Arguments args);

}  // namespace velzor
