// The DOS command processor on Linux: the shell runs the line, its output reaches the console
// screen in code page 866, and a shell that cannot start gives the library's text.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/console_stream.h"
#include "platform/linux/shell_command_processor.h"
#include "tests/support/screen_text.h"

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
