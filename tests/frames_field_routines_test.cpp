// The field routines of the command ^: register texts, the watched word, stop values,
// characters, the throughput figure, parity marks, the OS lists and the OS stop report.
// Memory words come from the simulator; register values from a register script.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "frames/catalogue.h"
#include "frames/field_routines.h"
#include "frames/interpreter.h"
#include "sim/simulator.h"
#include "tests/support/simulated_frames.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace desc;
using test::operator""_cp;

constexpr uint32_t kOsArea = 05000000;

template <std::size_t N>
std::vector<uint8_t> bytesOf(const Bytes<N>& b) {
  return std::vector<uint8_t>(b.data.begin(), b.data.begin() + static_cast<std::ptrdiff_t>(b.size));
}

std::string drawnText(Console& console, const std::vector<uint8_t>& description, int length) {
  console.screen = {};
  drawDescription(console, description.data(), 0, CellArray{console.screen.bytes.data(), 2000});
  return test::imageRow(console.screen, 1, 1, length);
}

void setWord(Console& console, std::initializer_list<uint8_t> mostSignificantFirst) {
  int i = 7;
  for (uint8_t b : mostSignificantFirst) console.word.bytes[i--] = b;
}

// ---- Routines on registers and the DrawState ----------------------------------------------

TEST(FieldRoutine, SixMarksTheRowThatEitherHalfOfD5Names) {
  struct Case {
    uint8_t d5;
    std::string expected;
  };
  for (const Case& c : {Case{0x53, "*"}, Case{0x35, "*"}, Case{0x44, " "}}) {
    test::TestConsole tc;
    tc.pc.port.set(0xD5, 0, c.d5);
    tc.console.draw.base = 3;
    EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::MarkControlWordRow))), 1), c.expected) << int(c.d5);
  }
}

TEST(FieldRoutine, TwentyOneDrawsTheMemorySize) {
  struct Case {
    uint8_t saved;
    std::string expected;
  };
  for (const Case& c : {Case{0x0D, "64К "_cp}, Case{0x05, "1К  "_cp}, Case{0x0F, "256К"_cp}, Case{0x08, "2К  "_cp}}) {
    test::TestConsole tc;
    tc.console.draw.savedValue = c.saved;
    EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::DrawMemorySize))), 4), c.expected) << int(c.saved);
    EXPECT_EQ(tc.console.draw.lastPosition, 0) << "the drawing position stays";
  }
}

TEST(FieldRoutine, TwoAndNineDrawTextsByRegisterValues) {
  test::TestConsole tc;
  tc.console.frameDisplay.generatorMode = 0x0B;  // АРБ and mode 3
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::DrawGeneratorPeriod))), 6), "4МС   "_cp);
  tc.pc.port.set(0xEB, 0, 0x10);  // bits 2-4 = 4
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::DrawMachineState))), 5), "ПУСК "_cp);
}

TEST(FieldRoutine, TwentyTwoNamesTheCorrectedBit) {
  struct Case {
    uint16_t syndrome;
    std::string expected;
  };
  const Case cases[] = {{0, "**"}, {0171, "МТ"_cp}, {0310, "  "}, {0126, "65"}, {0113, "5 "}, {0150, "0 "}, {0214, "33"}};
  for (const auto& c : cases) {
    test::TestConsole tc;
    tc.console.word.bytes[6] = static_cast<uint8_t>(c.syndrome);
    tc.console.word.bytes[7] = static_cast<uint8_t>(c.syndrome >> 8);
    EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::WriteCorrectedBit))), 2), c.expected) << std::oct << c.syndrome;
  }
}

