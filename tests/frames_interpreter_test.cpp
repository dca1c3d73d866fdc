// The description interpreter: positioning, characters, register fields, the 72-bit word,
// repetition, nesting, and the register read step, drawn into the ScreenImage of a fresh
// console whose link answers from a register script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames/catalogue.h"
#include "frames/interpreter.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace desc;
using test::operator""_cp;
using namespace std::string_literals;

template <std::size_t N>
std::vector<uint8_t> bytesOf(const Bytes<N>& b) {
  return std::vector<uint8_t>(b.data.begin(), b.data.begin() + static_cast<std::ptrdiff_t>(b.size));
}

// Fixture tables: shared 0 starts with U 1 0, shared 1 and 4 build a word as the index
// register entries do, shared 2 nests shared 3, shared 6 has its own Y, word format 0 shows
// four octal digits.
constexpr auto kSharedBelow = describe(U(1, 0), text("u"));
constexpr auto kSharedIndex = describe(H(0, 0x5A, 1, 0, down(8)), shared(Shared::IndexHigh));
constexpr auto kSharedOuter = describe(text("<"), shared(Shared::RkWord), text(">"));
constexpr auto kSharedInner = describe(text("in"));
constexpr auto kSharedIndexTag = describe(O(0, 0x5B, 1, 0, down(72)));
constexpr auto kSharedPlainH = describe(H(7, 0x5A, 1, 0, down(8)));
constexpr auto kSharedOwnLine = describe(Y(12, 1), text("y"));
constexpr auto kFormatOctal = describe(E(12, "oooo"));
constexpr auto kFormatHex = describe(E(12, "hhh"));

const uint8_t* fixtureShared(int entry) {
  switch (entry) {
    case 0: return kSharedBelow.bytes();
    case 1: return kSharedIndex.bytes();
    case 2: return kSharedOuter.bytes();
    case 3: return kSharedInner.bytes();
    case 4: return kSharedIndexTag.bytes();
    case 6: return kSharedOwnLine.bytes();
    default: return kSharedPlainH.bytes();
  }
}
const uint8_t* fixtureFormat(int, int displayFormat) { return displayFormat == 1 ? kFormatHex.bytes() : kFormatOctal.bytes(); }

class Interpreter : public ::testing::Test {
 protected:
  Interpreter() { console().frameDisplay.catalogue = Catalogue{frameEntry, fixtureShared, fixtureFormat}; }

  Console& console() { return tc.console; }
  test::RegisterPort& port() { return tc.pc.port; }
  DrawState& state() { return tc.console.draw; }

  // Draws the description from row 1, column 1; returns where it ended.
  const uint8_t* draw(const std::vector<uint8_t>& description, int startCell = 0) {
    drawn = description;
    return drawDescription(console(), drawn.data(), startCell, CellArray{console().screen.bytes.data(), 2000});
  }
  std::string row(int r, int first = 1, int last = 80) { return test::imageRow(console().screen, r, first, last); }
  std::string start(int length) { return row(1, 1, length); }
  uint64_t data() const {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | tc.console.word.bytes[i];
    return v;
  }
  void setWord(uint64_t v, uint8_t tag = 0) {
    for (int i = 0; i < 8; ++i) console().word.bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    console().word.bytes[8] = tag;
  }

  test::TestConsole tc;
  std::vector<uint8_t> drawn;
};

struct TextCase {
  const char* what;
  std::vector<uint8_t> description;
  int row;
  int column;
  std::string expected;
};

