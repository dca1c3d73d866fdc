// Script mode's keyboard: keys one at a time, the other steps carried out at the question
// "is a key waiting?", waits in 10 ms steps of virtual time, the dumps, and the end.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/platform.h"
#include "platform/script_keyboard.h"

namespace velzor {
namespace {

class ScriptKeyboardTest : public ::testing::Test {
 protected:
  ScriptKeyboard keyboardFor(std::string_view script) {
    EXPECT_EQ(checkScript(script, true), "");
    return ScriptKeyboard(std::string(script), {video, console, clock, output, errors, [this](std::string_view command) {
                                            simCommands.emplace_back(command);
                                            return command == "fail" ? std::string("no such command") : std::string();
                                          }});
  }
  int exitStatus(ScriptKeyboard& keyboard) {
    try {
      for (;;) keyboard.takeKey();
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
  }

  VideoMemory video;
  ConsoleStream console{video};
  VirtualClock clock;
  std::ostringstream output;
  std::ostringstream errors;
  std::vector<std::string> simCommands;
};

TEST_F(ScriptKeyboardTest, KeysComeOneAtATimeAndTheEndExitsWithZero) {
  auto keyboard = keyboardFor("ab{Enter}");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_TRUE(keyboard.keyWaiting());  // asking takes nothing
  EXPECT_EQ(keyboard.takeKey(), 0x1E61);
  EXPECT_EQ(keyboard.takeKey(), 0x3062);
  EXPECT_EQ(keyboard.takeKey(), 0x1C0D);
  EXPECT_THROW(keyboard.keyWaiting(), ProgramExit);
  EXPECT_EQ(exitStatus(keyboard), 0);
}

TEST_F(ScriptKeyboardTest, AScreenDumpShowsWhatTheConsoleDidWithTheKeyBefore) {
  auto keyboard = keyboardFor("x{screen}y");
  EXPECT_EQ(keyboard.takeKey(), 0x2D78);
  console.write("\x1b[24;1H\x8F\x8C> x");  // the console's answer to the key
  EXPECT_TRUE(keyboard.keyWaiting());     // the dump runs now, before y is offered
  const std::string expected = std::string(23, '\n') + "ПМ> x\n\n----\n";
  EXPECT_EQ(output.str(), expected);
}

TEST_F(ScriptKeyboardTest, ScreenDumpBlanksAndGlyphs) {
  console.write("\x1b[1;1H\x01\xFF\x20\xB3\x7F   ");
  video.bytes[(2 * kScreenColumns + 79) * 2] = 0xDB;  // the last cell of row 3
  const std::string dump = screenDump(video);
  std::istringstream lines(dump);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows[0], "☺  │⌂");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], std::string(79, ' ') + "█");
  EXPECT_EQ(rows[25], "----");
}

TEST_F(ScriptKeyboardTest, AttributeDumpIs25RowsOf160HexDigits) {
  console.write("\x1b[25;80H\x1b[1;44m");
  video.bytes[kScreenBytes - 1] = 0x1F;
  video.bytes[1] = 0xA6;
  const std::string dump = attributeDump(video);
  std::istringstream lines(dump);
  std::string line;
  int count = 0;
  while (std::getline(lines, line) && line != "----") {
    ASSERT_EQ(line.size(), 160u);
    ++count;
  }
  EXPECT_EQ(count, 25);
  // Every cell's attribute is still 0 but the first (0xA6) and the last (0x1F).
  std::string expected = "A6" + std::string(158, '0') + "\n";
  for (int row = 2; row < kScreenRows; ++row) expected += std::string(160, '0') + "\n";
  expected += std::string(158, '0') + "1F\n----\n";
  EXPECT_EQ(dump, expected);
}

TEST_F(ScriptKeyboardTest, BellsAreCountedSoFar) {
  auto keyboard = keyboardFor("{bells}a{bells}");
  keyboard.takeKey();
  console.write("\a\a");
  EXPECT_EQ(exitStatus(keyboard), 0);
  EXPECT_EQ(output.str(), "bells 0\nbells 2\n");
}

TEST_F(ScriptKeyboardTest, AWaitPassesVirtualTimeInTenMillisecondSteps) {
  auto keyboard = keyboardFor("{wait 0.055}z");
  int noKey = 0;
  while (!keyboard.keyWaiting()) {
    ++noKey;
    ASSERT_LT(noKey, 100);
  }
  EXPECT_EQ(noKey, 6);  // 5 steps of 10 ms and one of 5 ms
  EXPECT_EQ(clock.milliseconds(), 55u);
  EXPECT_EQ(keyboard.takeKey(), 0x2C7A);
  EXPECT_EQ(clock.milliseconds(), 55u);  // keys take no virtual time
}

// The main loop lets a keyboard wait until its next look at the machine; script mode's virtual
// time moves as at every other question, so a script runs the same whatever the loop offers.
TEST_F(ScriptKeyboardTest, AnOfferedWaitMovesVirtualTimeAsAnyQuestion) {
  for (uint32_t offered : {0u, 10u, 60u, 100u}) {
    VirtualClock fresh;
    clock = fresh;
    auto keyboard = keyboardFor("{wait 0.055}z");
    int noKey = 0;
    while (!keyboard.keyWaitingWithin(offered)) {
      ++noKey;
      ASSERT_LT(noKey, 100);
    }
    EXPECT_EQ(noKey, 6) << offered;
    EXPECT_EQ(clock.milliseconds(), 55u) << offered;
  }
}