// The machine's single-error code, as its syndromes are built. A position's syndrome has one group
// bit G (bit 6, 7 or 8: each position is in one group), a row (bits 3-5) and a column (bits 0-2).
// A group's rows are G and G rotated right once and twice; a position's number n (0-7) in its row
// sets, for each of its bits k, G rotated k times in the column. Row G, number 0 would be that
// row's check bit, so that position takes row G | G rotated instead. The machine numbers the
// positions run by run (below), then the nine check bits: column G, row G and G alone.
namespace syndrome_rule {

constexpr int kPositions = 80;
constexpr int kGroups = 3;

constexpr unsigned rotatedRight(unsigned bits, int times) {
  for (; times > 0; --times) bits = ((bits >> 1) | (bits << 2)) & 7;
  return bits;
}

constexpr uint16_t syndrome(unsigned group, unsigned row, unsigned column) {
  return static_cast<uint16_t>(group << 6 | row << 3 | column);
}

constexpr uint16_t positionSyndrome(int group, int rotation, int number) {
  const unsigned g = 1u << group;
  unsigned column = 0;
  for (int k = 0; k < 3; ++k) {
    if ((number >> k) & 1) column |= rotatedRight(g, k);
  }
  const unsigned row = rotation == 0 && number == 0 ? (g | rotatedRight(g, 1)) : rotatedRight(g, rotation);
  return syndrome(g, row, column);
}

struct Run {
  int group;     // 0-2: syndrome bit 6 + group
  int rotation;  // of the group bit, for the row
  int first;     // numbers in the row, first to last
  int last;
};
constexpr Run kRuns[] = {
    {0, 0, 0, 7}, {0, 1, 0, 7}, {0, 2, 0, 5},  //  0-21
    {1, 0, 1, 7}, {1, 1, 0, 7}, {1, 2, 0, 5},  // 22-42
    {2, 0, 1, 7}, {2, 1, 0, 7}, {2, 2, 0, 6},  // 43-64
    {0, 2, 6, 7}, {1, 0, 0, 0}, {1, 2, 6, 7}, {2, 0, 0, 0},  // 65-70
};

constexpr std::array<uint16_t, kPositions> bySyndromeRule() {
  std::array<uint16_t, kPositions> list{};
  int n = 0;
  for (const Run& run : kRuns) {
    for (int number = run.first; number <= run.last; ++number) list[n++] = positionSyndrome(run.group, run.rotation, number);
  }
  for (unsigned g = 1; g < 8; g <<= 1) list[n++] = syndrome(g, 0, g);
  for (unsigned g = 1; g < 8; g <<= 1) list[n++] = syndrome(g, g, 0);
  for (unsigned g = 1; g < 8; g <<= 1) list[n++] = syndrome(g, 0, 0);
  if (n != kPositions) throw "the runs and the check bits are not 80 positions";
  return list;
}

constexpr auto kByRule = bySyndromeRule();

// A code that corrects one error: every position has its own syndrome, with one group bit.
constexpr bool correctsOneError() {
  for (int i = 0; i < kPositions; ++i) {
    const unsigned group = kByRule[i] >> 6;
    if (group == 0 || (group & (group - 1)) != 0) return false;
    for (int j = 0; j < i; ++j) {
      if (kByRule[i] == kByRule[j]) return false;
    }
  }
  return true;
}
static_assert(correctsOneError());
static_assert(kByRule[0] == 0150 && kByRule[39] == 0241 && kByRule[79] == 0400);
// The two values routine 22 gives a meaning of its own are no position's syndrome.
static_assert(std::find(kByRule.begin(), kByRule.end(), 0310) == kByRule.end() &&
              std::find(kByRule.begin(), kByRule.end(), 0171) == kByRule.end());

// The console's table holds 214 at position 39, where the rule gives 241: the first 214, bit 33,
// is found, and 241 names no bit.
constexpr int kRepeatedPosition = 39;
constexpr uint16_t kRepeatedSyndrome = 0214;

constexpr std::array<uint16_t, kPositions> shownByConsole() {
  auto list = kByRule;
  list[kRepeatedPosition] = kRepeatedSyndrome;
  return list;
}

}  // namespace syndrome_rule

constexpr auto kSyndromeList = syndrome_rule::shownByConsole();

// Every nine-bit value and a few wider ones: the bit of the first entry that holds it, as a
// two-cell decimal number; the two special values; "**" for any value the list lacks.
TEST(FieldRoutine, TwentyTwoFollowsTheWholeSyndromeList) {
  test::TestConsole tc;
  const auto check = [&](uint32_t v) {
    const auto found = std::find(kSyndromeList.begin(), kSyndromeList.end(), v);
    const auto index = static_cast<int>(found - kSyndromeList.begin());
    std::string expected = "**";
    if (v == 0310) {
      expected = "  ";
    } else if (v == 0171) {
      expected = "МТ"_cp;
    } else if (found != kSyndromeList.end()) {
      expected = index < 10 ? std::to_string(index) + " " : std::to_string(index);
    }
    tc.console.word.bytes[6] = static_cast<uint8_t>(v);
    tc.console.word.bytes[7] = static_cast<uint8_t>(v >> 8);
    EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::WriteCorrectedBit))), 2), expected) << std::oct << v;
  };
  for (uint32_t v = 0; v < 0x200; ++v) check(v);
  for (uint32_t v : {0x200u, 0x1000u | 0150u, 0x8000u | 0310u, 0x4000u | 0171u, 0xFFFFu}) check(v);
}

