// Lasting recall: the lines finished at one console are brought back with Up at the next, kept
// whole when two consoles finish lines at once and when a console is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/linux/history_file.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_velzor.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_model.h"

namespace velzor::test {
namespace {

// Checks the history at two levels. The console tests run real consoles on pseudo terminals, with
// XDG_STATE_HOME pointing into a temporary directory, and look at the file those processes write;
// the HistoryFile tests call append and load directly. A console works through its keys in its own
// time, so its results are polled for with a deadline. Some tests first put a line in the file
// through HistoryFile, standing for an earlier run.
std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // A file that cannot be opened gives no lines, so polling may begin before the console has made
  // it. A last line without its line feed is returned too.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The file's lines once it holds count of them, within ten seconds.
std::vector<std::string> awaitLines(const std::string& path, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> lines = linesOf(path);
  // At the deadline the lines found so far are returned, so the caller's own check fails and shows
  // them. More than count may come back as well.
  while (lines.size() < count && std::chrono::steady_clock::now() < end) {
    usleep(20'000);
    lines = linesOf(path);
  }
  return lines;
}

// Up as xterm sends it in the keypad mode the console turns on.
constexpr std::string_view kUp = "\x1bOA";

// The beginning of a row of the terminal once it is text, within ten seconds; else as it is then.
std::u32string awaitRowBeginning(PseudoTerminal& terminal, int row, const std::u32string& text) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // A fresh model takes the whole output on each turn: a row is the sum of everything drawn so
    // far, and feeding one model repeatedly would apply the same output twice.
    TerminalModel model(82, 27, true, false);
    model.feed(terminal.output());
    // The comparison is by characters, not bytes, and stops at the length of text: for "ПМ> инф 1"
    // it takes nine, and whatever follows on the row does not matter.
    const std::u32string shown = model.rowText(row).substr(0, text.size());
    if (shown == text || std::chrono::steady_clock::now() >= end) return shown;
    terminal.drain(20);
  }
}

// One state directory shared by the consoles of a test. The tests declare it before their
// terminals, so it is destroyed after them; state stands before file because file is built from
// its path.
struct Consoles {
  TemporaryDirectory state{"velzor-history"};
  std::string file = (state.path / "velzor" / "history").string();