TEST_F(ScriptKeyboardTest, TakingAKeyDuringAWaitWaitsItOut) {
  auto keyboard = keyboardFor("{wait 1}q");
  EXPECT_EQ(keyboard.takeKey(), 0x1071);
  EXPECT_EQ(clock.milliseconds(), 1000u);
}

TEST_F(ScriptKeyboardTest, StepsRunInScriptOrderAtOneQuestion) {
  auto keyboard = keyboardFor("{sim halt}{bells}{sim run}k");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(simCommands, (std::vector<std::string>{"halt", "run"}));
  EXPECT_EQ(output.str(), "bells 0\n");
}

TEST_F(ScriptKeyboardTest, AFailedSimulatorCommandStopsWithStatusTwo) {
  auto keyboard = keyboardFor("a\n{sim fail}b");
  keyboard.takeKey();
  EXPECT_EQ(exitStatus(keyboard), 2);
  EXPECT_EQ(errors.str(), "script:2: sim fail: no such command\n");
}

TEST_F(ScriptKeyboardTest, AnExpectMetAtOnceTakesNoTime) {
  console.write("\x1b[24;1H\x8F\x8C> ");
  auto keyboard = keyboardFor("{expect ПМ> 5}x");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(clock.milliseconds(), 0u);
}

TEST_F(ScriptKeyboardTest, AnExpectWaitsInTenMillisecondStepsUntilTheTextComes) {
  auto keyboard = keyboardFor("{expect ОК 1}x");
  int noKey = 0;
  while (!keyboard.keyWaiting()) {
    if (++noKey == 30) console.write("\x1b[25;70H\x8E\x8A");  // what the console writes while it runs
    ASSERT_LT(noKey, 200);
  }
  EXPECT_EQ(noKey, 30);
  EXPECT_EQ(clock.milliseconds(), 300u);
  EXPECT_EQ(output.str(), "");
}

TEST_F(ScriptKeyboardTest, AnExpectNotMetPrintsTheScreenAndEndsWithStatusThree) {
  console.write("\x1b[1;1H\x8D\x85\x92 \x92\x80\x8A");  // only part of the text, and split on another row:
  console.write("\x1b[2;1H\x8E\x83\x8E");
  auto keyboard = keyboardFor("a\n{expect НЕТ ТАКОГО 0.25}b");
  EXPECT_EQ(keyboard.takeKey(), 0x1E61);
  EXPECT_EQ(exitStatus(keyboard), 3);
  EXPECT_EQ(clock.milliseconds(), 250u);
  EXPECT_EQ(output.str(), screenDump(video));
  EXPECT_EQ(errors.str(), "script:2: \"НЕТ ТАКОГО\" is not on the screen after 0.25 s\n");
}

TEST_F(ScriptKeyboardTest, BlankCellsOfEveryKindMatchABlankInTheText) {
  const auto put = [this](int column, uint8_t c) { video.bytes[(4 * kScreenColumns + column) * 2] = c; };
  put(0, 'A');
  put(2, 'B');  // 0x00 in between
  put(3, 0xFF);
  put(4, 'C');
  EXPECT_TRUE(screenShows(video, "A B C"));
  EXPECT_FALSE(screenShows(video, "A  B"));
}

struct InterruptCase {
  const char* script;  // what follows the Enter that starts the command
  CommandInterrupt asked;
  uint16_t next;  // the key taken after the command
  uint64_t clockMilliseconds;
};

// While a host command runs, an {interrupt} next in the script interrupts it, at once or after the
// {wait} before it (a {wait 0} here, which is due at once, in virtual time too); a key or a wait
// for something else waits for the command to end. Where no command runs {interrupt} is no key.
TEST_F(ScriptKeyboardTest, AnInterruptIsHandedToTheRunningCommandAfterItsPause) {
  const InterruptCase cases[] = {
      {"{interrupt}x", CommandInterrupt::Interrupt, 0x2D78, 0},
      {"{wait 0}{interrupt}x", CommandInterrupt::Interrupt, 0x2D78, 0},
      {"{wait 600}{interrupt}x", CommandInterrupt::None, 0x2D78, 600000},
      {"{wait 0}x", CommandInterrupt::None, 0x2D78, 0},
      {"x{interrupt}", CommandInterrupt::None, 0x2D78, 0},
  };
  for (const auto& c : cases) {
    VirtualClock time;
    auto keyboard = ScriptKeyboard(std::string("{Enter}") + c.script, {video, console, time, output, errors, nullptr});
    EXPECT_EQ(keyboard.takeKey(), 0x1C0D);
    EXPECT_EQ(keyboard.commandInterrupt(), c.asked) << c.script;
    EXPECT_EQ(keyboard.commandInterrupt(), CommandInterrupt::None) << c.script << ": one interrupt, taken once";
    EXPECT_EQ(keyboard.takeKey(), c.next) << c.script;
    EXPECT_EQ(time.milliseconds(), c.clockMilliseconds) << c.script;
  }
}

TEST_F(ScriptKeyboardTest, AnEmptyScriptEndsAtTheFirstQuestion) {
  auto keyboard = keyboardFor("# nothing\n");
  EXPECT_EQ(exitStatus(keyboard), 0);
}

}  // namespace
}  // namespace velzor
