#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/status_rows.h"
#include "link/memory.h"
#include "programs/register_entry.h"
#include "tests/support/run_velzor.h"
#include "tests/support/simulated_frames.h"
#include "tests/support/test_platform.h"

namespace velzor::test {
namespace {

// Types the text (code page 866, "\r" for Enter) through the main loop, key by key.
void typeLines(Console& console, FakeKeyboard& keyboard, const std::string& cp866) {
  keyboard.type(cp866);
  while (!keyboard.keys.empty()) mainLoopPass(console);
}

// The register-entry mode on the simulated machine: what is typed reaches memory and the screen.
class RegisterEntry : public SimulatedFrames {
 protected:
  // The cursor after the prompt, where the console leaves it after start-up.
  void SetUp() override { placeInputCursor(console); }
  void type(const std::string& cp866) { typeLines(console, pc.keyboard, cp866); }
  void typeKey(uint16_t key) {
    pc.keyboard.type({key});
    mainLoopPass(console);
  }
  // The word at address in display layout: data bits 0-63, then the tag byte.
  WordBuffer stored(uint32_t address) {
    WordBuffer w;
    readMemoryWordForDisplay(machine, w.bytes.data(), address);
    return w;
  }
  uint64_t data(uint32_t address) {
    const WordBuffer w = stored(address);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | w.bytes[static_cast<size_t>(i)];
    return v;
  }
  std::string row(int r) { return trimmed(videoRow(pc.video, r)); }
};

TEST_F(RegisterEntry, OpensAWordInEachDisplayFormat) {
  struct Case {
    uint16_t formatKey;
    std::string line;
    std::string row24;
    int valueColumn;
  };
  const Case cases[] = {
      {kKeyAlt2, "100/", "    00 000 100   /0 000 000 000 000 001 234 567   00   1 1", 19},
      {kKeyAlt3, "40/", "    00 0040      /   0000 0000 0005 3977          00   1 1", 22},
      {kKeyAlt1, "100/", "    00 000 100   /0 000 000 000 000 005.034 567   00   1 1", 19},
  };
  word(0100, 01234567);
  for (const Case& c : cases) {
    typeKey(c.formatKey);
    type(c.line);
    EXPECT_TRUE(console.selection.registerEntryActive) << c.line;
    EXPECT_EQ(console.selection.listingAddress, 0100u) << c.line;
    EXPECT_EQ(row(24), c.row24);
    EXPECT_EQ(row(25), "") << "the value is typed on an empty row";
    EXPECT_EQ(pc.video.cursorRow, 24);
    EXPECT_EQ(pc.video.cursorColumn, c.valueColumn - 1) << c.line;
    type("\r");
    EXPECT_FALSE(console.selection.registerEntryActive);
    EXPECT_EQ(data(0100), 01234567u) << "Enter alone stores nothing";
  }
}

TEST_F(RegisterEntry, TheBitFormatShowsTheWordUnderItsBitNumbers) {
  word(0101, 5);
  type("101;");
  EXPECT_EQ(row(21), "00 000 101       /");
  EXPECT_EQ(row(22), "        6         5         4         3         2         1");
  EXPECT_EQ(row(23), "    4321098765432109876543210987654321098765432109876543210987654321");
  EXPECT_EQ(row(24), "    " + std::string(61, '0') + "101");
  EXPECT_EQ(pc.video.cursorRow, 24);
  EXPECT_EQ(pc.video.cursorColumn, 4) << "the bits are typed under the bit row";
  type("1+");
  EXPECT_EQ(data(0101), 1u);
  EXPECT_EQ(row(20), "    " + std::string(63, '0') + "1") << "the word as stored, scrolled up";
  EXPECT_EQ(row(21), "00 000 102       /");
}

TEST_F(RegisterEntry, StoresTheTypedValueByTheLayoutOfItsFormat) {
  struct Case {
    uint16_t formatKey;
    std::string typed;  // opening line, value and its terminator
    uint64_t stored;
  };
  const Case cases[] = {
      {kKeyAlt2, "100/5\r", 5},
      // 22 octal digits: the 22nd gives only bit 63; a 23rd is beyond the layout.
      {kKeyAlt2, "100/77777777777777777777777\r", ~0ull},
      {kKeyAlt2, "100/1000000000000000000000\r", 1ull << 63},
      // Two 32-bit halves: the "3" and "1" places take 2 and 1 bits of their digits.
      {kKeyAlt2, "100:777777777777\r", 0xFFFFFFFFull},
      {kKeyAlt2, "100:7777777777777\r", 0x7FFFFFFFFull},
      // 11 + 1 + 52 bits, typed from the top.
      {kKeyAlt2, "100,3777 1 000000000000000000\r", 0xFFF0000000000000ull},
      // Eight bytes of three digits: 777 is 0xFF as well as 377.
      {kKeyAlt2, "100.377 001\r", 0xFF01},
      {kKeyAlt2, "100.777 777\r", 0xFFFF},
      {kKeyAlt2, "100;101\r", 5},
      {kKeyAlt3, "40/1ф\r"_cp, 0x1F},
      {kKeyAlt3, "40/ABCDEF0123456789\r", 0xABCDEF0123456789ull},
      {kKeyAlt3, "40:ФФФФ ФФФФ\r"_cp, 0xFFFFFFFFull},
      {kKeyAlt3, "40.Аб ЦД\r"_cp, 0xABCD},
      // The third format's layouts begin at bit 16, above the point.
      {kKeyAlt1, "100/1\r", 1ull << 16},
      {kKeyAlt1, "100;11\r", 3ull << 16},
  };
  for (const Case& c : cases) {
    word(0100, 0);
    typeKey(c.formatKey);
    type(c.typed);
    EXPECT_EQ(data(0100), c.stored) << c.typed;
    EXPECT_FALSE(console.selection.registerEntryActive);
  }
}

TEST_F(RegisterEntry, TagAndExplicitCheckBits) {
  struct Case {
    std::string value;
    uint64_t stored;
    uint8_t tag;
  };
  const Case cases[] = {
      {"5", 5, 0x60},           // both groups even: both check bits set
      {"5Т3"_cp, 5, 0x63},         // tag 3 with its check bits computed
      {"5Т12"_cp, 5, 0x0A},        // two digits: bits 5-3 and 2-0; both groups odd
      {"5Т3 1 0"_cp, 5, 0x43},     // check bit 6 set, 5 clear, exactly as typed
      {"5Т3 0 1"_cp, 5, 0x23},
      {"5Т3 1"_cp, 5, 0x43},       // a missing digit counts as clear
      {"7Т 0 1"_cp, 7, 0x20},      // no tag digits, check bits after them
  };
  for (const Case& c : cases) {
    word(0100, 0);
    type("100/" + c.value + "\r");
    EXPECT_EQ(data(0100), c.stored) << c.value;
    EXPECT_EQ(stored(0100).bytes[8], c.tag) << c.value;
  }
  type("100/5Т3 1 0+5+\r"_cp);
  EXPECT_EQ(stored(0100).bytes[8], 0x43);
  EXPECT_EQ(stored(0101).bytes[8], 0x60) << "check bits typed with one value never apply to the next";
}

TEST_F(RegisterEntry, StepsStoreAndOpenTheNextOrPreviousWord) {
  word(0100, 3);
  word(0101, 7);
  type("100/5+");
  EXPECT_EQ(data(0100), 5u);
  EXPECT_EQ(console.selection.listingAddress, 0101u);
  EXPECT_EQ(row(22), "    00 000 100   /0 000 000 000 000 000 000 003   00   1 1") << "the entry scrolls up";
  EXPECT_EQ(row(23), "                  0 000 000 000 000 000 000 005   00   1 1") << "the value as stored";
  EXPECT_EQ(row(24), "    00 000 101   /0 000 000 000 000 000 000 007   00   1 0");
  type("=");
  EXPECT_EQ(console.selection.listingAddress, 0102u) << "= steps like +, storing nothing when nothing is typed";
  EXPECT_EQ(data(0101), 7u);
  type("6-");
  EXPECT_EQ(data(0102), 6u);
  EXPECT_EQ(console.selection.listingAddress, 0101u);
  type("\r");
  EXPECT_FALSE(console.selection.registerEntryActive);
  EXPECT_EQ(row(24).substr(0, 4), "ПМ> "_cp) << "the prompt is back";
  type("/");
  EXPECT_EQ(console.selection.listingAddress, 0101u) << "an opening line without an address reopens the last word";
  type("200:");
  EXPECT_EQ(console.selection.listingAddress, 0101u) << "digits on an opening line are ignored while a word is open";
  EXPECT_EQ(console.entryFormat, 1);
}

TEST_F(RegisterEntry, AddressesAndIndexesAreClamped) {
  struct Case {
    std::string lines;
    uint32_t address;
    uint16_t kind;
  };
  const Case cases[] = {
      {"37777777/+", 0, 0},  // stepping wraps around memory
      {"0/-", 037777777, 0},
      {"40000000/", 0, 0},
      {"77777777777/", 037777777, 0},  // wraps to all ones in 32 bits
      {"АДР 37777777/+"_cp, 0, 0},
      {"АК 4/+"_cp, 0, 1},
      {"АК/-"_cp, 0, 1},  // below index 0 stays at 0
      {"АК 7/"_cp, 0, 1},
      {"АЧ 3/+"_cp, 4, 2},
      {"РК 24/+"_cp, 0, 3},  // index 20 is octal 24
      {"РК 17/-"_cp, 016, 3},
      {"СМ 1/+"_cp, 0, 4},
      {"СМ/-"_cp, 0, 4},
  };
  for (const Case& c : cases) {
    type(c.lines);
    EXPECT_EQ(console.selection.listingAddress, c.address) << c.lines;
    EXPECT_EQ(console.registerEntry.entryKind, c.kind) << c.lines;
    type("\r");
  }
}

TEST_F(RegisterEntry, RegisterNamesReachTheStopValues) {
  struct Case {
    std::string lines;
    size_t entry;
    uint32_t value;
  };
  const Case cases[] = {
      {"АК 1/7\r"_cp, 0, 7},      {"АК 2/123\r"_cp, 1, 0123}, {"АК 4/5\r"_cp, 3, 5},   {"АЧ 1/11\r"_cp, 4, 011},
      {"АЧ 4/12\r"_cp, 7, 012},   {"РК 1/13\r"_cp, 8, 013},   {"РК 24/14\r"_cp, 27, 014},
      {"РК 3/7777777777777\r"_cp, 10, 0xFFFFFFFF},  // a 32-bit command
      {"АК 3/7777777777\r"_cp, 2, 0x0FFFFFFF},      // a 28-bit address
  };
  for (const Case& c : cases) {
    type(c.lines);
    EXPECT_EQ(console.stopValues.entry[c.entry], c.value) << c.lines;
  }
  type("АК 2/"_cp);
  EXPECT_EQ(row(24), "    АК02         /0 000 000 123"_cp) << "the stop value as the frames show it";
}

// The values of the long-form writes to reg, in the order sent.
std::vector<uint8_t> bytesTo(const RegisterPort& port, uint8_t reg) {
  std::vector<uint8_t> bytes;
  for (const auto& t : port.transactions) {
    if (t.size() == 3 && t[1] == 0xEF && t[2] == reg) bytes.push_back(t[0]);
  }
  return bytes;
}

TEST(RegisterEntryRegisters, IndexZeroLoadsTheInterfaceRegister) {
  struct Case {
    std::string lines;
    uint8_t reg;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"АК/1000\r"_cp, 0xFA, {0x00, 0x00, 0x02, 0x00}},
      {"АЧ/7654321\r"_cp, 0xFB, {0x00, 0x1F, 0x58, 0xD1}},
      {"РК/12345\r"_cp, 0xF9, {0x00, 0x00, 0x14, 0xE5}},
  };
  for (const Case& c : cases) {
    TestConsole t;
    typeLines(t.console, t.pc.keyboard, c.lines);
    EXPECT_EQ(bytesTo(t.pc.port, c.reg), c.bytes) << c.lines;
    EXPECT_EQ(t.console.frameDisplay.lastShownFrame, 0) << "frame 0 shows the new value";
  }
  TestConsole rk;
  typeLines(rk.console, rk.pc.keyboard, "РК/1\r"_cp);
  const auto& sent = rk.pc.port.transactions;
  const auto orSet = std::find(sent.begin(), sent.end(), std::vector<uint8_t>{0x01, 0xF2});
  const auto loaded = std::find(sent.begin(), sent.end(), std::vector<uint8_t>{0x04, 0xE9});
  ASSERT_NE(orSet, sent.end()) << "ОР";
  ASSERT_NE(loaded, sent.end()) << "the ПКТ command";
  EXPECT_LT(orSet, loaded) << "ОР before the command is loaded";

