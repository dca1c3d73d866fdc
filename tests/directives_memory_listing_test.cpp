// The memory directives ПАМ and ТУМ on a console whose link is the simulator: the six formats as
// screens of frame 60 over known memory words, the address rule and the error rules, what a
// refused line has and has not changed, ТУМ in both number formats, and the paging keys on the
// listing (frame 60) and on the OS page list (frame 42).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "core/arguments.h"
#include "core/line_editor.h"
#include "directives/memory_listing.h"
#include "platform/cp866.h"
#include "tests/support/directive_line.h"
#include "tests/support/simulated_frames.h"

namespace velzor {
namespace {

using test::operator""_cp;

// UTF-8 test text as the code page 866 bytes the console holds.
std::string cp(const std::string& utf8) { return cp866FromHostText(utf8); }

constexpr uint64_t kText = 0x50524F430010C1FF;   // "PROC", 0, 0x10, а, Ё in the byte order of the word
constexpr uint64_t kDigits = 0x0123456789ABCDEF;
constexpr uint16_t kCtrlRight = 0x7400;

class MemoryListing : public test::SimulatedFrames {
 protected:
  // ПАМ's handler on the arguments, the ArgCursor placed as the dispatcher places it.
  uint16_t pam(const std::string& cp866Arguments) {
    test::setLine(console, "ПАМ "_cp + cp866Arguments);
    console.dispatch.argCursor = 3;
    skipSpaces(arguments(console));
    return static_cast<uint16_t>(memoryDirective(console, 0));
  }
  void keys(std::initializer_list<uint16_t> words) {
    pc.keyboard.type(words);
    while (!pc.keyboard.keys.empty()) lineEditor(console);
  }
  std::string row(int n) { return test::shownRow(pc.video, n); }
  // Bytes 0, 1, 3, 4, 15 and 16 of frame 60's description, the ones ПАМ sets.
  std::array<uint8_t, 6> setBytes() const {
    const auto& d = console.memoryListing;
    return {d[0], d[1], d[3], d[4], d[15], d[16]};
  }
};

using SetBytes = std::array<uint8_t, 6>;
constexpr SetBytes kFormatЛ = {0x20, 0x20, 0x16, 0x01, 0x40, 0x04};
constexpr SetBytes kFormatБ = {0x20, 0x20, 0x16, 0x01, 0x40, 0x0F};
constexpr SetBytes kFormatД = {0x25, 0x1A, 0x14, 0x03, 0x25, 0x0E};

TEST_F(MemoryListing, EachFormatLetterSetsItsBytesAndShowsTheWordsSo) {
  struct Case {
    std::string letter;
    SetBytes bytes;
    int firstRow;
    std::string first, second;  // the rows of words 0100 and 0101
    uint32_t lastAddress;       // the last row's word, where the listing stands afterwards
    uint16_t pageLines;
  };
  const Case cases[] = {
      {"Л", kFormatЛ, 2,
       "00 000 100: 0 501 222 364 140 004 140 777   00   0 1",
       "00 000 101: 0 004 432 126 361 152 746 757   00   1 1", 0125, 22},
      {"К", {0x20, 0x20, 0x16, 0x01, 0x25, 0x19}, 2,
       "00 000 100: 05 005 044 7503  00 001 014 0777     00   0 1",
       "00 000 101: 00 022 064 2547  10 232 274 6757     00   1 1", 0125, 22},
      {"З", {0x20, 0x20, 0x16, 0x01, 0x40, 0x07}, 2,
       "00 000 100: 1202 1 022 364 140 004 140 777     00   0 1",
       "00 000 101: 0011 0 032 126 361 152 746 757     00   1 1", 0125, 22},
      {"А", {0x20, 0x20, 0x16, 0x01, 0x5E, 0x22}, 2,
       "00 000 100: PROC  аЁ  & !   AЁ  120 122 117 103 000 020 301 377   00   0 1",
       "00 000 101:  #Eg  мО      iсКЫ  001 043 105 147 211 253 315 357   00   1 1", 0125, 22},
      {"Б", kFormatБ, 2,
       "00 000 100: 120 122 117 103 000 020 301 377   00   0 1",
       "00 000 101: 001 043 105 147 211 253 315 357   00   1 1", 0125, 22},
      // The 64-digit rows have no tag marks: the row ends with the word's bit 0.
      {"Д", kFormatД, 4,
       "00 000 100: 0101000001010010010011110100001100000000000100001100000111111111",
       "00 000 101: 0000000100100011010001010110011110001001101010111100110111101111", 0123, 20},
  };
  for (const Case& c : cases) {
    word(0100, kText);
    word(0101, kDigits);
    test::enterLine(console, "ПАМ 100 "_cp + cp(c.letter));
    EXPECT_EQ(setBytes(), c.bytes) << c.letter;
    EXPECT_EQ(console.selection.listingPageLines, c.pageLines) << c.letter;
    EXPECT_EQ(row(c.firstRow), c.first) << c.letter;
    EXPECT_EQ(row(c.firstRow + 1), c.second) << c.letter;
    EXPECT_EQ(row(23).substr(0, 10), c.lastAddress == 0125 ? "00 000 125" : "00 000 123") << c.letter;
    EXPECT_EQ(console.selection.listingAddress, c.lastAddress) << c.letter;
    // Only the six bytes change: the rest is the listing as the catalogue holds it.
    MemoryListingDescription expected = kFrame60Dynamic;
    for (std::size_t i : {0, 1, 3, 4, 15, 16}) expected[i] = console.memoryListing[i];
    EXPECT_EQ(console.memoryListing, expected) << c.letter;
  }
}

TEST_F(MemoryListing, FormatДShowsItsRulerOverTwentyRowsAndTheNextFormatClearsIt) {
  test::enterLine(console, "ПАМ 100 Д"_cp);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), std::string(12, ' ') + "    6         5         4         3         2         1");
  EXPECT_EQ(row(3), std::string(12, ' ') + "4321098765432109876543210987654321098765432109876543210987654321");
  EXPECT_EQ(row(4).substr(0, 12), "00 000 100: ");
  test::enterLine(console, "ПАМ 100 Л"_cp);
  EXPECT_EQ(row(2).substr(0, 12), "00 000 100: ") << "the whole frame is drawn again";
  EXPECT_EQ(row(3).substr(0, 12), "00 000 101: ");
}

