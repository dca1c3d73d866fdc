// Code page 866 on the host: the glyph table against the C library's converter, the UTF-8
// forms the frontends draw, and typed and host text back into code page 866.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/cp866.h"

namespace velzor {
namespace {

// The C library's idea of a code page 866 byte, as UTF-8.
std::string iconvGlyph(uint8_t code) {
  iconv_t converter = iconv_open("UTF-8", "CP866");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  char input[1] = {static_cast<char>(code)};
  char output[8] = {};
  char* in = input;
  char* out = output;
  size_t inLeft = 1;
  size_t outLeft = sizeof output;
  iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  return std::string(output, sizeof output - outLeft);
}

TEST(Cp866, PrintableRangeAgreesWithIconv) {
  // 0x7F and 0xFF differ on purpose: the PC shows a house and a blank there.
  for (int code = 0x20; code < 0xFF; ++code) {
    if (code == 0x7F) continue;
    EXPECT_EQ(cellGlyphUtf8(static_cast<uint8_t>(code)), iconvGlyph(static_cast<uint8_t>(code))) << std::hex << code;
  }
}

struct GlyphCase {
  uint8_t code;
  const char* utf8;
};

TEST(Cp866, ControlRangeAndEndsShowThePcGlyphs) {
  const GlyphCase cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x07, "•"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1B, "←"},
      {0x1F, "▼"}, {0x7F, "⌂"}, {0xB3, "│"}, {0xC4, "─"}, {0xDB, "█"}, {0xFF, " "}, {0x8F, "П"},
  };
  for (const auto& c : cases) EXPECT_EQ(cellGlyphUtf8(c.code), c.utf8) << int(c.code);
}

TEST(Cp866, EveryGlyphIsDistinctExceptTheBlanks) {
  for (int a = 1; a < 0xFF; ++a) {
    for (int b = a + 1; b < 0xFF; ++b) ASSERT_NE(kCp866ToUnicode[a], kCp866ToUnicode[b]) << a << " " << b;
  }
}

struct TypedCase {
  const char* utf8;
  int code;
};

TEST(Cp866, TypedCharactersBecomeCodes) {
  const TypedCase cases[] = {
      {"a", 'a'}, {"{", '{'}, {"\t", 9}, {"А", 0x80}, {"я", 0xEF}, {"п", 0xAF}, {"р", 0xE0},
      {"Ё", 0xF0}, {"ё", 0xF1}, {"№", 0xFC}, {"€", -1}, {"ab", -1}, {"\xD0", -1}, {"", -1},
      {"\xC0\xAF", -1}, {"\xC1\xBB", -1}, {"\xC0\x80", -1}, {"\xE0\x80\xAF", -1}, {"\xED\xA0\x80", -1},
      {"\xF4\x90\x80\x80", -1}, {"\xF8\x88\x80\x80\x80", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(typedCharacterCp866(c.utf8), c.code) << c.utf8;
}

struct HostTextCase {
  std::string utf8;
  std::string cp866;
};

TEST(Cp866, HostTextIsConvertedWherePossible) {
  const HostTextCase cases[] = {
      {"ls: нет файла\n", "ls: \xAD\xA5\xE2 \xE4\xA0\xA9\xAB\xA0\n"},
      {"\x1b[1mОК\r\n", "\x1b[1m\x8E\x8A\r\n"},
      {"price 5€", "price 5?"},
      {std::string("\x8F\x8C> ", 4), std::string("\x8F\x8C> ", 4)},  // already code page 866
      {"ц\xD0", "\xE6\xD0"},                                          // a cut-off sequence passes
  };
  for (const auto& c : cases) EXPECT_EQ(cp866FromHostText(c.utf8), c.cp866) << c.utf8;
}

struct PrintableCase {
  std::string text;
  std::string shown;
};

TEST(Cp866, MessagesShowControlBytesEscaped) {
  const PrintableCase cases[] = {
      {"К 5 файл.tst", "К 5 файл.tst"},
      {"\x1B[2J\a\x7F", "\\x1B[2J\\x07\\x7F"},
      {"a\xC2\x9B" "1m", "a\\xC2\\x9B1m"},  // the one-character CSI of some terminals
      {"\xC0\xAF\xFF", "\\xC0\\xAF\\xFF"},
      {std::string("n\0x", 3), "n\\x00x"},
  };
  for (const auto& c : cases) EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
}

TEST(Cp866, Utf8EncodingRoundTripsEveryGlyph) {
  for (int code = 1; code < 0xFF; ++code) {
    EXPECT_EQ(typedCharacterCp866(cellGlyphUtf8(static_cast<uint8_t>(code))), code) << code;
  }
}

}  // namespace
}  // namespace velzor