  TestConsole elsewhere;
  elsewhere.console.selection.currentFrame = 5;
  typeLines(elsewhere.console, elsewhere.pc.keyboard, "АК/1\r"_cp);
  EXPECT_EQ(elsewhere.console.frameDisplay.lastShownFrame, -1) << "only frame 0 is refreshed";

  TestConsole sm;
  typeLines(sm.console, sm.pc.keyboard, "СМ/5\r"_cp);
  for (uint8_t reg : {0xF9, 0xFA, 0xFB, 0xFE}) EXPECT_TRUE(bytesTo(sm.pc.port, reg).empty()) << "СМ is only shown";
}

TEST_F(RegisterEntry, ACharacterOfNoDigitIsReported) {
  struct Case {
    uint16_t formatKey;
    std::string lines;
    std::string row25;
  };
  const Case cases[] = {
      {kKeyAlt2, "108/", "8 не в (8) сис."_cp},
      {kKeyAlt2, "1!/", "! не pазpешен"_cp},  // the Latin "p" is the message's own
      {kKeyAlt2, "100/19+", "9 не в (8) сис."_cp},
      {kKeyAlt3, "1G/", "G не в (16) сис."_cp},
      {kKeyAlt3, "Ж/"_cp, "Ж не в (16) сис."_cp},
      {kKeyAlt1, "19/", "9 не в (8) сис."_cp},
  };
  for (const Case& c : cases) {
    typeKey(c.formatKey);
    type(c.lines);
    EXPECT_EQ(row(25).substr(0, c.row25.size()), c.row25) << c.lines;
    EXPECT_FALSE(console.selection.registerEntryActive) << c.lines;
    EXPECT_EQ(console.dispatch.registerEntryError, 0) << c.lines;
    EXPECT_EQ(console.line.lineTerminator, 0) << c.lines;
  }
}

TEST_F(RegisterEntry, ALineThatIsNoEntryRunsAsADirective) {
  type("100/К 5."_cp);
  EXPECT_FALSE(console.selection.registerEntryActive);
  EXPECT_EQ(console.selection.currentFrame, 5);
  EXPECT_EQ(console.frameDisplay.lastShownFrame, 5);
  type("К 6/"_cp);
  EXPECT_EQ(console.frameDisplay.lastShownFrame, 6) << "a directive ended by a terminator still runs";
}

TEST(RegisterEntryDirectives, AHexadecimalLineKeepsItsLettersForTheDispatcher) {
  TestConsole t;
  t.console.selection.displayFormat = kHexadecimal;
  typeLines(t.console, t.pc.keyboard, "ВП/"_cp);
  EXPECT_TRUE(t.pc.port.wrote({0x01, 0xEA})) << "В is a hexadecimal digit, П is not: the line is ВП";
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "") << "no message for a line that ran";
}