// Only the text 0 alone sets the address 0; any other text that reads as 0 keeps it.
TEST_F(MemoryListing, TheAddressRule) {
  struct Case {
    uint16_t displayFormat;
    std::string arguments;  // UTF-8
    uint16_t result;
    uint32_t address;       // listingAddress afterwards; it was 0500
    int16_t frame;          // currentFrame afterwards; it was 7
    uint16_t pageLines;     // it was 20
  };
  const Case cases[] = {
      {kOctal, "0", 0, 0, 60, 22},
      {kOctal, "00", 0, 0500, 60, 22},
      {kOctal, "0Л", 0, 0500, 60, 22},
      {kOctal, "0 Л", 0, 0, 60, 22},
      {kOctal, "", 0, 0500, 60, 22},
      {kOctal, "100", 0, 0100, 60, 22},
      {kOctal, "\t100", 0, 0100, 60, 22},
      {kOctal, "100Б", 0, 0100, 60, 22},
      {kOctal, "37777777", 0, 037777777, 60, 22},
      {kOctal, "40000000", 1, 0500, 7, 20},
      {kOctal, "20000000000", 1, 0500, 7, 20},  // negative as a signed 32-bit number
      {kOctal, "37777777777", 1, 0500, 7, 20},
      {kOctal, "100 X", 4, 0500, 7, 22},
      {kOctal, "8", 4, 0500, 7, 22},
      {kOctal, "100\t", 4, 0500, 7, 22},
      {kHexadecimal, "1Ф", 0, 0x1F, 60, 22},
      {kHexadecimal, "1Ф Б", 0, 0x1F, 60, 22},
      {kHexadecimal, "7FFFFF", 0, 0x7FFFFF, 60, 22},
      {kHexadecimal, "800000", 1, 0500, 7, 20},
      {kHexadecimal, "0", 0, 0, 60, 22},
      {kThirdFormat, "1Ф", 4, 0500, 7, 22},
      {kThirdFormat, "17", 0, 017, 60, 22},
  };
  for (const Case& c : cases) {
    console.selection.displayFormat = c.displayFormat;
    console.selection.listingAddress = 0500;
    console.selection.currentFrame = 7;
    console.selection.listingPageLines = 20;
    const std::string arguments = cp(c.arguments);
    EXPECT_EQ(pam(arguments), c.result) << c.arguments;
    EXPECT_EQ(console.selection.listingAddress, c.address) << c.arguments;
    EXPECT_EQ(console.selection.currentFrame, c.frame) << c.arguments;
    EXPECT_EQ(console.selection.listingPageLines, c.pageLines) << c.arguments;
  }
}

