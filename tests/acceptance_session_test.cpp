// The operator's session kept: the log of what was typed and shown, and the session recorded at
// the console as a script that replays it. The console is driven through a pseudo-terminal, as
// an operator's terminal drives it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/script_reader.h"
#include "tests/support/run_velzor.h"

namespace velzor::test {
namespace {

// A fresh directory, removed afterwards.
struct TemporaryDirectory {
  TemporaryDirectory() {
    char name[] = "/tmp/velzor-session-XXXXXX";
    path = mkdtemp(name) != nullptr ? name : "";
  }
  ~TemporaryDirectory() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// The interactive program on a pseudo-terminal of 82 x 27 cells.
class TerminalSession {
 public:
  explicit TerminalSession(const std::vector<std::string>& options) {
    winsize size{};
    size.ws_row = 27;
    size.ws_col = 82;
    pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm", 1);
      std::vector<char*> argv{const_cast<char*>(VELZOR_BINARY)};
      for (const auto& option : options) argv.push_back(const_cast<char*>(option.c_str()));
      argv.push_back(nullptr);
      execv(VELZOR_BINARY, argv.data());
      _exit(127);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0) end(SIGKILL);
    if (terminal_ >= 0) close(terminal_);
  }

  // Reads what the program writes until text has come or the time is up.
  bool waitFor(const std::string& text, int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (screen_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readFor(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  // Types, then lets the program answer for a while.
  void type(const std::string& keys, int milliseconds = 300) {
    [[maybe_unused]] const ssize_t written = write(terminal_, keys.data(), keys.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) readFor(20);
  }
  // Sends the signal and returns the exit status (128 + N for a signal that ended it).
  int end(int signal) {
    kill(pid_, signal);
    while (readFor(100)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  // False when the program has closed the terminal.
  bool readFor(int milliseconds) {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(terminal_, buffer, sizeof buffer);
    if (got <= 0) return false;
    screen_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int terminal_ = -1;
  std::string screen_;  // everything the program wrote
};

std::vector<uint16_t> keysOf(const std::string& script) {
  std::vector<uint16_t> keys;
  for (const auto& step : readScript(script, false).steps) {
    if (step.action == ScriptAction::Key) keys.push_back(step.keyWord);
  }
  return keys;
}

TEST(AcceptanceSession, TheLogHasEachTypedLineAndEachMessageWithItsTime) {
  TemporaryDirectory directory;
  const std::string log = directory.path + "/session.log";
  const std::string script = "{wait 1.5}ИНФ{Enter}{wait 0.25}";
  for (int run = 0; run < 2; ++run) {
    const ProgramRun done = runVelzor(script, {"--link=zero", "--log=" + log});
    ASSERT_EQ(done.status, 0) << done.err;
  }
  const std::string text = readWholeFile(log);
  EXPECT_NE(text.find("00:00:01.50 typed ИНФ\n00:00:01.50 shown Такой директивы нету еще!...\n"), std::string::npos)
      << text;
  const std::regex session(
      "00:00:00.00 begins velzor 1.31 --link=zero --script=\\S+\n"
      "(\\d\\d:\\d\\d:\\d\\d.\\d\\d shown .*\n)*"
      "00:00:01.50 typed ИНФ\n"
      "00:00:01.50 shown Такой директивы нету еще!...\n"
      "00:00:01.75 ends exit status 0\n");
  EXPECT_TRUE(std::regex_match(text.substr(0, text.size() / 2), session)) << text;
  EXPECT_EQ(text.substr(text.size() / 2).find("begins"), 12u) << "the second run appends its session";
}

TEST(AcceptanceSession, ALogThatCannotBeKeptIsReported) {
  const ProgramRun unopened = runVelzor("{screen}", {"--link=zero", "--log=/nonexistent/session.log"});
  EXPECT_EQ(unopened.status, 2);
  EXPECT_EQ(unopened.err, "velzor: --log=/nonexistent/session.log: cannot be opened (No such file or directory)\n");
  EXPECT_EQ(unopened.out, "") << "nothing runs";
  const ProgramRun full = runVelzor("ИНФ{Enter}", {"--link=zero", "--log=/dev/full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "velzor: --log=/dev/full: not everything could be written (No space left on device)\n");
  const ProgramRun unrecorded = runVelzor("{screen}", {"--link=zero", "--record=/nonexistent/session.txt"});
  EXPECT_EQ(unrecorded.status, 2);
}

TEST(AcceptanceSession, ASessionRecordedAtTheConsoleReplaysToTheSameScreen) {
  TemporaryDirectory directory;
  const std::string record = directory.path + "/session.txt";
  const std::string log = directory.path + "/session.log";
  TerminalSession console({"--link=zero", "--record=" + record, "--log=" + log});
  ASSERT_TRUE(console.waitFor("1.31", 5000)) << "the console did not start";
  console.type("к 7\r");
  console.type("к 5\r");
  console.type("\x1bOA\x1bOA\r", 500);  // Up, Up (as xterm sends them in keypad mode): к 7 again
  console.type("#\r");
  console.type("ИНФ\r");
  EXPECT_EQ(console.end(SIGTERM), 128 + SIGTERM);

  const std::string recorded = readWholeFile(record);
  EXPECT_TRUE(recorded.starts_with("# velzor session of ")) << recorded;
  EXPECT_NE(recorded.find("replay: velzor --script=" + record + " --link=zero\n"), std::string::npos) << recorded;
  const std::vector<uint16_t> typed = keysOf("к 7{Enter}к 5{Enter}{Up}{Up}{Enter}#{Enter}ИНФ{Enter}");
  EXPECT_EQ(keysOf(recorded), typed) << recorded;

  const ProgramRun replay = runVelzor(recorded + "{screen}", {"--link=zero"});
  const ProgramRun direct = runVelzor("к 7{Enter}к 5{Enter}к 7{Enter}#{Enter}ИНФ{Enter}{screen}", {"--link=zero"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  ASSERT_EQ(screenRows(replay.out).size(), 25u) << replay.out;
  EXPECT_EQ(screenRows(replay.out), screenRows(direct.out));
  EXPECT_EQ(screenRows(replay.out)[24], "Такой директивы нету еще!...");

  // At the console the log stamps each line with the date and the time of day.
  const std::string logged = readWholeFile(log);
  const std::regex typedLine("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d typed ИНФ\n");
  EXPECT_TRUE(std::regex_search(logged, typedLine)) << logged;
  EXPECT_NE(logged.find(" ends exit status 143\n"), std::string::npos) << logged;
}

}  // namespace
}  // namespace velzor::test