  void start(PseudoTerminal& terminal) {
    // Must come before run, as the child gets its environment when it starts.
    terminal.setEnvironment("XDG_STATE_HOME", state.path.string());
    terminal.run("xterm-256color", {VELZOR_BINARY, "--link=zero"});
    ASSERT_TRUE(terminal.awaitOutput("ПМ>")) << terminal.output();
  }
};

TEST(AcceptanceHistory, TwoConsolesAtOnceKeepEachOthersLinesWhole) {
  Consoles consoles;
  PseudoTerminal a;
  PseudoTerminal b;
  consoles.start(a);
  consoles.start(b);
  std::vector<std::string> typedA;
  std::vector<std::string> typedB;
  // Neither console is waited for between lines, so both are finishing lines over the same stretch
  // of time and their writes can meet in the file.
  for (int n = 0; n < 25; ++n) {
    typedA.push_back("инф a" + std::to_string(n));
    typedB.push_back("инф b" + std::to_string(n));
    a.type(typedA.back() + "\r");
    b.type(typedB.back() + "\r");
    a.drain(5);
    b.drain(5);
  }
  const std::vector<std::string> kept = awaitLines(consoles.file, 50);
  ASSERT_EQ(kept.size(), 50u);
  std::vector<std::string> keptA;
  std::vector<std::string> keptB;
  // " a" is found in "инф a7" but not in "инф b7". A joined or broken line lands in one of the
  // lists and spoils its comparison.
  for (const std::string& line : kept) (line.find(" a") != std::string::npos ? keptA : keptB).push_back(line);
  EXPECT_EQ(keptA, typedA) << "every line of the first console, whole and in its order";
  EXPECT_EQ(keptB, typedB);

  PseudoTerminal third;
  consoles.start(third);
  third.type(kUp);
  // Either console may have written last, so the text comes from the file: the last three bytes
  // are "a24" or "b24", all ASCII, so no UTF-8 letter is cut in two.
  EXPECT_TRUE(third.awaitOutput(kept.back().substr(kept.back().size() - 3))) << "Up brings back the newest line";
}

TEST(AcceptanceHistory, AKilledConsoleLeavesTheLinesItFinished) {
  Consoles consoles;
  std::vector<std::string> typed;
  {
    PseudoTerminal killed;
    consoles.start(killed);
    for (int n = 0; n < 30; ++n) {
      typed.push_back("инф " + std::to_string(n));
      killed.type(typed.back() + "\r");
    }
    killed.type("инф half-typed");
    // The kill must wait for all 30 lines, since keys typed but not yet read by the console would
    // be lost with it.
    ASSERT_EQ(awaitLines(consoles.file, 30).size(), 30u);
    // SIGKILL cannot be caught, so nothing can be saved on the way out: the lines found afterwards
    // were written while the console ran.
    kill(killed.child(), SIGKILL);
    killed.awaitExit();
  }
  EXPECT_EQ(linesOf(consoles.file), typed) << "the finished lines, and not the one being typed";
  struct stat status {};
  ASSERT_EQ(stat(consoles.file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the user's alone";

  PseudoTerminal next;
  consoles.start(next);
  // The lines run from 0 to 29, so the first Up gives 29 and the second 28.
  next.type(std::string(kUp) + std::string(kUp));
  EXPECT_TRUE(next.awaitOutput("28")) << "Up, Up: the line before the last";
  next.type("\r");
  const std::vector<std::string> after = awaitLines(consoles.file, 31);
  ASSERT_EQ(after.size(), 31u);
  EXPECT_EQ(after.back(), "инф 28") << "the recalled line, finished again";
}

TEST(AcceptanceHistory, NoHistoryKeepsNoneAndScriptsReadNone) {
  Consoles consoles;
  {
    PseudoTerminal terminal;
    terminal.setEnvironment("XDG_STATE_HOME", consoles.state.path.string());
    terminal.run("xterm-256color", {VELZOR_BINARY, "--link=zero", "--no-history"});
    ASSERT_TRUE(terminal.awaitOutput("ПМ>"));
    terminal.type("инф 1\rкнц\r");
    EXPECT_TRUE(WIFEXITED(terminal.awaitExit()));
  }
  // Looked for only after the console has exited, when it can no longer write the file.
  EXPECT_FALSE(std::filesystem::exists(consoles.file));
  // Gives the script a line it could wrongly recall.
  HistoryFile(consoles.file).append(cp866FromHostText("К 5"));
  const std::string script = "{Up}{Enter}{screen}";
  setenv("XDG_STATE_HOME", consoles.state.path.c_str(), 1);
  const ProgramRun run = runVelzor(script, {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(screenRows(run.out).size(), 25u);
  EXPECT_EQ(screenRows(run.out)[23].find("К 5"), std::string::npos) << "a script recalls nothing it did not type";
  setenv("XDG_STATE_HOME", (consoles.state.path / "none").c_str(), 1);
  // With no history file to read, the same script must print exactly the same, so the kept line
  // had no effect at all.
  EXPECT_EQ(run.out, runVelzor(script, {"--link=zero"}).out);
}

TEST(AcceptanceHistory, TheLinesOfTheStartUpFileAreNotKept) {
  Consoles consoles;
  std::ofstream(consoles.state.path / "start.init") << "инф 1{Enter}";
  PseudoTerminal terminal;
  terminal.setEnvironment("XDG_STATE_HOME", consoles.state.path.string());
  terminal.run("xterm-256color",
               {VELZOR_BINARY, "--link=zero", "--init=" + (consoles.state.path / "start.init").string()});
  // The message answers the start-up file's line, so that line is finished before the next one is
  // typed.
  ASSERT_TRUE(terminal.awaitOutput("Такой директивы"));
  terminal.type("инф 2\r");
  // Had the start-up line been kept it would stand first in the file, and the comparison would
  // fail.
  EXPECT_EQ(awaitLines(consoles.file, 1), std::vector<std::string>{"инф 2"}) << "typed at every start, kept never";
  terminal.type(std::string(kUp) + std::string(kUp));
  // Read from the modelled screen, because the start-up line was already drawn once and finding it
  // in the raw output would prove nothing.
  EXPECT_EQ(awaitRowBeginning(terminal, 23, U"ПМ> инф 1"), U"ПМ> инф 1") << "this run's recall has it";
}

// Its replay has no earlier runs to recall from, so a recording console recalls none either.
TEST(AcceptanceHistory, ARecordingConsoleRecallsOnlyItsOwnLinesAndKeepsThem) {
  Consoles consoles;
  HistoryFile(consoles.file).append(cp866FromHostText("К 5"));
  PseudoTerminal terminal;
  terminal.setEnvironment("XDG_STATE_HOME", consoles.state.path.string());
  terminal.run("xterm-256color",
               {VELZOR_BINARY, "--link=zero", "--record=" + (consoles.state.path / "session.txt").string()});
  ASSERT_TRUE(terminal.awaitOutput("ПМ>")) << terminal.output();
  terminal.type("инф 3\rинф 4\r");
  // The Ups give "инф 4", then "инф 3", then "инф 3" again. If the earlier run's line could be
  // recalled, the third would bring "К 5" and Enter would add that instead.
  terminal.type(std::string(kUp) + std::string(kUp) + std::string(kUp) + "\r");
  EXPECT_EQ(awaitLines(consoles.file, 4), (std::vector<std::string>{"К 5", "инф 3", "инф 4", "инф 3"}))
      << "Up three times stays at this run's oldest line; the lines are kept as ever";
}

TEST(HistoryFile, KeepsTheLast500WholeLinesOfTheUsersOwn) {
  TemporaryDirectory directory("velzor-history-file");
  // Neither "deep" nor "velzor" exists yet, so the first append has to make the directories.
  const std::string path = (directory.path / "deep" / "velzor" / "history").string();
  HistoryFile history(path);
  // append and load deal in CP866 while the file holds UTF-8, so expected lines are converted
  // before they are compared with load.
  const auto k = [](int n) { return cp866FromHostText("К " + std::to_string(n)); };
  for (int n = 0; n < 520; ++n) history.append(k(n));
  std::vector<std::string> kept = history.load();
  ASSERT_EQ(kept.size(), 500u);
  // Of 0 to 519 the oldest 20 are gone, leaving 20 to 519, which is 500 lines.
  EXPECT_EQ(kept.front(), k(20));
  EXPECT_EQ(kept.back(), k(519));
  // The file itself is cut to the limit, not just what load returns.
  EXPECT_EQ(linesOf(path).size(), 500u);
  EXPECT_EQ(linesOf(path).back(), "К 519") << "the file is UTF-8";
  history.append(k(5) + "\x01");
  EXPECT_EQ(history.load().back(), k(519)) << "a control character would not read back: the line is not kept";
  std::ofstream(path, std::ios::app) << "К 6";  // a line a crash cut short, without its line feed
  EXPECT_EQ(history.load().back(), k(519));
  history.append(k(7));
  kept = history.load();
  EXPECT_EQ(kept.back(), k(7));
  EXPECT_EQ(kept[kept.size() - 2], k(519)) << "the cut line is dropped, not joined";
}

// A history that is a symbolic link (to a file kept with the user's other settings) stays one:
// the lines go to the file it leads to.
TEST(HistoryFile, ALinkedHistoryStaysALink) {
  TemporaryDirectory directory("velzor-history-file");
  std::filesystem::create_directories(directory.path / "kept");
  std::filesystem::create_directories(directory.path / "velzor");
  const std::filesystem::path target = directory.path / "kept" / "velzor-history";
  const std::filesystem::path link = directory.path / "velzor" / "history";
  std::ofstream(target) << "К 1\n";
  // A relative target is resolved from the link's own directory, so it leads from "velzor" up and
  // into "kept".
  std::filesystem::create_symlink("../kept/velzor-history", link);
  HistoryFile history(link.string());
  history.append(cp866FromHostText("К 2"));
  // Replacing the file by renaming a new one onto the link's path would leave a plain file here
  // and the target with only its first line.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(linesOf(target.string()), (std::vector<std::string>{"К 1", "К 2"}));
  EXPECT_EQ(HistoryFile(link.string()).load().size(), 2u);
}

}  // namespace
}  // namespace velzor::test
