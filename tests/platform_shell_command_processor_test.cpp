// The DOS command processor on Linux: the shell runs the line, its output reaches the console
// screen in code page 866, a running command can be interrupted or ended, and a shell that
// cannot start gives the library's text.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

#include <string>
#include <vector>

#include "platform/console_stream.h"
#include "platform/cp866.h"
#include "platform/linux/shell_command_processor.h"
#include "tests/support/screen_text.h"
#include "tests/support/temporary_directory.h"

namespace velzor {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* comspec = getenv("COMSPEC");
    if (comspec != nullptr) saved = comspec;
    hadComspec = comspec != nullptr;
    unsetenv("COMSPEC");
  }
  void TearDown() override {
    if (hadComspec) {
      setenv("COMSPEC", saved.c_str(), 1);
    } else {
      unsetenv("COMSPEC");
    }
  }

  VideoMemory video;
  ConsoleStream stream{video};
  ShellCommandProcessor shell;
  std::string saved;
  bool hadComspec = false;
};

TEST_F(ShellTest, OutputAndErrorsComeOntoTheScreenAsDosLines) {
  std::string error;
  ASSERT_TRUE(shell.run("echo one; echo two >&2; printf '\x8F\x8C\\n'", stream, error)) << error;
  EXPECT_EQ(test::shownRow(video, 1), "one");
  EXPECT_EQ(test::shownRow(video, 2), "two");
  EXPECT_EQ(test::shownRow(video, 3), "ПМ");  // 0x8F 0x8C in code page 866
  EXPECT_EQ(video.cursorRow, 3);
  EXPECT_EQ(video.cursorColumn, 0);
}

TEST_F(ShellTest, TheLineIsPassedInTheHostsEncoding) {
  std::string error;
  // "echo Т" with Т in code page 866 (0x92); od's first line after its 7-digit offset.
  ASSERT_TRUE(shell.run("echo \x92 | od -tx1 | head -1 | cut -c8- | tr -d ' \\n'", stream, error)) << error;
  EXPECT_EQ(test::shownRow(video, 1), "d0a20a");
}

struct LineCase {
  const char* line;
  const char* shown;
};

// The line reaches the shell as it was typed; control characters such as the tab mean what
// they meant to DOS.
TEST_F(ShellTest, TheLineReachesTheShellAsTyped) {
  const LineCase cases[] = {
      {"echo One", "One"},
      {"printf '%s|' A\tb", "A|b|"},
      {"printf '%s|' a\x01" "B", "a☺B|"},  // 0x01 shows as its glyph
  };
  for (const auto& c : cases) {
    VideoMemory screen;
    ConsoleStream output{screen};
    std::string error;
    ASSERT_TRUE(shell.run(c.line, output, error)) << c.line << error;
    EXPECT_EQ(test::shownRow(screen, 1), c.shown) << c.line;
  }
}

TEST_F(ShellTest, ACharacterSplitAcrossReadsIsKeptWhole) {
  std::string error;
  ASSERT_TRUE(shell.run("printf '\\320'; sleep 0.05; printf '\\237\\n'", stream, error)) << error;  // П
  EXPECT_EQ(test::shownRow(video, 1), "П");
}

TEST_F(ShellTest, OutputIsShownAsItComesNotOnlyWhenTheCommandEnds) {
  std::vector<std::string> shown;
  shell.onOutput([&] { shown.push_back(test::shownRow(video, 1) + "/" + test::shownRow(video, 2)); });
  std::string error;
  ASSERT_TRUE(shell.run("echo one; sleep 0.2; echo two", stream, error)) << error;
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.front(), "one/");
  EXPECT_EQ(shown.back(), "one/two");
}

// DOS had no background jobs: the console goes on once the command itself has ended, even if
// a job it started still holds its output open.
TEST_F(ShellTest, TheConsoleGoesOnWhenTheCommandEndsNotWhenItsBackgroundJobsDo) {
  std::string error;
  ASSERT_TRUE(shell.run("(sleep 0.5; echo late) & echo early", stream, error)) << error;
  EXPECT_EQ(test::shownRow(video, 1), "early");
  EXPECT_EQ(test::shownRow(video, 2), "");
}