TEST(FieldRoutine, EightCharactersWithAndWithoutLookAlikes) {
  test::TestConsole tc;
  setWord(tc.console, {0x50, 0x52, 0x4F, 0x43, 0, 0x10, 0xC1, 0xFF});
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::WriteWordCharacters))), 8), std::string("PROC\0\xFF\xA0\xF0", 8));
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::WriteModuleName))), 8), "\x90R\x8E\x91 \xFF\xA0\xF0");
  setWord(tc.console, {0x81, 0xBF, 0xD2, 0xC0, 0x20, 0x80, 0x1F, 0x01});
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::WriteWordCharacters))), 8), "\xFF\xFFp\xEE \x80\xFF\xFF");
}

TEST(FieldRoutine, ThirtyFourShowsKoiDkoiAndTheWordFormat) {
  test::TestConsole tc;
  setWord(tc.console, {0xC1, 0x81, 0x7F, 0x3F, 0xF0, 0xAA, 0x40, 0xFF});
  const std::string text = drawnText(tc.console, bytesOf(describe(routine(Routine::WriteWordAsText))), 20);
  EXPECT_EQ(text.substr(8, 12), std::string("  Aa\"\xFF" "0p \xF0  ", 12));
}

TEST(FieldRoutine, NineteenKeepsTheLastTwoDifferentValues) {
  test::TestConsole tc;
  auto& f = tc.console.fields;
  const auto watch = bytesOf(describe(routine(Routine::WatchWord)));
  setWord(tc.console, {0, 0, 0, 0, 0, 0, 0, 0});
  drawnText(tc.console, watch, 1);
  EXPECT_EQ(f.lastWordCopy, (std::array<uint8_t, 8>{})) << "unchanged: nothing moves";
  setWord(tc.console, {0, 0, 0, 0, 0, 0, 1, 0});
  drawnText(tc.console, watch, 1);
  setWord(tc.console, {0, 2, 0, 0, 0, 0, 0, 0});
  drawnText(tc.console, watch, 1);
  drawnText(tc.console, watch, 1);
  EXPECT_EQ(f.previousWordCopy, (std::array<uint8_t, 8>{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.lastWordCopy, (std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 2, 0}));
  drawnText(tc.console, bytesOf(describe(routine(Routine::CopyWordBuffer, 0, 2))), 1);
  EXPECT_EQ(tc.console.word.bytes[1], 1) << "routine 20 copies the previous value back into the word";
}

TEST(FieldRoutine, ZeroDrawsABufferAsADescription) {
  test::TestConsole tc;
  tc.console.word.bytes = {'x', 'a', 'b', 'c', 0, 'z', 0, 0, 0, 0};
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::DrawBufferAsDescription, 0), text("|"))), 3), "|bc");
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::DrawBufferAsDescription, 1), text("|"))), 4), "|abc");
  tc.console.fields.lastWordCopy = {'q', 'r', 's', 't', 'u', 'v', 'w', 'y'};
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::DrawBufferAsDescription, 2))), 9), std::string("qrstuvwy\0", 9))
      << "a buffer without an end byte stops at its end";
}