TEST_F(Interpreter, CharactersBlanksAndPositions) {
  const TextCase cases[] = {
      {"Z F Q J", bytesOf(describe(text("a"), Z, text("b"), F, text("c"), Q, text("d"), J, text("e"))), 1, 1,
       "a  b   c    d     e"},
      {"a blank byte", bytesOf(describe(text("a b"))), 1, 1, "a b"},
      {"Y 1 49", bytesOf(describe(Y(1, 49), text("x"))), 2, 49, "x"},
      {"Y 24 1", bytesOf(describe(Y(24, 1), text("x"))), 25, 1, "x"},
      {"L", bytesOf(describe(L(4, "-"), text("|"))), 1, 1, "----|"},
      {"W", bytesOf(describe(W("ГЕН"), text("|"))), 1, 1, "Г Е Н |"_cp},
      {"X uses the line of the last Y", bytesOf(describe(Y(5, 10), text("a"), X(3), text("b"))), 6, 3, "b"},
      {"U counts from the anchor", bytesOf(describe(Y(5, 10), text("abc"), U(2, 1), text("u"))), 8, 11, "u"},
      {"a position past column 80 is the next row", bytesOf(describe(Y(3, 80), text("ab"))), 5, 1, "b"},
      {"U 1 0 in a shared description", bytesOf(describe(Y(4, 20), text("cd"), shared(Shared::Ak))), 6, 20, "u"},
      {"X after a nested Y keeps this invocation's line", bytesOf(describe(Y(4, 20), shared(Shared::InternalInterrupts), X(3), text("x"))), 5,
       3, "x"},
      {"U after a nested Y counts from that Y", bytesOf(describe(Y(4, 20), shared(Shared::InternalInterrupts), U(1, 2), text("u"))), 14, 3,
       "u"},
  };
  for (const auto& c : cases) {
    tc.console.screen = {};
    draw(c.description);
    EXPECT_EQ(row(c.row, c.column, c.column + static_cast<int>(c.expected.size()) - 1), c.expected) << c.what;
  }
}

TEST_F(Interpreter, CharactersTakeTheCurrentAttribute) {
  state().currentAttribute = 0x1F;
  draw(bytesOf(describe(text("a"))));
  EXPECT_EQ(console().screen.bytes[1], 0x1F);
}

TEST_F(Interpreter, ReturnsTheByteAfterTheEndAndRestoresTheCallersPositions) {
  const auto d = bytesOf(describe(Y(2, 2), text("ab")));
  state().drawingPosition = 123;
  const uint8_t* end = draw(d);
  EXPECT_EQ(end, drawn.data() + drawn.size());
  EXPECT_EQ(state().drawingPosition, 123);
  EXPECT_EQ(state().lastPosition, 2 * 80 + 3);
}

TEST_F(Interpreter, WritesOutsideTheCellsAreDropped) {
  std::vector<uint8_t> cells(2 * 10, 0);
  const auto d = bytesOf(describe(L(30, "x")));
  state().drawingPosition = 0;
  drawDescription(console(), d.data(), 5, CellArray{cells.data(), 8});
  EXPECT_EQ(cells[2 * 7], 'x');
  EXPECT_EQ(cells[2 * 8], 0);
  EXPECT_EQ(cells[2 * 9], 0);
  drawDescription(console(), bytesOf(describe(U(-3, 0), text("y"))).data(), 0, CellArray{cells.data(), 8});
  EXPECT_EQ(cells[0], 0);
}

TEST_F(Interpreter, BitFields) {
  struct Case {
    const char* what;
    std::vector<uint8_t> description;
    bool star;
    bool invert;
    int16_t base;
    std::string expected;
  };
  port().script(0x40, {0xA5});
  port().set(0x41, 3 + 2, 0x81);
  tc.console.frameDisplay.consoleValue = {0x01, 0x02};
  const Case cases[] = {
      {"B", bytesOf(describe(B(0x40, bit(7), bit(6), bit(5, 2), bit(0)))), false, false, 0, "10"s + "1  1"},
      {"A selector + base", bytesOf(describe(A(3, 0x41, bit(7, 1), bit(1), bit(0)))), false, false, 2, "1 01"},
      {"star style", bytesOf(describe(B(0x40, bit(7), bit(6), bit(5)))), true, false, 0, "* *"},
      {"invert", bytesOf(describe(B(0x40, bit(7), bit(6), bit(5)))), false, true, 0, "010"},
      {"star and invert", bytesOf(describe(B(0x40, bit(7), bit(6)))), true, true, 0, " *"},
      {"P 0 and P 1", bytesOf(describe(P(0, bit(0), bit(1)), P(1, bit(1), bit(0)))), false, false, 0, "1010"},
  };
  for (const auto& c : cases) {
    tc.console.screen = {};
    state().starStyle = c.star;
    state().invert = c.invert;
    state().base = c.base;
    draw(c.description);
    EXPECT_EQ(start(static_cast<int>(c.expected.size())), c.expected) << c.what;
  }
}

