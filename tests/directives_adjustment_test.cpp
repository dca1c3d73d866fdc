// НАЛ driven as script mode drives it: the answers typed, {wait} letting the loop run on the
// virtual clock, the next key stopping it. Each repetition is counted on the wire.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/console.h"
#include "directives/adjustment.h"
#include "link/memory.h"
#include "platform/script_keyboard.h"
#include "programs/program_console.h"
#include "tests/support/recording_port.h"
#include "tests/support/test_platform.h"

namespace velzor::test {
namespace {

using Transactions = std::vector<std::vector<uint8_t>>;

class AdjustmentTest : public ::testing::Test {
 protected:
  // A fresh console whose keyboard types the script; the values start at 0.
  void type(std::string_view script) {
    ASSERT_EQ(checkScript(script, false), "");
    clock = VirtualClock();
    keyboard = std::make_unique<ScriptKeyboard>(std::string(script), ScriptServices{video, stream, clock, dumps, dumps, {}});
    input = std::make_unique<FormattedInput>(*keyboard, stream);
    console = std::make_unique<ProgramConsole>(Platform{port, video, stream, *keyboard, clock, files, commands, *input, serial});
  }
  AdjustmentEnd nal() { return runAdjustment(console->pc, console->adjustment); }
  // The key the line editor would take next.
  uint8_t nextKey() { return static_cast<uint8_t>(keyboard->takeKey() & 0xFF); }
  // The screen as one text, row after row, so that a wrapped line reads whole.
  bool shows(const std::string& cp866) const {
    std::string text;
    for (int row = 1; row <= kScreenRows; ++row) text += videoRow(video, row);
    return text.find(cp866) != std::string::npos;
  }
  // The data byte of each long-form write to register reg, one list per write.
  std::vector<uint8_t> writtenTo(uint8_t reg) const {
    std::vector<uint8_t> bytes;
    for (const auto& t : port.transactions()) {
      if (t.size() == 3 && t[1] == 0xEF && t[2] == reg) bytes.push_back(t[0]);
    }
    return bytes;
  }