TEST(FieldRoutine, BaseMultipliersSwitchesAndAttributes) {
  test::TestConsole tc;
  DrawState& d = tc.console.draw;
  d.base = 3;
  drawnText(tc.console, bytesOf(describe(routine(Routine::MultiplyBaseBy8))), 1);
  EXPECT_EQ(d.base, 24);
  drawnText(tc.console, bytesOf(describe(routine(Routine::MultiplyBaseBy4))), 1);
  EXPECT_EQ(d.base, 96);
  drawnText(tc.console, bytesOf(describe(routine(Routine::StarStyleOn), routine(Routine::InvertOn))), 1);
  EXPECT_TRUE(d.starStyle && d.invert);
  drawnText(tc.console, bytesOf(describe(routine(Routine::StarStyleOff), routine(Routine::InvertOff))), 1);
  EXPECT_FALSE(d.starStyle || d.invert);
  drawnText(tc.console, bytesOf(describe(routine(Routine::AindOn))), 1);
  EXPECT_EQ(tc.console.latches.latch[1], 0x02);
  EXPECT_TRUE(tc.pc.port.wrote({0x02, 0xF2}));
  drawnText(tc.console, bytesOf(describe(routine(Routine::AindOff))), 1);
  EXPECT_EQ(tc.console.latches.latch[1], 0x00);
  tc.console.selection.currentFrame = 37;
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::WriteFrameDigit), routine(Routine::QuestionMark10))), 2), "7?");
}

TEST(FieldRoutine, FortyTwoSkipsTwoBytesForTheWideListing) {
  test::TestConsole tc;
  const auto d = bytesOf(describe(routine(Routine::SkipForWideListing), text("abc")));
  EXPECT_EQ(drawnText(tc.console, d, 3), "abc");
  tc.console.fields.memoryListing64 = true;
  EXPECT_EQ(drawnText(tc.console, d, 1), "c");
}

TEST(FieldRoutine, ListingAddresses) {
  test::TestConsole tc;
  tc.console.draw.base = 2;
  drawnText(tc.console, bytesOf(describe(routine(Routine::SetListingAddress, 0x03, 0x02, 0x01), routine(Routine::AddressRow))), 1);
  EXPECT_EQ(tc.console.selection.listingAddress, 0x010203u);
  EXPECT_EQ(tc.console.fields.wordAddress, 0x010205u);
  EXPECT_EQ(wordLow32(tc.console.word), 0x010205u);
  drawnText(tc.console, bytesOf(describe(routine(Routine::AddressThroughputTable), routine(Routine::ListingFromWordAddress), routine(Routine::ShowListingAddress), routine(Routine::SetRemainingBits, 40))), 1);
  EXPECT_EQ(tc.console.selection.listingAddress, 0271u);
  EXPECT_EQ(wordLow32(tc.console.word), 0271u);
  EXPECT_EQ(tc.console.draw.remainingBits, 40);
}

// The register-entry mode's АК, АЧ and ПКТ: a stop value, or the register itself for index 0.
TEST(FieldRoutine, StopValuesOrTheLiveRegister) {
  struct Case {
    Routine routine;
    uint32_t index;
    int entry;
    const char* expected;
  };
  const Case cases[] = {
      {Routine::DrawAkStopValue, 2, 1, "| 001 234 567"},
      {Routine::DrawAchStopValue, 1, 4, "| 001 234 567"},
      {Routine::DrawAkStopValue, 29, 0, "|"},
  };
  for (const auto& c : cases) {
    test::TestConsole tc;
    tc.console.stopValues.entry[static_cast<std::size_t>(c.entry)] = 01234567u;
    tc.console.selection.listingAddress = c.index;
    const std::string shown = drawnText(tc.console, bytesOf(describe(routine(c.routine), text("|"))), 13);
    EXPECT_EQ(test::trimmed(shown), c.expected) << int(c.routine) << " " << c.index << ": | is drawn where the value began";
    EXPECT_EQ(tc.pc.port.reads(0x63) + tc.pc.port.reads(0x67), 0);
  }
  test::TestConsole tc;
  tc.pc.port.script(0x63, {0x40});
  EXPECT_EQ(drawnText(tc.console, bytesOf(describe(routine(Routine::DrawAkStopValue))), 13), "1 000 000 000");
  EXPECT_EQ(tc.pc.port.reads(0x63), 1);
}

TEST(FieldRoutine, ThirtyEightPutsThePktValueIntoTheUpperBytes) {
  test::TestConsole tc;
  tc.console.stopValues.entry[8] = 0x11223344;
  tc.console.selection.listingAddress = 1;
  tc.console.word.bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  drawnText(tc.console, bytesOf(describe(routine(Routine::DrawPktStopValue))), 1);
  EXPECT_EQ(tc.console.word.bytes, (std::array<uint8_t, 10>{0, 0, 0, 0, 5, 0x44, 0x33, 0x22, 0x11, 10}));
}