TEST_F(Interpreter, OctalDigits) {
  struct Case {
    const char* what;
    std::vector<uint8_t> description;
    uint8_t value;
    std::string expected;
  };
  const Case cases[] = {
      {"T 0x4C 0x74", {'T', 0x4C, 0x74, 0}, 0x1D, "35"},
      {"three digits 2, 3, 3", bytesOf(describe(T(0x4C, octal(7, 2, 3, 3)))), 0xFF, "377"},
      {"four digits in two groups", bytesOf(describe(T(0x4C, octal(7, 1, 1, 3), octal(2, 3)))), 0b10110101, "1065"},
      {"one digit of one bit", bytesOf(describe(T(0x4C, octal(0, 1)))), 0x01, "1"},
  };
  for (const auto& c : cases) {
    tc.console.screen = {};
    port().script(0x4C, {c.value});
    draw(c.description);
    EXPECT_EQ(start(static_cast<int>(c.expected.size())), c.expected) << c.what;
    EXPECT_EQ(state().savedValue, c.value) << c.what;
  }
}

TEST_F(Interpreter, CShowsMoreDigitsOfTheLastValueWithoutReading) {
  port().script(0x4C, {0x1D});
  draw(bytesOf(describe(T(0x4C, octal(4, 2)), text("."), C(octal(2, 3)))));
  EXPECT_EQ(start(3), "3.5");
  EXPECT_EQ(port().reads(0x4C), 1);
}

TEST_F(Interpreter, BitFieldsLeaveTheSavedValue) {
  port().script(0x4C, {0x1D});
  port().script(0x40, {0x77});
  draw(bytesOf(describe(T(0x4C, octal(4, 2)), B(0x40, bit(0)), A(0, 0x40, bit(0)))));
  EXPECT_EQ(state().savedValue, 0x1D);
}

TEST_F(Interpreter, SelectorsOfGAndM) {
  port().set(0x30, 64, 1);
  port().set(0x30, 64 + 5, 2);
  state().base = 5;
  draw(bytesOf(describe(M(64, 0x30, octal(2, 3)), G(64, 0x30, octal(2, 3)))));
  EXPECT_EQ(start(2), "12");
}