// The processes this thread has started and not yet reaped, as /proc lists them.
std::string childrenOfThisThread() {
  std::ifstream children("/proc/self/task/" + std::to_string(gettid()) + "/children");
  std::string listed;
  std::getline(children, listed);
  return listed;
}

// Reaps the orphans a command left to this test, its subreaper: whether they all ended by a
// signal. Those still running after a few seconds are killed, and the answer is no.
bool orphansEndedBySignal() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool bySignal = true;
  for (;;) {
    int status = 0;
    const pid_t orphan = waitpid(-1, &status, WNOHANG);
    if (orphan < 0) return bySignal;
    if (orphan > 0) {
      bySignal = bySignal && WIFSIGNALED(status);
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      bySignal = false;
      std::istringstream children(childrenOfThisThread());
      for (pid_t child = 0; children >> child;) kill(child, SIGKILL);
    }
    usleep(10000);
  }
}

// About ten seconds of a command's relay, asked every 50 ms.
constexpr int kAsksBeforeGivingUp = 200;

struct InterruptCase {
  std::string line;  // runs for long, in a shell of its own, once it has shown R42
  CommandInterrupt asked;
  int times;  // how often it is asked once R42 is on the screen
  std::vector<std::string> rows;
};

// Ctrl+C interrupts the command, and a second one kills what ignores it; a console that is
// ending ends the command at once, killing what ignores SIGTERM. Either way every process of
// the command ends by a signal, and the next line runs as usual.
TEST_F(ShellTest, ARunningCommandIsInterruptedOrEndedWithAllItsProcesses) {
  const test::TemporaryDirectory directory("velzor-shown");
  ASSERT_FALSE(directory.path.empty());
  // R42: tail itself shows it, so tail runs once it is seen.
  const std::string shown = (directory.path / "shown").string();
  std::ofstream file(shown);
  file << "R42\n";
  file.close();
  ASSERT_TRUE(file);
  const std::string waitLong = "sh -c 'tail -f " + shown + "'";
  const InterruptCase cases[] = {
      {waitLong + "; echo never", CommandInterrupt::Interrupt, 1, {"R42", "^C", ""}},
      {"trap '' INT; " + waitLong, CommandInterrupt::Interrupt, 2, {"R42", "^C", "^C", ""}},
      {waitLong + "; echo never", CommandInterrupt::End, 1, {"R42", ""}},
      {"trap '' TERM; " + waitLong, CommandInterrupt::End, 1, {"R42", ""}},
  };
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the command's orphans come back to this test
  for (const auto& c : cases) {
    VideoMemory screen;
    ConsoleStream output{screen};
    int asked = 0;
    bool gaveUp = false;  // the command went on long after it was asked: end it and fail
    shell.onInterrupt([&] {
      if (test::shownRow(screen, 1) != "R42") return CommandInterrupt::None;
      gaveUp = ++asked > kAsksBeforeGivingUp;
      if (gaveUp) return CommandInterrupt::End;
      return asked <= c.times ? c.asked : CommandInterrupt::None;
    });
    std::string error;
    ASSERT_TRUE(shell.run(c.line, output, error)) << c.line << error;
    EXPECT_FALSE(gaveUp) << c.line;
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(test::shownRow(screen, static_cast<int>(row) + 1), c.rows[row]) << c.line;
    }
    EXPECT_TRUE(orphansEndedBySignal()) << c.line;
    shell.onInterrupt(nullptr);
    ASSERT_TRUE(shell.run("echo next", output, error)) << error;
    EXPECT_EQ(test::shownRow(screen, static_cast<int>(c.rows.size())), "next") << c.line;
  }
}