TEST(FieldRoutine, FortyOneMarksWrongCheckBits) {
  struct Case {
    const char* what;
    uint64_t data;
    uint8_t tag;
    uint16_t lineTerminator;
    uint8_t upper;
    uint8_t lower;
  };
  constexpr uint8_t kFrame = 0x0E;
  constexpr uint8_t kMarked = 0x0E ^ 0x3F;
  const Case cases[] = {
      {"even counts want both check bits set", 0, 0x60, 0, kFrame, kFrame},
      {"both check bits wrong", 0, 0x00, 0, kMarked, kMarked},
      {"an odd upper half wants tag bit 6 clear", 1ull << 40, 0x20, 0, kFrame, kFrame},
      {"tag bit 3 counts with the upper half", 0, 0x08 | 0x60, 0, kMarked, kFrame},
      {"tag bit 0 counts with the lower half", 0, 0x01 | 0x40, 0, kFrame, kFrame},
      {"right bits leave a terminator's attributes", 0, 0x60, '/', 0x77, 0x77},
  };
  for (const auto& c : cases) {
    test::TestConsole tc;
    for (int i = 0; i < 8; ++i) tc.console.word.bytes[i] = static_cast<uint8_t>(c.data >> (8 * i));
    tc.console.word.bytes[8] = c.tag;
    tc.console.line.lineTerminator = c.lineTerminator;
    for (int cell = 0; cell < 8; ++cell) tc.console.screen.bytes[2 * cell + 1] = 0x77;
    tc.console.draw.currentAttribute = 0x77;
    const auto d = bytesOf(describe(text("abc"), routine(Routine::MarkParityErrors)));
    drawDescription(tc.console, d.data(), 2, CellArray{tc.console.screen.bytes.data(), 2000});
    const auto attribute = [&](int cell) { return tc.console.screen.bytes[2 * cell + 1]; };
    EXPECT_EQ(attribute(2), c.upper) << c.what;
    EXPECT_EQ(attribute(3), c.upper) << c.what;
    EXPECT_EQ(attribute(4), c.lower) << c.what;
    EXPECT_EQ(attribute(5), c.lower) << c.what;
    EXPECT_EQ(attribute(6), 0x77) << c.what;
  }
}

// ---- Routines on memory -------------------------------------------------------------------

class MemoryRoutine : public test::SimulatedFrames {
 protected:
  // The 8 bytes of a name, the first character most significant.
  static constexpr uint64_t name(const char (&text)[9]) { return characters(text); }
  std::string draw(const std::vector<uint8_t>& description, int row, int first, int last) {
    console.screen = {};
    drawDescription(console, description.data(), 0, CellArray{console.screen.bytes.data(), 2000});
    return test::imageRow(console.screen, row, first, last);
  }
};

TEST_F(MemoryRoutine, FortyWritesTheThroughputFigure) {
  struct Case {
    uint16_t thousandths;
    const char* expected;
  };
  const Case cases[] = {{0, "0.00"},  {999, "0.99"}, {1000, "1.00"}, {9999, "9.99"}, {10000, "10"},
                        {42, "0.04"}, {5, "0.05"},   {123, "0.12"},  {1234, "1.23"}, {12345, "12"}};
  uint32_t address = 0271;
  for (const auto& c : cases) word(address++, 0xABCD0000u | c.thousandths);
  console.fields.wordAddress = 0271;
  for (const auto& c : cases) {
    const std::string shown = draw(bytesOf(describe(routine(Routine::WriteThroughput), text("|"))), 1, 1, 5);
    EXPECT_EQ(test::trimmed(shown), std::string(c.expected) + "|") << c.thousandths << ": the figure and its width";
  }
  EXPECT_EQ(console.fields.wordAddress, 0271u + 10);
}

TEST_F(MemoryRoutine, TwentyFiveAndTwentySevenReadTheAddressedWord) {
  word(0100, 0x1122334455667788ull);
  word(0102, 0x99);
  console.selection.listingAddress = 0100;
  draw(bytesOf(describe(routine(Routine::ReadListingWord))), 1, 1, 1);
  EXPECT_EQ(console.word.bytes[7], 0x11);
  EXPECT_EQ(console.word.bytes[0], 0x88);
  console.draw.base = 2;
  draw(bytesOf(describe(routine(Routine::AddressRow), routine(Routine::ReadAddressedWord))), 1, 1, 1);
  EXPECT_EQ(console.word.bytes[0], 0x99);
}

