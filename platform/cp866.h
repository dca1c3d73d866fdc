#pragma once
// Code page 866 as the PC's text mode shows it: one table of all 256 codes. The frontends use
// it to draw cells; the console's compile-time converter uses it to turn UTF-8 source texts
// into the bytes the screen holds.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velzor {

inline constexpr std::array<char32_t, 256> kCp866ToUnicode = {
    // 0x00-0x1F: the glyphs of the control range (0x00 shows blank)
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20-0x7F: ASCII, 0x7F the house
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80-0xAF: А-Я, а-п
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    // 0xB0-0xDF: pseudo-graphics
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0-0xFF: р-я, Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■, and 0xFF shown blank
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'°', U'∙', U'·', U'√', U'№', U'¤', U'■', U' ',
};

// The code page 866 code of a Unicode character, or -1. 0x00 and 0xFF, which show blank, are
// never the answer: a blank is 0x20.
constexpr int unicodeToCp866(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  for (int code = 1; code < 0xFF; ++code) {
    if (kCp866ToUnicode[code] == c) return code;
  }
  return -1;
}

// Decodes one UTF-8 sequence at text[i]; advances i past it. A malformed sequence (a stray or
// truncated one, an overlong form such as C0 AF for "/", a surrogate, a value past U+10FFFF)
// gives 0xFFFD and advances by one byte.
constexpr char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = byte(0);
  const std::size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 4;
  char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
  bool valid = extra < 4 && text.size() - i > extra;
  for (std::size_t k = 1; valid && k <= extra; ++k) {
    valid = (byte(k) & 0xC0) == 0x80;
    c = (c << 6) | (byte(k) & 0x3F);
  }
  // The shortest form only (each length has a least value), no surrogate, nothing past U+10FFFF.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000, 0};
  valid = valid && c >= kLeast[extra] && (c < 0xD800 || c > 0xDFFF) && c <= 0x10FFFF;
  i += valid ? extra + 1 : 1;
  return valid ? c : 0xFFFD;
}
static_assert([] {
  std::size_t i = 0;
  return decodeUtf8("\xC0\xAF", i) == 0xFFFD && i == 1;
}());

// The code page 866 code of one character of a console source text, or -1: ASCII, control
// characters (the ESC of the cursor sequences) included, stays as it is.
constexpr int sourceTextCode(char32_t c) { return c < 0x80 ? static_cast<int>(c) : unicodeToCp866(c); }

// A UTF-8 source text (length bytes) to code page 866 at compile time, each code handed to put;
// a character without a code does not compile.
template <typename Put>
constexpr void convertSourceText(const char* utf8, int length, Put put) {
  const std::string_view text(utf8, static_cast<std::size_t>(length));
  std::size_t i = 0;
  while (i < text.size()) {
    const int code = sourceTextCode(decodeUtf8(text, i));
    if (code < 0) throw "character has no code page 866 code";
    put(static_cast<uint8_t>(code));
  }
}

// Host-side conversions for the frontends and the command processor (platform/cp866.cpp).
// Appends c to text as UTF-8.
void appendUtf8(std::string& text, char32_t c);
// The glyph the PC's text mode shows for a cell's character byte, as UTF-8.
std::string cellGlyphUtf8(uint8_t code);
// The code page 866 code of one typed UTF-8 character (the whole of utf8), or -1 if it is
// not a single character or code page 866 has no such letter.
int typedCharacterCp866(std::string_view utf8);
// Host text into code page 866: each UTF-8 character that code page 866 has becomes its code,
// any other character "?", and bytes that are no UTF-8 pass unchanged (they may be code page
// 866 already).
std::string cp866FromHostText(std::string_view utf8);
// Text from outside (a script, an option, a file name) made safe to show on a terminal in a
// message: control characters (C0, DEL, C1) and bytes that are no UTF-8 become \xHH.
std::string printableText(std::string_view utf8);

}  // namespace velzor
