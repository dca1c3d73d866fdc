#include <gtest/gtest.h>

#include <cstring>

#include "core/machine_monitor.h"
#include "core/console_services.h"
#include "core/main_loop.h"
#include "core/status_rows.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace test;

// Memory word 0 as the machine returns it: tag, then the eight name bytes.
void scriptWordZero(RegisterPort& port, const std::string& name) {
  port.set(0xA0, 3, 0);
  std::vector<uint8_t> data(name.begin(), name.end());
  data.resize(8, ' ');
  for (int i = 0; i < 8; ++i) port.script(static_cast<uint8_t>(0x8F - i), {data[static_cast<size_t>(i)]});
}

TEST(CoreMainLoop, ClockShowsRunningTimeSinceTheRestart) {
  TestConsole t;
  t.pc.clock.hundredths = 1000 * 100 + 50;
  idleTick(t.console, t.console.runClock);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 69, 80)), "0:00:00.0");
  t.pc.clock.advanceHundredths(6530);
  idleTick(t.console, t.console.runClock);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 69, 80)), "0:01:05.3");
  EXPECT_EQ(t.pc.video.cursorRow, 0) << "the cursor is saved and restored";
  t.pc.clock.advanceHundredths(100LL * 3600 * 100);
  idleTick(t.console, t.console.runClock);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 69, 80)), "0:01:05.3") << "printed only when the tenths change";
  t.pc.clock.advanceHundredths(10);
  idleTick(t.console, t.console.runClock);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 69, 80)), "100:01:05.4") << "hours are not limited";
}

// Past 99 hours the hours take more digits; past 999 the reading loses its tenths, past 99999
// its seconds, so that it never reaches column 80, where the bottom row's last character would
// scroll the screen. The frame area and row 24 stay where they were.
TEST(CoreMainLoop, ClockReadsRightPastNinetyNineHoursAndNeverScrollsTheScreen) {
  const struct {
    int64_t seconds;
    int tenths;
    const char* reading;
  } cases[] = {
      {99 * 3600 + 59 * 60 + 59, 9, "99:59:59.9"}, {100 * 3600, 0, "100:00:00.0"},
      {101 * 3600 + 2 * 60 + 3, 4, "101:02:03.4"}, {999 * 3600 + 59 * 60 + 59, 9, "999:59:59.9"},
      {1000 * 3600, 1, "1000:00:00"},              {99999 * 3600 + 59 * 60 + 59, 5, "99999:59:59"},
      {100000 * 3600 + 7 * 60, 3, "100000:07"},    {596523 * 3600 + 14 * 60 + 7, 0, "596523:14"},
  };
  for (const auto& c : cases) {
    TestConsole t;
    startUp(t.console);
    t.pc.video.bytes[0] = 'F';  // row 1, column 1: scrolled away if the screen moved
    idleTick(t.console, t.console.runClock);
    t.pc.clock.advanceHundredths(c.seconds * 100 + c.tenths * 10 - 50);  // half a second before
    idleTick(t.console, t.console.runClock);
    t.pc.clock.advanceHundredths(50);
    idleTick(t.console, t.console.runClock);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 69, 80)), c.reading) << c.seconds;
    EXPECT_EQ(t.pc.video.bytes[0], 'F') << c.reading << ": the screen did not scroll";
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 1, 4)), "ПМ>"_cp) << c.reading;
    EXPECT_EQ(t.pc.video.cursorRow, 23) << "the cursor is saved and restored";
  }
}

// Whatever the clock last printed stays through every redraw of the status rows that keeps
// them; a description that blanks both rows blanks the clock too, until it is printed again.
TEST(CoreMainLoop, TheClockSurvivesEveryRedrawThatKeepsTheStatusRows) {
  using namespace status;
  const struct {
    const uint8_t* description;
    const char* name;
    std::string clock;
  } cases[] = {
      {EmptyDescription.bytes(), "Empty", "0:00:01.5"},
      {PromptDescription.bytes(), "Prompt", "0:00:01.5"},
      {LineStartDescription.bytes(), "LineStart", "0:00:01.5"},
      {HintDescription.bytes(), "Hint", "0:00:01.5"},
      {DoneDescription.bytes(), "Done", "0:00:01.5"},
      {ResetAndRunDescription.bytes(), "ResetAndRun", "0:00:01.5"},
      {MemoryShortDescription.bytes(), "MemoryShort", "0:00:01.5"},
      {GeneratorMarkOn.bytes(), "GeneratorMarkOn", "0:00:01.5"},
      {TitleDescription.bytes(), "Title", ""},
      {BlankPromptDescription.bytes(), "BlankPrompt", ""},
  };
  for (const auto& c : cases) {
    TestConsole t;
    idleTick(t.console, t.console.runClock);
    t.pc.clock.advanceHundredths(150);
    idleTick(t.console, t.console.runClock);
    ASSERT_EQ(trimmed(videoRow(t.pc.video, 25, 69, 80)), "0:00:01.5");
    drawStatusRows(t.console, c.description);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 69, 80)), c.clock) << c.name;
    EXPECT_TRUE(t.pc.port.transactions.empty()) << "the clock costs no link traffic";
  }
}

