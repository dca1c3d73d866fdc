// The control directives with arguments, as directive lines: the latch bytes, loading
// registers and commands they send, and the messages of the values they refuse.
#include <gtest/gtest.h>

#include "core/console.h"
#include "tests/support/directive_line.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace test;
using Transactions = std::vector<std::vector<uint8_t>>;

const std::string kFirstOutOfRange = "Невеpный диапазон в 1-ом паp-pе"_cp;
const std::string kSecondOutOfRange = "Невеpный диапазон во 2-ом паp-pе"_cp;

// A console whose current frame has no content, so the after-action sends nothing more.
struct QuietConsole : TestConsole {
  QuietConsole() { console.selection.currentFrame = 12; }
  std::string row25() { return trimmed(videoRow(pc.video, 25)); }
};

// The four long-form writes of a 32-bit value to a loading register, top byte first.
Transactions loading(uint8_t reg, uint32_t value) {
  Transactions out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back({static_cast<uint8_t>(value >> shift), 0xEF, reg});
  return out;
}

Transactions operator+(Transactions a, const Transactions& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Transactions kGeneratorReadBack = {{0x00, 0xEF, 0xEC}};  // the Г mark follows 0xEC

TEST(DirectivesMachineControl, GeneratorChecksItsModeThenWritesLatch6ThenChecksThePeriod) {
  struct Case {
    std::string line;
    uint8_t latch6Before;
    Transactions sent;
    std::string message;
  };
  const Case cases[] = {
      {"Г 6"_cp, 0x00, {}, kFirstOutOfRange},
      {"Г -1"_cp, 0x00, {}, kFirstOutOfRange},  // 65535 as a 16-bit number
      {"Г 5 20"_cp, 0x00, {{0x05, 0xF7}}, kSecondOutOfRange},
      {"Г 5 20"_cp, 0x08, {{0x0D, 0xF7}}, kSecondOutOfRange},
      {"Г 3 1"_cp, 0x00, Transactions{{0x03, 0xF7}, {0x08, 0xF6}} + kGeneratorReadBack, ""},
      {"Г 3 1"_cp, 0x0F, Transactions{{0x0B, 0xF7}, {0x08, 0xF6}} + kGeneratorReadBack, ""},  // АРБ kept
      {"Г 0 17"_cp, 0x00, Transactions{{0x00, 0xF7}, {0x0F, 0xF6}} + kGeneratorReadBack, ""},
      {"Г 1 6"_cp, 0x00, Transactions{{0x01, 0xF7}, {0x06, 0xF6}} + kGeneratorReadBack, ""},
      {"Г 2 12"_cp, 0x00, Transactions{{0x02, 0xF7}, {0x05, 0xF6}} + kGeneratorReadBack, ""},
      {"Г4"_cp, 0x00, Transactions{{0x04, 0xF7}, {0x00, 0xF6}} + kGeneratorReadBack, ""},
      {"Г 41"_cp, 0x00, {}, kFirstOutOfRange},  // the mode is one digit
  };
  for (const Case& c : cases) {
    QuietConsole t;
    t.console.latches.latch[6] = c.latch6Before;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.pc.port.transactions, c.sent) << c.line;
    EXPECT_EQ(t.row25(), c.message) << c.line;
  }
}

TEST(DirectivesMachineControl, GeneratorMarkFollowsTheReadBackAfterГ) {
  for (const uint8_t readBack : {0x38, 0x00}) {
    QuietConsole t;
    t.pc.port.set(0xEC, 0, readBack);
    enterLine(t.console, "Г 3 1"_cp);
    EXPECT_EQ(t.pc.video.character(24, 66), readBack ? 0x83 /* Г */ : ' ');
    EXPECT_EQ(t.pc.video.attribute(24, 66), readBack ? 0xA6 : 0x26);
  }
}