// A command interrupted or ended before it has started (a Ctrl+C typed with its Enter) is not
// started at all: it is asked once, while nothing runs, and an interrupt shows "^C".
TEST_F(ShellTest, ACommandStoppedBeforeItStartsIsNotStarted) {
  struct Case {
    CommandInterrupt asked;
    const char* shown;
  };
  const Case cases[] = {{CommandInterrupt::Interrupt, "^C"}, {CommandInterrupt::End, ""}};
  for (const auto& c : cases) {
    VideoMemory screen;
    ConsoleStream output{screen};
    std::vector<std::string> runningWhenAsked;
    shell.onInterrupt([&] {
      runningWhenAsked.push_back(childrenOfThisThread());
      return c.asked;
    });
    std::string error;
    ASSERT_TRUE(shell.run("echo never", output, error)) << error;
    EXPECT_EQ(runningWhenAsked, std::vector<std::string>{""}) << c.shown;
    EXPECT_EQ(test::shownRow(screen, 1), c.shown);
    EXPECT_EQ(test::shownRow(screen, 2), "");
  }
}

// Every command runs in a session of its own, watched or not: a terminal's Ctrl+C does not reach
// it past the console, and it has no controlling terminal to take. It reads nothing.
TEST_F(ShellTest, EveryCommandRunsInASessionOfItsOwnAndReadsNothing) {
  for (bool watched : {false, true}) {
    VideoMemory screen;
    ConsoleStream output{screen};
    shell.onInterrupt(watched ? std::function<CommandInterrupt()>([] { return CommandInterrupt::None; }) : nullptr);
    std::string error;
    ASSERT_TRUE(shell.run("[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo own; read line; echo read $?", output,
                          error))
        << error;
    EXPECT_EQ(test::shownRow(screen, 1), "own") << watched;
    EXPECT_EQ(test::shownRow(screen, 2), "read 1") << watched;
  }
}

// What a command leaves running in its group (a job in the background) ends with the command
// processor, at the console's end; the console did not wait for it.
TEST_F(ShellTest, WhatACommandLeftRunningEndsWithTheConsole) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the job, orphaned, comes back to this test
  std::vector<std::string> ended;
  {
    ShellCommandProcessor processor;
    processor.onEnded([&] { ended.push_back(test::shownRow(video, 1)); });
    std::string error;
    ASSERT_TRUE(processor.run("sleep 300 & echo started", stream, error)) << error;
    EXPECT_EQ(ended, std::vector<std::string>{"started"}) << "told once the command itself had ended";
    EXPECT_NE(childrenOfThisThread(), "") << "the job runs on";
  }
  EXPECT_TRUE(orphansEndedBySignal());
}

// A command that runs past the bound is ended with all its processes and reported on the screen
// as a message (which the log takes); the next command runs as usual.
TEST_F(ShellTest, ACommandPastItsTimeLimitIsEndedAndReported) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  std::vector<std::string> reports;
  stream.onMessage([&](std::string_view message) { reports.push_back(cellGlyphsUtf8(message)); });
  shell.limitTime(std::chrono::milliseconds(300));
  std::string error;
  ASSERT_TRUE(shell.run("echo R42; sh -c 'sleep 600'; echo never", stream, error)) << error;
  const std::string report = "Команда остановлена: идёт дольше 0.3 с (--host-timeout)";
  EXPECT_EQ(test::shownRow(video, 1), "R42");
  EXPECT_EQ(test::shownRow(video, 2), "");
  EXPECT_EQ(test::shownRow(video, 3), report);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].starts_with(report)) << reports[0];
  EXPECT_TRUE(orphansEndedBySignal());
  ASSERT_TRUE(shell.run("echo next", stream, error)) << error;
  EXPECT_EQ(test::shownRow(video, 4), "next");
}

TEST_F(ShellTest, TheExitStatusIsNotLookedAt) {
  std::string error;
  EXPECT_TRUE(shell.run("exit 3", stream, error));
  EXPECT_EQ(error, "");
}

TEST_F(ShellTest, ComspecNamesTheShell) {
  setenv("COMSPEC", "/bin/echo", 1);
  std::string error;
  ASSERT_TRUE(shell.run("dir", stream, error)) << error;
  EXPECT_EQ(test::shownRow(video, 1), "-c dir");
}

TEST_F(ShellTest, AShellThatCannotStartGivesTheLibrarysText) {
  setenv("COMSPEC", "/nonexistent/command.com", 1);
  std::string error;
  EXPECT_FALSE(shell.run("dir", stream, error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(test::shownRow(video, 1), "");
}

}  // namespace
}  // namespace velzor