TEST(CoreMainLoop, ProgramName) {
  struct Case {
    std::string memory;
    std::string shown;
  };
  const Case cases[] = {
      {"TEST1234", "TEST1234"},
      {std::string("AB\x01") + "CDEFG", "Кто там?"_cp},
      {"ABCDEFG\x7F", "Кто там?"_cp},
      {"ТОРВИК42"_cp, "ТОРВИК142"_cp},
  };
  for (const Case& c : cases) {
    TestConsole t;
    scriptWordZero(t.pc.port, c.memory);
    // What a save left in the field: its file name, right-aligned from column 67.
    t.pc.console.write("\x1b[24;67He:\\t\\big.tst");
    showProgramName(t.console, t.console.monitor);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 67, 80)), "  " + c.shown) << "nothing of the saved name is left";
    std::string image;
    for (int column = 67; column <= 80; ++column) {
      image.push_back(static_cast<char>(t.console.screen.bytes[cellOffset(24, column)]));
    }
    EXPECT_EQ(image, videoRow(t.pc.video, 24, 67, 80)) << "the image agrees";
    EXPECT_EQ(t.pc.video.cursorColumn, 4);
  }
  TestConsole t;
  scriptWordZero(t.pc.port, "ТОРВИК42"_cp);
  showProgramName(t.console, t.console.monitor);
  EXPECT_EQ(t.console.monitor.osVersion, (std::array<uint8_t, 2>{'4', '2'}));
}

TEST(CoreMainLoop, WriteProgramNamePadsAndSetsCheckBits) {
  TestConsole t;
  writeProgramName(t.console.pc.port, t.console.word, "AB");
  std::vector<uint8_t> data;
  for (const auto& tr : t.pc.port.transactions)
    if (tr.size() == 3 && tr[2] == 0xFE) data.push_back(tr[0]);
  ASSERT_EQ(data.size(), 9u);
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 1, data.end()),
            (std::vector<uint8_t>{'A', 'B', ' ', ' ', ' ', ' ', ' ', ' '}));
  EXPECT_EQ(data[0], 0x60) << "both groups hold an even number of ones before the check bits";
}

TEST(CoreMainLoop, GeneratorMarkFollowsTheLowSevenBits) {
  struct Case {
    uint8_t readBack;
    uint8_t character;
    uint8_t attribute;
  };
  for (const Case& c : {Case{0x00, ' ', 0x26}, Case{0x80, ' ', 0x26}, Case{0x01, 0x83 /* Г */, 0xA6}}) {
    TestConsole t;
    t.pc.port.set(0xEC, 0, c.readBack);
    updateGeneratorMark(t.console);
    EXPECT_EQ(t.pc.video.character(24, 66), c.character);
    EXPECT_EQ(t.pc.video.attribute(24, 66), c.attribute);
  }
}

TEST(CoreMainLoop, StartUpDrawsTitleNameAndPrompt) {
  TestConsole t;
  scriptWordZero(t.pc.port, "PROG");
  t.pc.port.set(0xE9, 0, 0x01);
  t.pc.keyboard.statusByte = 0x02;
  startUp(t.console);
  EXPECT_EQ(t.console.latches.latch[1], 0x01) << "latches rebuilt from the read-back";
  EXPECT_EQ(t.pc.keyboard.statusByte, 0);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24)),
            "ПМ>    Пультовая машина Велзор-Т :1.31                              PROG"_cp);
  EXPECT_EQ(t.console.transfer.bytes.size(), 2100u * 9u);
}

TEST(CoreMainLoop, TransferBufferTooLargeKeepsThePreviousOne) {
  TestConsole t;
  t.console.transfer.transferBufferWords = 100;
  ASSERT_TRUE(allocateTransferBuffer(t.console.transfer, t.console));
  t.console.transfer.fallbackWords = 100;
  t.console.transfer.transferBufferWords = 0xFFFFFFFF;
  EXPECT_FALSE(allocateTransferBuffer(t.console.transfer, t.console));
  EXPECT_EQ(t.console.transfer.transferBufferWords, 100u);
  EXPECT_EQ(t.console.transfer.bytes.size(), 900u);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 5)), "Памяти недостаточно"_cp);
}

