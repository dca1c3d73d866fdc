// The program in script mode, run as the operator's batch jobs run it: output, exit status,
// the errors that stop it before it starts, and the same output on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/options.h"
#include "tests/support/run_velzor.h"

namespace velzor {
namespace {

struct ProgramRun {
  int status = -1;
  std::string output;
  std::string errors;
};

// Runs the program with the script on standard input.
ProgramRun runScript(const std::string& script, const std::string& options = "") {
  char directory[] = "/tmp/velzor-script-XXXXXX";
  EXPECT_NE(mkdtemp(directory), nullptr);
  const std::string base = directory;
  std::ofstream(base + "/script") << script;
  const std::string command = std::string("cd ") + base + " && " + VELZOR_BINARY + " --script=- " + options +
                              " <script >out 2>err";
  const int status = std::system(command.c_str());
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readWholeFile(base + "/out"),
                 test::readWholeFile(base + "/err")};
  std::system(("rm -rf " + base).c_str());
  return run;
}

int countOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(ScriptMode, DumpsThePcScreenAndEndsWithZero) {
  const ProgramRun run = runScript("{screen}{attrs}{bells}");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(countOf(run.output, "----\n"), 2);
  const auto rows = test::screenRows(run.output);
  ASSERT_EQ(rows.size(), 25u) << run.output;
  for (int row = 0; row < 23; ++row) EXPECT_EQ(rows[row], "") << "frame area row " << row + 1;
  EXPECT_EQ(rows[23], "ПМ>    Пультовая машина Велзор-Т :1.31" + std::string(30, ' ') + "Кто там?");
  EXPECT_EQ(rows[24], "");
  EXPECT_TRUE(run.output.ends_with("----\nbells 0\n"));
}

TEST(ScriptMode, TypedKeysReachTheConsole) {
  const ProgramRun run = runScript("abc{Backspace}{screen}");
  EXPECT_EQ(run.status, 0) << run.errors;
  const auto rows = test::screenRows(run.output);
  ASSERT_EQ(rows.size(), 25u) << run.output;
  EXPECT_EQ(rows[23], "ПМ> ab" + std::string(62, ' ') + "Кто там?");  // the echo is as typed, c erased
}

TEST(ScriptMode, TheSameScriptGivesTheSameOutput) {
  const std::string script = "{sim run}{wait 1.5}{screen}{sim halt}{wait 0.2}{screen}{bells}";
  const ProgramRun first = runScript(script);
  const ProgramRun second = runScript(script);
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.output, second.output);
  EXPECT_EQ(countOf(first.output, "----\n"), 2);
}

struct FailureCase {
  std::string script;
  std::string options;
  std::string error;
};

TEST(ScriptMode, MalformedScriptsAndBadOptionsStopBeforeAnythingRuns) {
  const FailureCase cases[] = {
      {"{screen}\nab{Entr}", "", "script:2: unknown token {Entr}\n"},
      {"{screen}{wait x}", "", "script:1: bad number \"x\" in {wait} (seconds, e.g. 0.5)\n"},
      {"{screen}{sim halt}", "--link=zero", "script:1: {sim} needs --link=sim\n"},
      {"{screen}", "--link=nothing", "velzor: --link=nothing: unknown link \"nothing\" (sim, zero, ones, ppdev[:DEVICE], ioport[:ADDRESS])\n"},
      {"{screen}", "--drive=E", "velzor: --drive=E: expected X=DIRECTORY with a drive letter A-Z (see --help)\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runScript(c.script, c.options);
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_EQ(run.errors, c.error) << c.script;
    EXPECT_EQ(run.output, "") << c.script;
  }
}

TEST(ScriptMode, AScriptThatCannotBeReadStopsWithStatusTwo) {
  for (const char* name : {"/nonexistent/script", "/tmp"}) {
    const std::string command = std::string(VELZOR_BINARY) + " --script=" + name + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << name;
    EXPECT_EQ(WEXITSTATUS(status), 2) << name;
  }
}

TEST(ScriptMode, AFailedSimulatorCommandStopsTheRun) {
  const ProgramRun run = runScript("{screen}\n{sim no-such-command}{screen}");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(countOf(run.output, "----\n"), 1);
  EXPECT_EQ(run.errors, "script:2: sim no-such-command: sim: unknown command: no-such-command\n");
}

TEST(ScriptMode, TheFixedLinksRunTheConsoleToo) {
  for (const char* link : {"--link=zero", "--link=ones"}) {
    const ProgramRun run = runScript("{screen}", link);
    EXPECT_EQ(run.status, 0) << link << run.errors;
    EXPECT_EQ(countOf(run.output, "----\n"), 1) << link;
  }
}

TEST(ScriptMode, VersionAndHelp) {
  EXPECT_EQ(runScript("", "--version").output, "velzor 1.31\n");
  EXPECT_EQ(runScript("", "--help").output, usageText());
}

}  // namespace
}  // namespace velzor