TEST_F(RegisterEntry, BackslashLeavesTheMode) {
  type("100/\\");
  EXPECT_FALSE(console.selection.registerEntryActive);
  EXPECT_EQ(row(24).substr(0, 20), "ПМ> Это не FORMAT-CR"_cp);
  type("100/7\\");
  EXPECT_EQ(data(0100), 0u) << "nothing is stored";
  type("100/ABC\\");
  EXPECT_EQ(row(24).substr(0, 20), "ПМ> Это не FORMAT-CR"_cp) << "the line is checked as hexadecimal";
}

TEST_F(RegisterEntry, FormatKeyRedrawsTheOpenWordInTheNewBase) {
  word(0100, 0x1F);
  type("100/");
  type("17");
  typeKey(kKeyAlt3);
  EXPECT_EQ(row(24), "    00 0040      /   0000 0000 0000 001F          00   1 0");
  EXPECT_EQ(console.selection.listingAddress, 0100u);
  type("+");
  EXPECT_EQ(console.selection.listingAddress, 0101u);
  EXPECT_EQ(data(0100), 0x1Fu) << "the digits typed before the change were dropped, not stored";
}

TEST_F(RegisterEntry, UnknownLayoutCharacterDropsADigit) {
  console.selection.listingAddress = 0100;
  const std::string digits = "123";
  const auto* text = reinterpret_cast<const uint8_t*>(digits.data());
  buildWordFromDigits(console, console.registerEntry, "7X7", text, text + digits.size());
  EXPECT_EQ(data(0100), 013u);
  bool shown = false;
  for (int r = 1; r <= kScreenRows; ++r) shown = shown || row(r).find("case in <closel>") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST(RegisterEntryLayouts, TheTableHoldsALayoutForEveryRowFormatAndBase) {
  EXPECT_EQ(inputLayout(0, 0, 0), "777 777 777 777 777 777 777 1");
  EXPECT_EQ(inputLayout(4, 2, 1), "FFFF FFFF FFFF F 1 FF7");
  EXPECT_EQ(inputLayout(3, 4, 2), "7777 00000000773 71");
  EXPECT_EQ(inputLayout(0, 4, 0), std::string(64, '1'));
  EXPECT_EQ(inputLayout(4, 4, 2), "." + std::string(48, '1'));
}

TEST(RegisterEntryAcceptance, AWordChangedFromTheCommandLineStaysChanged) {
  const ProgramRun run = runVelzor("100/{screen}5+{screen}{Enter}100/{screen}", {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto opened = screenRows(run.out, 0);
  const auto stepped = screenRows(run.out, 1);
  const auto reopened = screenRows(run.out, 2);
  ASSERT_EQ(opened.size(), 25u) << run.out;
  EXPECT_EQ(opened[23], "    00 000 100   /0 000 000 000 000 000 000 000   00   0 0") << "a word never written";
  EXPECT_EQ(stepped[22], "                  0 000 000 000 000 000 000 005   00   1 1");
  EXPECT_EQ(stepped[23].substr(0, 14), "    00 000 101");
  EXPECT_EQ(reopened[23], "    00 000 100   /0 000 000 000 000 000 000 005   00   1 1");
}

}  // namespace
}  // namespace velzor::test