  RecordingPort port;
  VideoMemory video;
  ConsoleStream stream{video};
  VirtualClock clock;
  MemoryFiles files;
  RecordingCommandProcessor commands;
  MemorySerialPorts serial;
  std::ostringstream dumps;
  std::unique_ptr<ScriptKeyboard> keyboard;
  std::unique_ptr<FormattedInput> input;
  std::unique_ptr<ProgramConsole> console;
};

TEST_F(AdjustmentTest, EachProcedureRepeatsItsOperationOnceForEveryKeyboardQuestionUntilAKey) {
  struct Case {
    std::string_view keys;  // 3 questions of 10 ms each, then the key x
    std::vector<std::string> shown;
    Transactions wire;
  };
  const Case cases[] = {
      {"сброс 0{Enter}{wait 0.03}x", {"пpогpамма СБРОС зациклена"_cp, " см. СБРОС_ВУ на А1.04 яч-ки ПУД"_cp}, {{}, {}, {}}},
      // 777: ИА 0, the first read selects 0, the loop reads without a select
      {"ЧТ 777 100 0{Enter}{wait 0.03}x", {"Пpогpамма ЧТ зациклена. ИБ=100; ЗАДЕРЖКА=0"_cp},
       {{0x00, 0xEF, 0x40, 0x40, 0x40, 0x40}}},
      {"чт 5 100 0{Enter}{wait 0.03}x", {"Пpогpамма ЧТ зациклена. ИА=5; ИБ=100; ЗАДЕРЖКА=0"_cp},
       {{5, 0xEF, 0x40}, {5, 0xEF, 0x40}, {5, 0xEF, 0x40}, {5, 0xEF, 0x40}}},
      // the low 8 bits of ИБ and ДАННЫЕ are sent; the banner shows them as answered
      {"зп 1100 1377{Enter}{wait 0.03}x", {"Пpогpамма ЗП зациклена.  ИБ=1100; ДАННЫЕ=1377; ЗАДЕРЖКА=0"_cp},
       {{0xFF, 0xEF, 0x40}, {0xFF, 0xEF, 0x40}, {0xFF, 0xEF, 0x40}}},
      // the start key s is taken first; then byte 4 first, to the same register, every time
      {"ЗПАК 373 1 2 3 404 0{Enter}s{wait 0.02}x", {"Пpогpамма ЗПАК зациклена.s"_cp},
       {{4, 0xEF, 0xFB}, {3, 0xEF, 0xFB}, {2, 0xEF, 0xFB}, {1, 0xEF, 0xFB},
        {4, 0xEF, 0xFB}, {3, 0xEF, 0xFB}, {2, 0xEF, 0xFB}, {1, 0xEF, 0xFB}}},
  };
  for (const Case& c : cases) {
    port.clear();
    type(c.keys);
    EXPECT_EQ(nal(), AdjustmentEnd::Stopped) << c.keys;
    for (const std::string& text : c.shown) EXPECT_TRUE(shows(text)) << c.keys;
    EXPECT_EQ(port.transactions(), c.wire) << c.keys;
    EXPECT_EQ(nextKey(), 'x') << c.keys << ": the key that stopped the loop is left for the line editor";
  }
}

TEST_F(AdjustmentTest, ReadShowsTheFirstValueReadAsAnOctalByte) {
  port.queueRegisterValue(0xA5);
  type("ЧТ 1 20 0{Enter}x");
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  EXPECT_TRUE(shows("dst = 245"_cp));
  EXPECT_EQ(port.transactions(), (Transactions{{1, 0xEF, 0x10}})) << "a waiting key stops the loop before its first turn";
}

TEST_F(AdjustmentTest, ThePauseIsHalfTheDelayInHundredthsAndAKeyEndsIt) {
  struct Case {
    std::string_view delay;
    std::size_t repetitionsInATenth;
  };
  // A turn costs one keyboard question (10 ms) and delay / 2 pause units of 10 ms.
  const Case cases[] = {{"0", 10}, {"1", 10}, {"-6", 10}, {"2", 5}, {"8", 2}, {"30000", 1}};
  for (const Case& c : cases) {
    port.clear();
    type("СБРОС " + std::string(c.delay) + "{Enter}{wait 0.1}x");
    EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
    EXPECT_EQ(port.transactions().size(), c.repetitionsInATenth) << "delay " << c.delay;
    EXPECT_EQ(clock.milliseconds(), 100u) << "delay " << c.delay << ": the key ends the pause at once";
    EXPECT_EQ(nextKey(), 'x');
  }
}

TEST_F(AdjustmentTest, WriteAsksNoDelayAndUsesTheOneEnteredLast) {
  type("ЗП 5 6{Enter}{wait 0.1}x"
       "СБРОС 8{Enter}{wait 0.01}y"
       "ЗП 5 7{Enter}{wait 0.1}z");
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  EXPECT_TRUE(shows("ЗАДЕРЖКА=0"_cp)) << "no delay entered since the console started";
  EXPECT_EQ(writtenTo(5).size(), 10u);
  EXPECT_EQ(nextKey(), 'x');
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  EXPECT_EQ(nextKey(), 'y');
  port.clear();
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  EXPECT_TRUE(shows("Пpогpамма ЗП зациклена.  ИБ=5; ДАННЫЕ=7; ЗАДЕРЖКА=8"_cp));
  EXPECT_EQ(writtenTo(5), (std::vector<uint8_t>{7, 7}));
  EXPECT_EQ(nextKey(), 'z');
}

TEST_F(AdjustmentTest, MemoryWriteFillsEightBytesAndKeepsTheLastOneReadBack) {
  const uint8_t readBack[kMemoryWordRecordBytes] = {0x11, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2A};
  for (uint8_t b : readBack) port.queueRegisterValue(b);
  type("ЗПП 100 1123 0{Enter}{wait 0.02}x"
       "зпп 100 7 0{Enter}y");
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  EXPECT_TRUE(shows("Пpогpамма ЗПП зациклена.  адpес=100; ДАННЫЕ=1123; ЗАДЕРЖКА=0"_cp));
  EXPECT_TRUE(shows("dst = 52"_cp));
  const std::vector<uint8_t> fill(8, 0x53);
  std::vector<uint8_t> first = fill;
  first.push_back(0);  // after start-up the last data byte is 0
  const std::vector<uint8_t> asReadBack(std::begin(readBack), std::end(readBack));
  std::vector<uint8_t> expected = first;
  for (int turn = 0; turn < 2; ++turn) expected.insert(expected.end(), asReadBack.begin(), asReadBack.end());
  EXPECT_EQ(writtenTo(0xFE), expected);
  const uint32_t word = addressWord(0100, true);
  const std::vector<uint8_t> addressBytes = {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                                             static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
  const std::vector<uint8_t> toAddressRegister = writtenTo(0xFC);
  ASSERT_GE(toAddressRegister.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(toAddressRegister.begin(), toAddressRegister.begin() + 4), addressBytes);
  EXPECT_EQ(nextKey(), 'x');

  port.clear();
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  std::vector<uint8_t> second(8, 7);
  second.push_back(0x2A);  // the byte the previous ЗПП read back
  EXPECT_EQ(writtenTo(0xFE), second);
  EXPECT_EQ(nextKey(), 'y');
}

TEST_F(AdjustmentTest, AWordThatIsNoneOfTheFiveSendsNothingAndAsksNothing) {
  const std::string_view words[] = {"СБРОТ", "ЧТЕНИ", "ЗПАКИ", "СБРОСЫ", "ЗПАК12", "Ч", "зп1"};
  for (std::string_view word : words) {
    port.clear();
    type(std::string(word) + " 1 2 3{Enter}z");
    EXPECT_EQ(nal(), AdjustmentEnd::NoSuchProcedure) << word;
    EXPECT_TRUE(port.accesses.empty()) << word;
    EXPECT_FALSE(shows("Задайте"_cp) || shows("Давать"_cp)) << word;
    EXPECT_EQ(nextKey(), 'z') << word;
  }
}

// An operation word longer than five characters takes the rest of its line with it: the next
// НАЛ asks afresh and reads the next line, not what stood behind the word.
TEST_F(AdjustmentTest, AnOverLongOperationWordDropsTheRestOfItsLine) {
  for (std::string_view word : {"СБРОСЫ", "ЗПАК12"}) {
    type(std::string(word) + " 2 ЧТ{Enter}СБРОС 0{Enter}x");
    EXPECT_EQ(nal(), AdjustmentEnd::NoSuchProcedure) << word;
    EXPECT_EQ(nal(), AdjustmentEnd::Stopped) << word << ": the second НАЛ reads СБРОС from the next line";
    EXPECT_TRUE(shows("пpогpамма СБРОС зациклена"_cp)) << word;
    EXPECT_EQ(nextKey(), 'x') << word;
  }
}

TEST_F(AdjustmentTest, AnAnswerThatIsNoNumberKeepsTheValuesAndWaitsForTheNextNal) {
  type("ЧТ 3 40 0{Enter}x"
       "ЧТ q{Enter}y"
       "z");
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  EXPECT_EQ(nextKey(), 'x');
  video.bytes.fill(0);
  EXPECT_EQ(nal(), AdjustmentEnd::Stopped);
  EXPECT_TRUE(shows("Пpогpамма ЧТ зациклена. ИА=3; ИБ=40; ЗАДЕРЖКА=0"_cp)) << "every question met the q";
  EXPECT_EQ(nextKey(), 'y');
  EXPECT_EQ(nal(), AdjustmentEnd::NoSuchProcedure) << "the q is the next operation word";
  EXPECT_EQ(nextKey(), 'z');
}

}  // namespace
}  // namespace velzor::test
