#include "platform/cp866.h"

#include <cstdio>

namespace velzor {

namespace {

// Decodes the character at text[i], advancing i; -1 for a byte that starts no UTF-8 character.
long nextCharacter(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  const char32_t c = decodeUtf8(text, i);
  const bool malformed = c == 0xFFFD && i == start + 1;
  return malformed ? -1 : static_cast<long>(c);
}

// ASCII, control characters included, is the same in code page 866.
int cp866OfCharacter(char32_t c) { return c < 0x80 ? static_cast<int>(c) : unicodeToCp866(c); }

}  // namespace

void appendUtf8(std::string& text, char32_t c) {
  const auto put = [&text](unsigned value) { text += static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

std::string cellGlyphUtf8(uint8_t code) {
  std::string glyph;
  appendUtf8(glyph, kCp866ToUnicode[code]);
  return glyph;
}

int typedCharacterCp866(std::string_view utf8) {
  std::size_t i = 0;
  const long c = utf8.empty() ? -1 : nextCharacter(utf8, i);
  if (c < 0 || i != utf8.size()) return -1;
  return cp866OfCharacter(static_cast<char32_t>(c));
}

std::string cp866FromHostText(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const long c = nextCharacter(utf8, i);
    if (c < 0) {
      text += utf8[start];
      continue;
    }
    const int code = cp866OfCharacter(static_cast<char32_t>(c));
    text += code < 0 ? '?' : static_cast<char>(code);
  }
  return text;
}

std::string printableText(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const long c = nextCharacter(utf8, i);
    if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) {
      text.append(utf8.substr(start, i - start));
      continue;
    }
    for (std::size_t k = start; k < i; ++k) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(utf8[k]));
      text += escaped;
    }
  }
  return text;
}

}  // namespace velzor