TEST(DirectivesMachineControl, ConfigurationAndSosLoadTheirLatchesWhole) {
  struct Case {
    std::string line;
    int latch;
    uint8_t before;
    uint8_t written;
  };
  const Case cases[] = {
      {"КОНФ 1 0"_cp, 3, 0x03, 0x07},  {"КОНФ 3 3"_cp, 3, 0x03, 0x0F}, {"КОНФ 0 1"_cp, 3, 0x01, 0x09},
      {"КОНФ"_cp, 3, 0xFE, 0x02},      // only ФАК and ОРК are kept
      {"СОС 1"_cp, 4, 0x00, 0x08},     {"СОС 4"_cp, 4, 0x00, 0x02},     {"СОС 7"_cp, 4, 0x00, 0x0E},
      {"СОС 2"_cp, 4, 0x0F, 0x04},     {"СОС 11"_cp, 4, 0x00, 0x0C},   // decimal: 11 is 0b1011
      {"СОС"_cp, 4, 0x0E, 0x00},
  };
  for (const Case& c : cases) {
    QuietConsole t;
    t.console.latches.latch[c.latch] = c.before;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.pc.port.transactions, (Transactions{{c.written, static_cast<uint8_t>(0xF1 + c.latch)}})) << c.line;
    EXPECT_EQ(t.console.latches.latch[c.latch], c.written) << c.line;
  }
}

TEST(DirectivesMachineControl, CompareAddressesLoadAll32BitsInTheNumberFormat) {
  struct Case {
    std::string line;
    uint16_t format;
    Transactions sent;
  };
  const Case cases[] = {
      {"АК 100"_cp, 0, loading(0xFA, 0100)},
      {"АЧ 37777777777"_cp, 0, loading(0xFB, 0xFFFFFFFF)},
      {"АК"_cp, 0, loading(0xFA, 0)},
      {"АЧ 1Ф"_cp, 1, loading(0xFB, 0x1F)},
      {"АК 19"_cp, 0, loading(0xFA, 1)},
  };
  for (const Case& c : cases) {
    QuietConsole t;
    t.console.selection.displayFormat = c.format;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.pc.port.transactions, c.sent) << c.line;
  }
}

TEST(DirectivesMachineControl, CompareStopsLoadOnlyValuesOneToThree) {
  struct Case {
    std::string line;
    Transactions sent;
  };
  const Case cases[] = {
      {"ВАК"_cp, {{0x01, 0xF3}}},
      {"ВАК 4"_cp, {{0x01, 0xF3}}},
      {"ВАК 0"_cp, {{0x01, 0xF3}}},
      {"ВАК 3"_cp, Transactions{{0x01, 0xF3}} + loading(0xFA, 0xAC3)},
      {"ВАЧ"_cp, {{0x02, 0xF3}}},
      {"ВАЧ 4"_cp, {{0x02, 0xF3}}},
      {"ВАЧ 1"_cp, Transactions{{0x02, 0xF3}} + loading(0xFB, 0xAC41)},
      {"ВАЧ 3"_cp, Transactions{{0x02, 0xF3}} + loading(0xFB, 0xAC43)},
  };
  for (const Case& c : cases) {
    QuietConsole t;
    for (int i = 0; i < 3; ++i) {
      t.console.stopValues.entry[i] = 0xAC1 + i;        // АК values 1-3
      t.console.stopValues.entry[4 + i] = 0xAC41 + i;   // АЧ values 1-3
    }
    enterLine(t.console, c.line);
    EXPECT_EQ(t.pc.port.transactions, c.sent) << c.line;
  }
}

TEST(DirectivesMachineControl, PktLoadsValuesOneToNineteenAndAlwaysSetsОР) {
  const Transactions command = {{0x04, 0xE9}};
  const Transactions operatorStop = {{0x05, 0xF2}};  // ОР on beside a bit already set
  struct Case {
    std::string line;
    Transactions sent;
  };
  const Case cases[] = {
      {"ПКТ 0"_cp, command + operatorStop},
      {"ПКТ 24"_cp, command + operatorStop},
      {"ПКТ"_cp, command + operatorStop},
      {"ПКТ 23"_cp, loading(0xF9, 0x9000 + 19) + command + operatorStop},
      {"ПКТ 1"_cp, loading(0xF9, 0x9001) + command + operatorStop},
  };
  for (const Case& c : cases) {
    QuietConsole t;
    t.console.latches.latch[1] = 0x04;
    for (int k = 1; k <= 19; ++k) t.console.stopValues.entry[7 + k] = 0x9000 + k;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.pc.port.transactions, c.sent) << c.line;
    EXPECT_EQ(t.console.latches.latch[1], 0x05) << c.line;
  }
}

}  // namespace
}  // namespace velzor