TEST_F(Interpreter, WordBuilding) {
  struct Case {
    const char* what;
    std::vector<uint8_t> description;
    std::vector<std::pair<uint8_t, uint8_t>> registers;  // register, value
    uint64_t data;
    uint8_t tag;
  };
  const Case cases[] = {
      {"I 0x63 4 1 down 28: low seven bits of 0x63..0x60 into bits 27-0",
       bytesOf(describe(I(0x63, 4, 1, down(28)))),
       {{0x63, 0x7F}, {0x62, 0x01}, {0x61, 0x80}, {0x60, 0x41}},
       (0x7Full << 21) | (0x01ull << 14) | (0x00ull << 7) | 0x41,
       0},
      {"a list 57..64 reverses the byte", bytesOf(describe(I(0x10, 1, 0, bits(57, 58, 59, 60, 61, 62, 63, 64)))),
       {{0x10, 0x81 | 0x40}},
       (1ull << 56) | (1ull << 57) | (1ull << 63),
       0},
      {"K reads one register nine times and fills all 72 bits",
       bytesOf(describe(K(0x86, 9, 0, bits(65, 66, 67, 68, 69, 70, 71, 72)))),
       {},
       0x0204081020408001ull,
       0x01},
      {"N adds to the word", bytesOf(describe(I(0x20, 1, 0, down(8)), N(0x21, 1, 0, down(16)))),
       {{0x20, 0x0F}, {0x21, 0xF0}},
       0xF00Full,
       0},
      {"the tag byte", bytesOf(describe(I(0x5B, 1, 5, down(72)))), {{0x5B, 0x07}}, 0, 0xE0},
      {"list entries out of the word are ignored", {'I', 0x20, 1, 0, 80, 1, 0, 0}, {{0x20, 0xC0}}, 1, 0},
  };
  for (const auto& c : cases) {
    tc.console.word = {};
    tc.console.word.bytes[9] = 0x55;
    for (auto [reg, value] : c.registers) port().script(reg, {value});
    if (c.registers.empty()) port().script(0x86, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x80});
    draw(c.description);
    EXPECT_EQ(data(), c.data) << c.what;
    EXPECT_EQ(tc.console.word.bytes[8], c.tag) << c.what;
    EXPECT_EQ(tc.console.word.bytes[9], 0) << c.what << ": H I K clear all ten bytes";
    EXPECT_EQ(state().remainingBits, 72) << c.what;
  }
}

TEST_F(Interpreter, KReadsTheSameRegisterAndIReadsDownwards) {
  draw(bytesOf(describe(K(0x86, 9, 0, bits(65, 66, 67, 68, 69, 70, 71, 72)), I(0x63, 4, 1, down(28)))));
  EXPECT_EQ(port().reads(0x86), 9);
  for (uint8_t reg : {0x63, 0x62, 0x61, 0x60}) EXPECT_EQ(port().reads(reg), 1) << int(reg);
  EXPECT_EQ(port().reads(0x5F), 0);
}

TEST_F(Interpreter, WordBuildingSelectsOnceWithOperandPlusBase) {
  port().set(0x5A, 7 + 2, 0xFF);
  state().base = 2;
  draw(bytesOf(describe(H(7, 0x5A, 1, 0, down(8)))));
  EXPECT_EQ(data(), 0xFFu);
  EXPECT_TRUE(port().wrote({9, 0xEF, 0x5A}));
}

// Each register is spread over eight groups that grow upward and downward in pairs.
TEST_F(Interpreter, AlternatingWordBuilding) {
  struct Case {
    int read;       // 0 = register 0x37, 1 = 0x36, ...
    uint8_t value;
    int wordBit;
  };
  const Case cases[] = {
      {0, 0x80, 56}, {0, 0x40, 55}, {0, 0x20, 40}, {0, 0x01, 7},
      {1, 0x80, 57}, {1, 0x40, 54}, {1, 0x01, 6}, {7, 0x80, 63}, {7, 0x40, 48}, {7, 0x02, 15}, {7, 0x01, 0},
  };
  const auto d = bytesOf(describe(I(0x37, 8, alternating, bits(57, 56, 41, 40, 25, 24, 9, 8))));
  for (const auto& c : cases) {
    test::TestConsole fresh;
    fresh.console.frameDisplay.catalogue = console().frameDisplay.catalogue;
    for (int r = 0; r < 8; ++r) fresh.pc.port.script(static_cast<uint8_t>(0x37 - r), {r == c.read ? c.value : uint8_t{0}});
    drawDescription(fresh.console, d.data(), 0, CellArray{fresh.console.screen.bytes.data(), 2000});
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | fresh.console.word.bytes[i];
    EXPECT_EQ(v, 1ull << c.wordBit) << "read " << c.read << " value " << int(c.value);
  }
  for (int r = 0; r < 8; ++r) port().script(static_cast<uint8_t>(0x37 - r), {0xFF});
  draw(d);
  EXPECT_EQ(data(), ~0ull) << "the eight reads cover all 64 data bits";
}