// The OS tables: 0o6000001 -> X1 (list pointers), X1 -> Y - 7, Y -> X2 (page table).
class OsList : public MemoryRoutine {
 protected:
  static constexpr uint32_t kX1 = 01000;  // relative to the OS area
  static constexpr uint32_t kY = 01100;
  static constexpr uint32_t kX2 = 01200;
  static constexpr uint32_t kList = 02000;

  OsList() {
    word(06000001, kX1);
    word(kOsArea + kX1, kY - 7);
    word(kOsArea + kY, kX2);
    word(kOsArea + kX1 + 1, kList);  // list 1
  }
  void entry(int r, const char (&text)[9], uint64_t value) {
    word(kOsArea + kList + 2 * r, name(text));
    word(kOsArea + kList + 2 * r + 1, value);
  }
  // The rows of a list frame: name, address, value.
  std::vector<uint8_t> listRows() {
    return bytesOf(describe(routine(Routine::LocateOsList), repeatRows(Column{22, 1, 1}, routine(Routine::WriteOsListName), text(" "), routine(Routine::LocateOsListValue), desc::at(0),
                                                    text(" "), routine(Routine::ReadOsListValue), desc::at(15))));
  }
};

TEST_F(OsList, StopsAtTheEntryWhoseNameHasByteSixZero) {
  entry(0, "ABCDEFGH", 0x0300);
  entry(1, "KMOPTXYZ", 0x10000);  // byte 2 set: an OS pointer
  entry(2, "NAME3   ", 5);
  entry(3, "\x01\x00\x02\x03\x04\x05\x06\x07", 0);
  word(0300, 0x77);
  word(kOsArea + 0x10000, 0x66);
  console.draw.base = 1;
  draw(listRows(), 1, 1, 1);
  EXPECT_EQ(test::imageRow(console.screen, 2, 1, 8), "АВСDЕFGН"_cp);
  EXPECT_EQ(test::imageRow(console.screen, 3, 1, 8), "КМОРТХУZ"_cp);
  EXPECT_EQ(test::imageRow(console.screen, 4, 1, 8), "NАМЕ3   "_cp);
  EXPECT_EQ(test::trimmed(test::imageRow(console.screen, 5)), "") << "three rows and no more";
  EXPECT_EQ(test::imageRow(console.screen, 3, 10, 22), "0 005 200 000") << "V = 0o200000 + 0o5000000";
  EXPECT_EQ(test::imageRow(console.screen, 2, 10, 22), "0 000 001 400");
  EXPECT_TRUE(console.draw.repeatContinue);
}

TEST_F(OsList, TheTableAddressesAreCachedAndThePageIndexAddsItsBase) {
  entry(0, "ONE     ", 4);
  entry(1, "\0\0\0\0\0\0\0\0", 0);
  word(kOsArea + kX2 + 1, 070);  // page 2's base
  console.draw.base = 1;
  draw(listRows(), 1, 1, 1);
  ASSERT_TRUE(console.fields.osTableCache.valid);
  word(06000001, 0);  // no longer read
  console.selection.osPageIndex = 2;
  console.draw.base = 1;
  draw(listRows(), 1, 1, 1);
  EXPECT_EQ(console.fields.pageBase, kOsArea + 070);
  EXPECT_EQ(console.fields.valueAddress, kOsArea + 070 + 4);
  EXPECT_EQ(test::imageRow(console.screen, 2, 1, 3), "ОNЕ"_cp);
}

// Frame 61: the stop code and module from registers 0x50-0x52, the module's name and message.
class OsStop : public MemoryRoutine {
 protected:
  static constexpr uint32_t kModules = 03000;  // relative
  static constexpr uint32_t kMessages = 04000;
  static constexpr int kModule = 5;