TEST_F(MemoryListing, RefusedLinesGiveTheirMessagesOnRow25) {
  struct Case {
    std::string line, message;
  };
  const Case cases[] = {
      {"ПАМ 40000000", "Невеpный диапазон в 1-ом паp-pе"},
      {"ПАМ 100 X", "Ошибка паpаметpа"},
  };
  for (const Case& c : cases) {
    test::enterLine(console, cp(c.line));
    const std::string message = cp(c.message);  // over row 25 from column 1, the rest left as it was
    EXPECT_EQ(test::videoRow(pc.video, 25, 1, static_cast<int>(message.size())), message) << c.line;
  }
}

// A refused character ends ПАМ: the letters before it and the page length have taken effect,
// the address and the current frame have not, and the ArgCursor stands on the character.
TEST_F(MemoryListing, ResultFourKeepsWhatCameBeforeTheBadCharacter) {
  console.selection.listingAddress = 0500;
  console.selection.currentFrame = 7;
  console.frameDisplay.fullRebuildRequest = false;
  EXPECT_EQ(pam("100 Д X"_cp), 4);
  EXPECT_EQ(setBytes(), kFormatД);
  EXPECT_TRUE(console.fields.memoryListing64);
  EXPECT_EQ(console.selection.listingPageLines, 20);
  EXPECT_TRUE(console.frameDisplay.fullRebuildRequest);
  EXPECT_EQ(console.selection.listingAddress, 0500u);
  EXPECT_EQ(console.selection.currentFrame, 7);
  EXPECT_EQ(console.line.text[static_cast<std::size_t>(console.dispatch.argCursor)], 'X');
}

// The last letter sets the format; the page of 20 that Д set stays until the next ПАМ.
TEST_F(MemoryListing, LettersInTurnTheLastFormatWins) {
  struct Case {
    std::string letters;
    SetBytes bytes;
    bool wide;
    uint16_t pageLines;
  };
  const Case cases[] = {
      {"ДЛ", kFormatЛ, false, 20},
      {"Д Б", kFormatБ, false, 20},
      {"БД", kFormatД, true, 20},
      {"ЛБ", kFormatБ, false, 22},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pam("100 "_cp + cp(c.letters)), 0) << c.letters;
    EXPECT_EQ(setBytes(), c.bytes) << c.letters;
    EXPECT_EQ(console.fields.memoryListing64, c.wide) << c.letters;
    EXPECT_EQ(console.selection.listingPageLines, c.pageLines) << c.letters;
  }
  test::enterLine(console, "ПАМ 100 ДЛ"_cp);
  EXPECT_EQ(row(2).substr(0, 11), "00 000 100:") << "22 rows from row 2";
  EXPECT_EQ(row(23).substr(0, 11), "00 000 125:");
  EXPECT_EQ(row(2).size(), 52u) << "with the tag marks";
}

// Without a letter ПАМ takes the format of the last register entry: 0 Л, 1 К, 2 З, 3 А, 4 Д;
// any other leaves the listing's format as it stands.
TEST_F(MemoryListing, NoLetterTakesTheFormatOfTheLastRegisterEntry) {
  struct Case {
    uint16_t entryFormat;
    uint8_t wordFormat15, wordFormat16;
  };
  const Case cases[] = {{0, 0x40, 0x04}, {1, 0x25, 0x19}, {2, 0x40, 0x07}, {3, 0x5E, 0x22}, {4, 0x25, 0x0E},
                        {5, 0x40, 0x0F}};
  for (const Case& c : cases) {
    ASSERT_EQ(pam("Б"_cp), 0);
    console.frameDisplay.fullRebuildRequest = false;
    console.entryFormat = c.entryFormat;
    EXPECT_EQ(pam("100"_cp), 0) << c.entryFormat;
    EXPECT_EQ(console.memoryListing[15], c.wordFormat15) << c.entryFormat;
    EXPECT_EQ(console.memoryListing[16], c.wordFormat16) << c.entryFormat;
    EXPECT_EQ(console.frameDisplay.fullRebuildRequest, c.entryFormat <= 4) << c.entryFormat;
  }
  console.entryFormat = 4;
  EXPECT_EQ(pam("100 Б"_cp), 0);
  EXPECT_EQ(setBytes(), kFormatБ) << "a typed letter, not the entry's";
}