TEST_F(Interpreter, ShowingTheWord) {
  struct Case {
    const char* what;
    std::vector<uint8_t> description;
    uint64_t data;
    std::string expected;
  };
  const Case cases[] = {
      {"E 28 b ooo ooo ooo, the last separator overwritten", {'E', 28, 0x89, 0x9B, 0x9B, 0x1B, '|', 0}, 0x8E38E38,
       "1 070 707 070|"},
      {"E 72 then ;", bytesOf(describe(E(72, "ooo ooo ooo"), text("|"), more("ooo oooo"))), 0,
       "776 000 000|000 0000"},
      {"E 64 as 64 one-bit digits, raw repetition bytes", {'E', 64, 0xFE, 0x81, 0x01, '|', 0}, 0x8000000000000001ull,
       "1" + std::string(62, '0') + "1|"},
      {"skip 8 bits", bytesOf(describe(E(24, "oo", skip(8), "oo"), text("|"))), 0x3F00FF, "1717|"},
      {"blank digits turn the separator off", bytesOf(describe(E(8, "  hh"), text("|"))), 0xA5, "  A5|"},
      {"hexadecimal digits from the HexDigitTable", bytesOf(describe(E(16, "hhhh"))), 0xBCDE, "BCdE"},
      {"a word bit number outside the word shows 0", bytesOf(describe(E(2, "oo"))), 0x3, "60"},
  };
  for (const auto& c : cases) {
    tc.console.screen = {};
    setWord(c.data, 0xFF);
    draw(c.description);
    EXPECT_EQ(start(static_cast<int>(c.expected.size())), c.expected) << c.what;
  }
}

TEST_F(Interpreter, SemicolonRightAfterWordBuildingStartsAtBit71) {
  port().script(0x5B, {0x80});
  draw(bytesOf(describe(I(0x5B, 1, 0, down(72)), more("bbb"))));
  EXPECT_EQ(start(3), "100");
  EXPECT_EQ(state().remainingBits, 69);
}

TEST_F(Interpreter, NegativeEComplementsTheDataBitsInTheBuffer) {
  setWord(0x0123456789ABCDEFull, 0x5A);
  draw(bytesOf(describe(E(-64, "hhhhhhhhhhhhhhhh"))));
  EXPECT_EQ(start(16), "FEdCBA9876543210");
  EXPECT_EQ(data(), ~0x0123456789ABCDEFull);
  EXPECT_EQ(tc.console.word.bytes[8], 0x5A);
}

TEST_F(Interpreter, TwoCellNumbers) {
  struct Case {
    int16_t base;
    int n;
    uint16_t format;
    std::string expected;
  };
  const Case cases[] = {
      {0, 5, kOctal, "5 "}, {0, 9, kOctal, "11"}, {3, 60, kOctal, "77"}, {0, 9, kHexadecimal, "9 "},
      {0, 29, kHexadecimal, "1d"}, {0, 64, kOctal, "**"}, {-3, 1, kOctal, "**"},
  };
  for (const auto& c : cases) {
    state().base = c.base;
    tc.console.selection.displayFormat = c.format;
    draw(bytesOf(describe(S(c.n))));
    EXPECT_EQ(start(2), c.expected) << c.base << " + " << c.n;
  }
}

TEST_F(Interpreter, RepetitionInPlace) {
  draw(bytesOf(describe(text("["), repeat(8, S(0)), text("]"))));
  EXPECT_EQ(start(17), "[] 1 2 3 4 5 6 7 ") << "drawing goes on where the command began";
  EXPECT_EQ(state().base, 0);
}

TEST_F(Interpreter, RepetitionInTwoColumns) {
  draw(bytesOf(describe(repeatRows(Column{8, 3, 1}, Column{8, 3, 30}, text("abc"), S(0)), text("!"))));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(row(4 + i, 1, 5), "abc" + std::string(1, static_cast<char>('0' + i)) + " ") << i;
    if (i < 7) {
      EXPECT_EQ(row(4 + i, 30, 34), "abc1" + std::string(1, static_cast<char>('0' + i))) << i;
    }
  }
  EXPECT_EQ(row(11, 30, 34), "!bc17") << "drawing continues at the last repetition's start";
  EXPECT_EQ(state().base, 0);
}

