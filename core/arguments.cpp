#include "core/arguments.h"

#include <algorithm>

#include "core/console.h"

namespace velzor {

namespace {

uint8_t& at(Arguments args, int position) { return args.text[static_cast<size_t>(position)]; }

void skipBlanksAndTabs(Arguments args) {
  while (at(args, args.position) == ' ' || at(args, args.position) == '\t') ++args.position;
}

// The value of character c as a digit of radix, or -1.
int digitValue(uint8_t c, int radix) {
  if (c >= '0' && c < '0' + radix && c <= '9') return c - '0';
  return -1;
}

// Letter codes in hexadecimal mode: Latin and the Cyrillic look-alikes (code page 866).
struct HexLetter {
  uint8_t letter;
  uint8_t value;
};
constexpr HexLetter kHexLetters[] = {
    {'A', 10}, {0x80, 10},                // А
    {'B', 11}, {0x81, 11}, {0x82, 11},    // Б, В
    {'C', 12}, {0x91, 12}, {0x96, 12},    // С, Ц
    {'D', 13}, {0x84, 13},                // Д
    {'E', 14}, {0x85, 14},                // Е
    {'F', 15}, {0x94, 15},                // Ф
};

}  // namespace

Arguments arguments(Console& console) {
  return {console.line.text, console.dispatch.argCursor, console.selection.displayFormat};
}

void skipSpaces(Arguments args) {
  while (at(args, args.position) == ' ') ++args.position;
}

uint32_t readNumber(Arguments args, int radix) {
  skipBlanksAndTabs(args);
  int& cursor = args.position;
  uint32_t value = 0;
  for (int digit; (digit = digitValue(at(args, cursor), radix)) >= 0; ++cursor) {
    value = value * static_cast<uint32_t>(radix) + static_cast<uint32_t>(digit);
  }
  return value;
}

int hexLetterValue(uint8_t c) {
  for (const HexLetter& h : kHexLetters) {
    if (c == h.letter) return h.value;
  }
  return -1;
}

void mapHexLetter(Arguments args, int position) {
  if (args.displayFormat != kHexadecimal) return;
  uint8_t& c = at(args, position);
  if (const int value = hexLetterValue(c); value >= 0) c = static_cast<uint8_t>(value);
}

namespace {

uint32_t readInTheBase(Arguments args, bool mapLetters) {
  skipBlanksAndTabs(args);
  const bool hex = args.displayFormat == kHexadecimal;
  const uint32_t radix = hex ? 16 : 8;
  int& cursor = args.position;
  uint32_t value = 0;
  for (;; ++cursor) {
    if (hex && mapLetters) mapHexLetter(args, cursor);
    const uint8_t c = at(args, cursor);
    int digit = digitValue(c, hex ? 10 : 8);
    if (hex && c >= 10 && c <= 15) digit = c;
    if (digit < 0) break;
    value = value * radix + static_cast<uint32_t>(digit);
  }
  return value;
}

}  // namespace

uint32_t readOctalOrHex(Arguments args) { return readInTheBase(args, true); }

uint32_t readOctalOrHexDigits(Arguments args) { return readInTheBase(args, false); }

int32_t readLeadingDecimal(std::string_view text, DecimalOverflow overflow) {
  constexpr uint32_t kLargest = INT32_MAX;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const uint32_t digit = static_cast<uint32_t>(text[i] - '0');
    if (overflow == DecimalOverflow::Saturate) {
      value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
    } else {
      value = value * 10 + digit;
    }
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t readDecimalInPlace(Arguments args) {
  const auto& text = args.text;
  const size_t cursor = std::min(static_cast<size_t>(args.position), text.size());
  const std::string_view rest(reinterpret_cast<const char*>(text.data()) + cursor, text.size() - cursor);
  return readLeadingDecimal(rest, DecimalOverflow::Wrap);
}

}  // namespace velzor
