// The program in script mode, run as the operator's batch jobs run it: output, exit status,
// the errors that stop it before it starts, and the same output on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/options.h"
#include "platform/script_reader.h"
#include "tests/support/run_velzor.h"

namespace velzor {
namespace {

using test::ProgramRun;

// Runs `SETUP velzor ARGUMENTS 2>err` by the shell in a fresh directory that holds the script as
// the file "script"; the arguments say where standard input and output go ("out" is read back).
ProgramRun runWith(const std::string& script, const std::string& arguments, const std::string& setup = "") {
  // The directory must outlive the run, as the shell changes into it and its path goes to
  // runInShell. As a local it stays until the return value has been built.
  const test::TemporaryDirectory directory("velzor-script");
  EXPECT_FALSE(directory.path.empty());
  const std::string base = directory.path.string();
  // The unnamed stream closes at the end of this statement, so the whole script is on disk before
  // the shell starts.
  std::ofstream(base + "/script") << script;
  // SETUP stands right before the program, so it must end with its own connector and a blank, "&&
  // " or "| ". In a pipeline `2>err` then belongs to the program alone.
  return test::runInShell("cd " + base + " && " + setup + VELZOR_BINARY + " " + arguments + " 2>err", directory.path);
}

// Runs the program with the script on standard input.
ProgramRun runScript(const std::string& script, const std::string& options = "") {
  return runWith(script, "--script=- " + options + " <script >out");
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa". The "----\n" that the tests look for cannot overlap itself.
int countOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(ScriptMode, DumpsThePcScreenAndEndsWithZero) {
  const ProgramRun run = runScript("{screen}{attrs}{bells}");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The screen dump and the attribute dump each close with this line; {bells} prints only its
  // count.
  EXPECT_EQ(countOf(run.out, "----\n"), 2);
  const auto rows = test::screenRows(run.out);
  ASSERT_EQ(rows.size(), 25u) << run.out;
  // Indexes 0 to 22 are the screen's rows 1 to 23, so the prompt in row 24 is rows[23].
  for (int row = 0; row < 23; ++row) EXPECT_EQ(rows[row], "") << "frame area row " << row + 1;
  EXPECT_EQ(rows[23], "ПМ>    Пультовая машина Велзор-Т :1.31" + std::string(30, ' ') + "Кто там?");
  EXPECT_EQ(rows[24], "");
  EXPECT_TRUE(run.out.ends_with("----\nbells 0\n"));
}

TEST(ScriptMode, TypedKeysReachTheConsole) {
  const ProgramRun run = runScript("abc{Backspace}{screen}");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto rows = test::screenRows(run.out);
  ASSERT_EQ(rows.size(), 25u) << run.out;
  // "ПМ> ab" fills 6 cells and 62 blanks follow, so the right-hand text starts after 68 cells, as
  // in the untouched row above (38 + 30).
  EXPECT_EQ(rows[23], "ПМ> ab" + std::string(62, ' ') + "Кто там?");  // the echo is as typed, c erased
}

// Two separate processes are compared byte for byte, which works because the waits pass in virtual
// time. The status and the count of dumps keep two equally empty outputs from passing.
TEST(ScriptMode, TheSameScriptGivesTheSameOutput) {
  const std::string script = "{sim run}{wait 1.5}{screen}{sim halt}{wait 0.2}{screen}{bells}";
  const ProgramRun first = runScript(script);
  const ProgramRun second = runScript(script);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(countOf(first.out, "----\n"), 2);
}

// The options go into a shell command unescaped, so a case with characters special to the shell
// brings its own quotes. The error is compared with all of standard error, its line end included.
struct FailureCase {
  std::string script;
  std::string options;
  std::string error;
};

// Each script begins with {screen}, so an empty output proves that the check of the whole script
// and of the options comes before the first step.
TEST(ScriptMode, MalformedScriptsAndBadOptionsStopBeforeAnythingRuns) {
  const FailureCase cases[] = {
      {"{screen}\nab{Entr}", "", "script:2: unknown token {Entr}\n"},
      {"{screen}{wait x}", "", "script:1: bad number \"x\" in {wait} (seconds, e.g. 0.5)\n"},
      {"{screen}{sim halt}", "--link=zero", "script:1: {sim} needs --link=sim\n"},
      {"{screen}", "--link=nothing", "velzor: --link=nothing: unknown link \"nothing\" (sim, zero, ones, ppdev[:DEVICE], ioport[:ADDRESS])\n"},
      {"{screen}", "--drive=E", "velzor: --drive=E: expected X=DIRECTORY with a drive letter A-Z (see --help)\n"},
      {"{screen}", "--link=ioport:0x3F8",
       "velzor: --link=ioport:0x3F8: base 0x3F8 is no parallel port's: the link takes 0x278, 0x378, 0x3BC or a PCI "
       "card's base from 0x1000 up\n"},
      // Overlong UTF-8 would type "/" without its key; every byte that acts on a terminal is shown escaped.
      {"{screen}\nab\xC0\xAF", "", "script:2: \"\\xC0\\xAF\" is no UTF-8 character\n"},
      {"{screen}{a\x1B]0;x\x07}", "", "script:1: unknown token {a\\x1B]0;x\\x07}\n"},
      {"{screen}", "'--x\x1B[2J'", "velzor: --x\\x1B[2J: unknown option (see --help)\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runScript(c.script, c.options);
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_EQ(run.err, c.error) << c.script;
    EXPECT_EQ(run.out, "") << c.script;
  }
}

TEST(ScriptMode, AScriptThatCannotBeReadStopsWithStatusTwo) {
  // The two names fail at different points: the first cannot be opened, while Linux opens a
  // directory for reading and refuses only the read.
  for (const char* name : {"/nonexistent/script", "/tmp"}) {
    const std::string command = std::string(VELZOR_BINARY) + " --script=" + name + " >/dev/null 2>&1";
    // std::system returns a wait status, not the exit code. WEXITSTATUS means something only after
    // WIFEXITED has held, hence the ASSERT before it.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << name;
    EXPECT_EQ(WEXITSTATUS(status), 2) << name;
  }
}

TEST(ScriptMode, AnExpectWaitsForItsTextOrEndsTheRunWithStatusThree) {
  const struct {
    std::string script;
    int status;
    // Counts the dumps of {screen} and of an unmet {expect} alike. The last case has 2: the
    // {screen} before the {expect} and the one the failure prints; the {screen} after it is not
    // reached.
    int dumps;
    std::string error;
  } cases[] = {
      {"{expect ПМ> 1}{screen}", 0, 1, ""},
      {"ЖЖ{Enter}{expect Такой директивы нету 1}{screen}", 0, 1, ""},
      {"{screen}\n{expect НЕТ ТАКОГО 1}{screen}", 3, 2, "script:2: \"НЕТ ТАКОГО\" is not on the screen after 1 s\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runScript(c.script);
    EXPECT_EQ(run.status, c.status) << c.script;
    EXPECT_EQ(run.err, c.error) << c.script;
    EXPECT_EQ(countOf(run.out, "----\n"), c.dumps) << c.script;  // a text not met shows the screen it was not on
  }
}

// Setup and arguments carry all the redirections here, since runWith adds none but that of
// standard error. A case may leave the file "script" unused and read another input.
struct StreamCase {
  std::string setup;
  std::string arguments;
  int status;
  std::string error;
};

// Trouble with the input gives status 2, trouble with the output status 1. The piped case is one
// byte over the limit of 16777216. /dev/full refuses every write, and `<&-` and `>&-` start the
// program with that stream closed.
TEST(ScriptMode, LongScriptsAndBrokenStreamsEndWithAMessage) {
  const std::string tooLong = "longer than 16 MB (16777216 bytes), the most a script may hold\n";
  const StreamCase cases[] = {
      {"", "--script=/dev/zero >out", 2, "velzor: --script=/dev/zero: " + tooLong},
      {"truncate -s 17M big && ", "--script=big >out", 2, "velzor: --script=big: " + tooLong},
      {"head -c 16777217 /dev/zero | ", "--script=- >out", 2, "velzor: --script=-: standard input " + tooLong},
      {"", "--script=- <&- >out", 2, "velzor: --script=-: standard input cannot be read (Bad file descriptor)\n"},
      {"", "--script=script >/dev/full", 1, "velzor: the script's output cannot be written (No space left on device)\n"},
      {"", "--script=script >&-", 1, "velzor: the script's output cannot be written (Bad file descriptor)\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runWith("{screen}", c.arguments, c.setup);
    EXPECT_EQ(run.status, c.status) << c.setup << c.arguments;
    EXPECT_EQ(run.err, c.error) << c.setup << c.arguments;
    EXPECT_EQ(run.out, "") << c.setup << c.arguments;
  }
}

TEST(ScriptMode, AScriptOfTheLongestSizeRuns) {
  std::string script = "{screen}\n";
  // The "#" must come first on its line to make the filler a comment instead of keys. The first
  // line takes 9 bytes and the last line end 1, so the filler is the limit less 10, and the script
  // is exactly as long as allowed.
  script += std::string(kLongestScriptBytes - script.size() - 1, '#') + "\n";
  ASSERT_EQ(script.size(), kLongestScriptBytes);
  const ProgramRun run = runScript(script, "--link=zero");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(countOf(run.out, "----\n"), 1);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // it reserves more address space than any small limit
#elif defined(__has_feature)
// Clang answers through __has_feature, where GCC defines __SANITIZE_ADDRESS__.
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(ScriptMode, MemoryTheHostRefusesEndsTheRunWithStatusFour) {
  if (kAddressSanitizer) GTEST_SKIP() << "address space limits do not apply under AddressSanitizer";
  // The least address space (in steps of 4 MB) in which a short script runs ...
  int limitKb = 4096;
  for (; limitKb < 512 * 1024; limitKb += 4096) {
    // `ulimit -v` counts in KB and binds the shell and the program it starts. Too small a limit
    // gives a status other than 0, and the loop tries the next one.
    if (runWith("{screen}", "--script=script --link=zero >out", "ulimit -v " + std::to_string(limitKb) + " && ").status == 0) break;
  }
  // ... holds no script of 15 MB more.
  std::string script = "{screen}\n";
  // 15 MB stays under the 16 MB a script may hold, so the check of the length does not end the run
  // first with status 2. It is also far more than the 4 MB step by which the limit found can
  // exceed the real need.
  script += std::string(15 << 20, '#') + "\n";
  const ProgramRun run = runWith(script, "--script=script --link=zero >out", "ulimit -v " + std::to_string(limitKb) + " && ");
  EXPECT_EQ(run.status, 4) << limitKb;
  EXPECT_EQ(run.err, "velzor: out of memory\n");
}

// Unlike a malformed script, this one fails while running: the first dump is already out, the
// second never comes. The message joins the script's line, the command and the simulator's own
// text, which begins with "sim:" itself.
TEST(ScriptMode, AFailedSimulatorCommandStopsTheRun) {
  const ProgramRun run = runScript("{screen}\n{sim no-such-command}{screen}");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(countOf(run.out, "----\n"), 1);
  EXPECT_EQ(run.err, "script:2: sim no-such-command: sim: unknown command: no-such-command\n");
}

TEST(ScriptMode, TheFixedLinksRunTheConsoleToo) {
  for (const char* link : {"--link=zero", "--link=ones"}) {
    // {sim} is refused without --link=sim, so the script for these links keeps to {screen}.
    const ProgramRun run = runScript("{screen}", link);
    EXPECT_EQ(run.status, 0) << link << run.err;
    EXPECT_EQ(countOf(run.out, "----\n"), 1) << link;
  }
}

// The script is empty and the output is compared whole, so each option must print its text and
// nothing else.
TEST(ScriptMode, VersionAndHelp) {
  EXPECT_EQ(runScript("", "--version").out, "velzor 1.31\n");
  EXPECT_EQ(runScript("", "--help").out, usageText());
}

}  // namespace
}  // namespace velzor