TEST_F(Interpreter, RepetitionOfOneColumn) {
  draw(bytesOf(describe(repeatRows(Column{3, 0, 5}, S(0)))));
  EXPECT_EQ(row(1, 5, 6), "0 ");
  EXPECT_EQ(row(3, 5, 6), "2 ");
  EXPECT_EQ(row(4, 5, 6), std::string(2, '\0'));
}

TEST_F(Interpreter, SharedDescriptionsNestAndDrawingContinues) {
  draw(bytesOf(describe(text("a"), shared(Shared::Schas), text("b"), shared(Shared{33}), shared(static_cast<Shared>(-1)), text("c"))));
  EXPECT_EQ(start(7), "a<in>bc");
}

TEST_F(Interpreter, WordFormatFollowsTheDisplayFormat) {
  setWord(0xABC);
  draw(bytesOf(describe(at(0), text("|"))));
  EXPECT_EQ(start(5), "5274|");
  tc.console.selection.displayFormat = kHexadecimal;
  draw(bytesOf(describe(at(0), text("|"))));
  EXPECT_EQ(start(4), "ABC|");
}

TEST_F(Interpreter, SharedOneAndFourSelectTheIndexRegisterOfRoutineThree) {
  port().set(0x53, 0, 0x50);
  port().set(0x5A, 5, 0x0F);
  port().set(0x5B, 5, 0x80);
  port().set(0x5A, 7, 0x0F);
  draw(bytesOf(describe(routine(Routine::SelectIndexRegister), shared(Shared::Index))));
  EXPECT_EQ(data(), 0x0Fu);
  EXPECT_EQ(tc.console.word.bytes[8], 0x80);
  draw(bytesOf(describe(shared(Shared::Ach))));
  EXPECT_EQ(data(), 0x0Fu) << "other shared descriptions keep their own selector";
  EXPECT_TRUE(port().wrote({7, 0xEF, 0x5A}));
}

TEST_F(Interpreter, RoutineThirtyThreeDrawsSharedOneAsTheCommandPercentDoes) {
  port().set(0x53, 0, 0x50);
  port().set(0x5A, 5, 0x0F);
  setWord(0, 0x80);  // word bit 71
  state().remainingBits = 72;
  draw(bytesOf(describe(routine(Routine::SelectIndexRegister), routine(Routine::ChooseByWordBit, 0, 1, 3))));
  EXPECT_EQ(data(), 0x0Fu) << "the word building of shared 1 selects routine 3's register";
}

TEST_F(Interpreter, FieldRoutinesAreCalledWithTheirOperands) {
  draw(bytesOf(describe(routine(Routine::SaveAttribute, 0x4F), text("a"), routine(Routine::RestoreAttribute), text("b"), routine(Routine::QuestionMark))));
  EXPECT_EQ(start(3), "ab?");
  EXPECT_EQ(console().screen.bytes[1], 0x4F);
  EXPECT_EQ(console().screen.bytes[3], 0x0E);
}

TEST_F(Interpreter, TestDisplayLevelShowsRegisterOrSelectorWithoutReading) {
  tc.console.display.testDisplayLevel = 1;
  tc.console.recording.recording = true;
  tc.console.recording.position = 1;
  draw(bytesOf(describe(A(5, 0x40, bit(7), bit(6), bit(5), bit(4), bit(3), bit(2), bit(1), bit(0)))));
  EXPECT_EQ(start(8), "01000101");
  EXPECT_EQ(port().reads(0x40), 0);
  ASSERT_EQ(port().transactions.size(), 1u);
  EXPECT_EQ(port().transactions[0], (std::vector<uint8_t>{5, 0xEF}));
  EXPECT_EQ(tc.console.recording.position, 1) << "nothing is recorded";
}