  OsStop() {
    word(06000002, kModules);
    const uint32_t m = kOsArea + kModules + 2 * kModule + 1;
    word(m, name("MODULE 1"));
    word(m - 1, kMessages);
  }
  // Word bits 40-63 as shared description 32 leaves them: s = code + 16 * module.
  void stop(int code) {
    const uint32_t s = static_cast<uint32_t>(code + 16 * kModule);
    console.word.bytes[5] = static_cast<uint8_t>(s);
    console.word.bytes[6] = static_cast<uint8_t>(s >> 8);
    console.word.bytes[7] = static_cast<uint8_t>(s >> 16);
  }
  std::vector<uint8_t> report() {
    return bytesOf(describe(Y(0, 1), routine(Routine::WriteOsStopCode), text("|"), routine(Routine::WriteModuleName), text("|"), Y(1, 1), routine(Routine::WriteOsStopMessage)));
  }
  // Words of text, 8 characters each; the last word ends with byte 0 = 0.
  void message(uint32_t at, std::initializer_list<uint64_t> words) {
    for (uint64_t w : words) word(kOsArea + kMessages + at++, w);
  }
};

TEST_F(OsStop, CodeZeroShowsTheFirstMessage) {
  message(0, {name("PERVOE S"), name("OOBSCHEN"), name("IE     \0")});
  message(3, {name("VTOROE \0")});
  stop(0);
  draw(report(), 1, 1, 1);
  EXPECT_EQ(test::imageRow(console.screen, 1, 1, 12), "0 |МОDULЕ 1|"_cp);
  EXPECT_EQ(test::trimmed(test::imageRow(console.screen, 2)), "РЕRVОЕ SООВSСНЕNIЕ"_cp);
}

TEST_F(OsStop, TheCodeSkipsThatManyMessages) {
  message(0, {name("PERVOE \0"), name("VTOROE S"), name("OOBSCH \0"), name("TRETIE \0")});
  stop(2);
  draw(report(), 1, 1, 1);
  EXPECT_EQ(test::imageRow(console.screen, 1, 1, 2), "2 ");
  EXPECT_EQ(test::trimmed(test::imageRow(console.screen, 2)), "ТRЕТIЕ"_cp);
}

// Counting a message's words, its ending word included, the skip gives up at 50.
TEST_F(OsStop, AMessageOfFiftyWordsEndsTheSearch) {
  struct Case {
    uint32_t words;
    bool shown;
  };
  for (const Case& c : {Case{49, true}, Case{50, false}, Case{60, false}}) {
    for (uint32_t i = 0; i + 1 < c.words; ++i) word(kOsArea + kMessages + i, name("DLINNOE "));
    word(kOsArea + kMessages + c.words - 1, name("KONEC  \0"));
    word(kOsArea + kMessages + c.words, name("SLED   \0"));
    stop(1);
    draw(report(), 1, 1, 1);
    EXPECT_EQ(test::trimmed(test::imageRow(console.screen, 2)), c.shown ? "SL\x85" "D" : "") << c.words;
  }
}

// The fiftieth word is read and counted before the search gives up: it is the word left behind.
TEST_F(OsStop, TheSkipReadsTheFiftiethWordBeforeGivingUp) {
  for (uint32_t i = 0; i < 60; ++i) word(kOsArea + kMessages + i, 0x01 + (i << 8));  // byte 0 never 0
  stop(1);
  draw(report(), 1, 1, 1);
  EXPECT_EQ(test::trimmed(test::imageRow(console.screen, 2)), "");
  EXPECT_EQ(wordLow32(console.word), 0x01u + (49u << 8));
}

TEST_F(OsStop, AMessageWithoutEndStopsAtTheEndOfTheFrameArea) {
  for (uint32_t i = 0; i < 250; ++i) word(kOsArea + kMessages + i, name("RUNNING "));
  stop(0);
  console.screen = {};
  for (int cell = 1840; cell < 2000; ++cell) console.screen.bytes[2 * cell] = '#';
  const auto d = report();
  drawDescription(console, d.data(), 0, CellArray{console.screen.bytes.data(), 2000});
  EXPECT_EQ(test::imageRow(console.screen, 23, 1, 8), "RUNNING ");
  EXPECT_EQ(test::imageRow(console.screen, 24), std::string(80, '#'));
}

TEST_F(OsStop, NoMessageListDrawsNothing) {
  word(kOsArea + kModules + 2 * kModule, 0);
  stop(0);
  draw(report(), 1, 1, 1);
  EXPECT_EQ(test::trimmed(test::imageRow(console.screen, 2)), "");
}

}  // namespace
}  // namespace velzor
