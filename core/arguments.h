#pragma once
// The argument readers: each reads at the ArgCursor in the CommandLine and moves it past what
// it has read (the decimal-in-place reader leaves it where it is).
#include <cstdint>
#include <string_view>

namespace velzor {

struct Console;

void skipSpaces(Console& console);
// Digits of radix (8 or 10) after blanks and tabs; no digits gives 0.
uint32_t readNumber(Console& console, int radix);
// Hexadecimal when DisplayFormat is 1, otherwise octal; hexadecimal letters are mapped in place.
uint32_t readOctalOrHex(Console& console);
// The same without replacing letters: only digits, and letters already replaced, count.
uint32_t readOctalOrHexDigits(Console& console);
// In hexadecimal mode, replaces the letter at position by its digit value 10-15.
void mapHexLetter(Console& console, int position);
// 10-15 for a letter of hexadecimal digits (Latin A-F and their Cyrillic look-alikes), else -1.
int hexLetterValue(uint8_t c);
// What a decimal number does beyond 32 bits: wraps as the PC's integer conversion did, or
// stays at the largest magnitude.
enum class DecimalOverflow { Wrap, Saturate };
// Leading white space, an optional sign and decimal digits from the start of text, as the
// library's string-to-integer conversion reads them; no digits gives 0.
int32_t readLeadingDecimal(std::string_view text, DecimalOverflow overflow);
// The same at the ArgCursor, wrapping; the ArgCursor does not move.
int32_t readDecimalInPlace(const Console& console);

}  // namespace velzor