TEST_F(Interpreter, AllOnesDisplay) {
  tc.console.display.allOnesDisplay = 0xFF;
  draw(bytesOf(describe(B(0x40, bit(7), bit(0)), T(0x41, octal(7, 2, 3, 3)), I(0x42, 1, 0, down(8)), E(8, "hh"))));
  EXPECT_EQ(start(7), "11377FF");
}

TEST_F(Interpreter, RecordingAndPlayback) {
  FrameRecording& r = tc.console.recording;
  port().script(0x40, {0x12, 0x34});
  r.recording = true;
  r.position = 1;
  draw(bytesOf(describe(T(0x40, octal(7, 2, 3, 3)), text(" "), T(0x40, octal(7, 2, 3, 3)))));
  EXPECT_EQ(r.position, 3);
  EXPECT_EQ(r.bytes[1], 0x12);
  EXPECT_EQ(r.bytes[2], 0x34);

  r.bytes[1] = 0377;
  r.bytes[2] = 0001;
  r.position = 1;
  r.playback = true;
  draw(bytesOf(describe(T(0x40, octal(7, 2, 3, 3)), text(" "), T(0x40, octal(7, 2, 3, 3)))));
  EXPECT_EQ(start(7), "377 001");
  EXPECT_EQ(port().reads(0x40), 4) << "every field still reads the link";
}

TEST_F(Interpreter, RecordingStopsAtItsEnd) {
  FrameRecording& r = tc.console.recording;
  r.recording = true;
  r.position = static_cast<int>(r.bytes.size());
  port().script(0x40, {0x7});
  draw(bytesOf(describe(T(0x40, octal(2, 3)))));
  EXPECT_EQ(start(1), "7");
  EXPECT_EQ(r.position, static_cast<int>(r.bytes.size()));
}

TEST_F(Interpreter, DeepNestingStops) {
  // Routine 0 draws the WordBuffer from byte 1 as a description: ^ 0 0 there nests without end.
  tc.console.word.bytes = {0, '^', 0, 0, 0, 0, 0, 0, 0, 0};
  draw(bytesOf(describe(routine(Routine::DrawBufferAsDescription, 0), text("!"))));
  EXPECT_EQ(start(1), "!");
  EXPECT_EQ(state().depth, 0);
}

TEST_F(Interpreter, NestedRepetitionsOfAWordStopAtTheDrawingsBound) {
  // R -128 four times over, then routine 0 again: 128^4 bodies a level, 16 levels deep, unbounded.
  tc.console.word.bytes = {0, 'R', 0x80, 'R', 0x80, 'R', 0x80, '^', 0, 0};
  draw(bytesOf(describe(routine(Routine::DrawBufferAsDescription, 0), text("!"))));
  EXPECT_EQ(start(1), "!") << "the caller's drawing goes on after the word's";
  EXPECT_EQ(state().repetitionsLeft, 0);
  EXPECT_EQ(state().depth, 0);
}

// Every frame's descriptions, drawn as the frame display draws them, in each display format,
// stay far below the repetitions bound of one drawing.
TEST(InterpreterBound, EveryFrameOfTheCatalogueStaysBelowTheRepetitionsBound) {
  test::TestConsole tc;
  for (int frame = 0; frame < kFrameCount; ++frame) {
    const FrameEntry& entry = frameEntry(frame);
    for (uint16_t format = 0; format < 3; ++format) {
      tc.console.selection.displayFormat = format;
      for (const uint8_t* description : {entry.staticDescription, entry.dynamicDescription}) {
        if (description == nullptr) continue;
        drawDescription(tc.console, description, 0, CellArray{tc.console.screen.bytes.data(), 2000});
        EXPECT_GT(tc.console.draw.repetitionsLeft, kMaxRepetitionsPerDrawing / 2) << "frame " << frame;
      }
    }
  }
}

}  // namespace
}  // namespace velzor