// ТУМ lists the top 22 words of the first 256K words, its address written in the number format.
TEST_F(MemoryListing, TopOfMemoryInEveryNumberFormat) {
  struct Case {
    uint16_t displayFormat;
    std::string first, last;  // rows 2 and 23 from the start
  };
  const Case cases[] = {
      {kOctal, "00 777 752: 0 000 000 000 000 000 000 001", "00 777 777: 0 000 000 000 000 000 000 002"},
      {kHexadecimal, "03 FFEA   :    0000 0000 0000 0001", "03 FFFF   :    0000 0000 0000 0002"},
      {kThirdFormat, "00 777 752: 0 000 000 000 000 000.000 001", "00 777 777: 0 000 000 000 000 000.000 002"},
  };
  for (const Case& c : cases) {
    word(0777752, 1);
    word(0777777, 2);
    console.selection.displayFormat = c.displayFormat;
    ASSERT_EQ(pam("100 Д"_cp), 0);
    test::enterLine(console, "ТУМ"_cp);
    EXPECT_EQ(setBytes(), kFormatЛ) << c.displayFormat;
    EXPECT_EQ(console.selection.listingPageLines, 22) << c.displayFormat;
    EXPECT_EQ(row(2).substr(0, c.first.size()), c.first) << c.displayFormat;
    EXPECT_EQ(row(23).substr(0, c.last.size()), c.last) << c.displayFormat;
  }
}

// Every display of the listing leaves it on its last row: PgDn continues from there, PgUp goes
// back two pages less one row, a number format key shows the same page again.
TEST_F(MemoryListing, PagingKeysOnTheListing) {
  struct Case {
    std::string line;
    uint16_t key;
    int firstRow;
    std::string first, last;  // the addresses of the first and last rows
  };
  const Case cases[] = {
      {"ТУМ", test::kKeyPgDn, 2, "00 777 777", "01 000 024"},
      {"ТУМ", test::kKeyPgUp, 2, "00 777 725", "00 777 752"},
      {"ТУМ", test::kKeyAlt2, 2, "00 777 752", "00 777 777"},
      {"ПАМ 100 Д", test::kKeyPgDn, 4, "00 000 123", "00 000 146"},
      {"ПАМ 100 Д", test::kKeyPgUp, 4, "00 000 055", "00 000 100"},
      {"ПАМ 100 Д", test::kKeyAlt2, 4, "00 000 100", "00 000 123"},
  };
  for (const Case& c : cases) {
    test::enterLine(console, cp(c.line));
    keys({c.key});
    EXPECT_EQ(console.selection.currentFrame, 60) << c.line << " " << c.key;
    EXPECT_EQ(row(c.firstRow).substr(0, 10), c.first) << c.line << " " << c.key;
    EXPECT_EQ(row(23).substr(0, 10), c.last) << c.line << " " << c.key;
  }
  test::enterLine(console, "ТУМ"_cp);
  keys({test::kKeyPgDn, test::kKeyPgUp});
  EXPECT_EQ(row(2).substr(0, 10), "00 777 752") << "PgUp after PgDn returns to the page before";
  keys({kCtrlRight});
  EXPECT_EQ(console.selection.currentFrame, 61) << "Ctrl+Right leaves the listing in the last paging direction";
}

// Frame 42's values are relative to the page that PgDn and PgUp choose; page 0 is absolute.
TEST_F(MemoryListing, PagingKeysOnTheOsPageList) {
  constexpr uint32_t kOs = 05000000;
  word(06000001, 0100);       // X1 = the table of list pointers
  word(kOs + 0100, 0200);     // Y
  word(kOs + 0207, 0300);     // X2 = the page table
  word(kOs + 0300, 04000);    // page 1 starts at 04000
  word(kOs + 0301, 06000);    // page 2 at 06000
  word(kOs + 0102, 0400);     // list 2 (frame 42) at 0400
  word(kOs + 0400, characters("page    "));
  word(kOs + 0401, 010);      // its value's address
  word(kOs + 0402, characters("end\0\0\0\0\0"));  // the next name's byte 6 is 0: one row
  word(010, 7);
  word(kOs + 04010, 9);
  word(kOs + 06010, 11);
  struct Case {
    uint16_t key;
    uint16_t page;
    std::string row;
  };
  const Case cases[] = {
      {test::kKeyPgDn, 1, "page    :0 005 004 010:0 000 000 000 000 000 000 011"},
      {test::kKeyPgDn, 2, "page    :0 005 006 010:0 000 000 000 000 000 000 013"},
      {test::kKeyPgUp, 1, "page    :0 005 004 010:0 000 000 000 000 000 000 011"},
      {test::kKeyPgUp, 0, "page    :0 000 000 010:0 000 000 000 000 000 000 007"},
  };
  show(42);
  EXPECT_EQ(row(2), "page    :0 000 000 010:0 000 000 000 000 000 000 007");
  for (const Case& c : cases) {
    keys({c.key});
    EXPECT_EQ(console.selection.currentFrame, 42);
    EXPECT_EQ(console.selection.osPageIndex, c.page);
    EXPECT_EQ(row(2), c.row) << "page " << c.page;
  }
}

}  // namespace
}  // namespace velzor