TEST(CoreMainLoop, EmptyLinesShowThePromptThenTheHint) {
  TestConsole t;
  t.pc.keyboard.type({kKeyEnter});
  mainLoopPass(t.console);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24)), "ПМ>"_cp);
  t.pc.keyboard.type({kKeyEnter});
  mainLoopPass(t.console);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "   ИНФ, ДОП/Ф1 -СПРАВОЧНАЯ  ИНФОРМАЦИЯ"_cp);
  EXPECT_EQ(t.pc.video.attribute(24, 3), 0x62);
  EXPECT_EQ(t.console.mainLoop.emptyLineCount, 2);
  t.pc.keyboard.type("П"_cp);
  t.pc.keyboard.type({kKeyEnter});
  for (int i = 0; i < 2; ++i) mainLoopPass(t.console);
  EXPECT_EQ(t.console.mainLoop.emptyLineCount, 0);
}

TEST(CoreMainLoop, AHaltIsReportedOnceWithOneBell) {
  TestConsole t;
  t.pc.port.script(0x49, {0x40});
  for (int i = 0; i < 3; ++i) mainLoopPass(t.console);
  EXPECT_EQ(t.pc.console.bellCount(), 1);
  EXPECT_EQ(t.console.mainLoop.lastPollResult, 1);
  EXPECT_EQ(videoRow(t.pc.video, 25, 1, 8), "Причина:"_cp);
}

TEST(CoreMainLoop, TheNextHaltIsReportedAfterTheMachineRanOrAfterTheStartDirective) {
  TestConsole t;
  t.pc.port.script(0x49, {0x40});
  for (int i = 0; i < 2; ++i) mainLoopPass(t.console);
  ASSERT_EQ(t.pc.console.bellCount(), 1);

  t.pc.keyboard.type("П"_cp);
  t.pc.keyboard.type({kKeyEnter});
  for (int i = 0; i < 3; ++i) mainLoopPass(t.console);
  EXPECT_EQ(t.pc.console.bellCount(), 2) << "П arms the report again";

  t.pc.port.script(0x49, {0x00});
  t.pc.port.script(0x40, {1, 2});
  mainLoopPass(t.console);
  EXPECT_EQ(t.console.mainLoop.lastPollResult, 0);
  EXPECT_EQ(t.pc.console.bellCount(), 2);
  t.pc.port.script(0x49, {0x40});
  for (int i = 0; i < 2; ++i) mainLoopPass(t.console);
  EXPECT_EQ(t.pc.console.bellCount(), 3) << "a run restarted the clock and armed the report";
}

// After a poll the keyboard may wait until the next thing to show: the clock's next tenth while
// the machine runs, the next look (100 ms) while it is halted. After a key it may not wait at
// all, so the machine is looked at before the console sleeps again.
TEST(CoreMainLoop, TheKeyboardWaitsUntilTheNextThingToShow) {
  struct Case {
    const char* name;
    bool halted;
    long long hundredths;  // the clock at the poll
    uint32_t wait;
  };
  const Case cases[] = {
      {"running, 12.34 s", false, 1234, 60},
      {"running, 12.39 s", false, 1239, 10},
      {"running, on a tenth", false, 1240, 100},
      {"halted", true, 1234, 100},
      {"halted, on a tenth", true, 1240, 100},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.pc.clock.hundredths = c.hundredths;
    if (c.halted) {
      t.pc.port.script(0x49, {0x40});
    } else {
      t.pc.port.script(0x40, {1, 2});
    }
    mainLoopPass(t.console);
    ASSERT_EQ(t.console.mainLoop.lastPollResult, c.halted) << c.name;
    t.pc.keyboard.type({characterKey('1')});
    mainLoopPass(t.console);
    mainLoopPass(t.console);
    EXPECT_EQ(t.pc.keyboard.offeredWaits, (std::vector<uint32_t>{0, c.wait, 0})) << c.name;
  }
}

TEST(CoreMainLoop, APlannedBootStopIsNoHaltToReport) {
  TestConsole t;
  t.console.monitor.bootState = 1;
  t.pc.port.script(0x49, {0x40});
  t.pc.port.set(0xEA, 0, 0x01);
  t.pc.port.script(0x4B, {0x04});
  mainLoopPass(t.console);
  EXPECT_EQ(t.console.monitor.bootState, 2);
  EXPECT_EQ(t.pc.console.bellCount(), 0);
  EXPECT_TRUE(t.console.runClock.stopReportArmed);
}

}  // namespace
}  // namespace velzor
