// What the console says outside the PC's 80 x 25 screen, on an operator's terminal: Shift+F11
// writes the screen, as {screen} and {attrs} print it, to velzor-YYYYMMDD-HHMMSS.txt, says so
// and logs it; while Т's list runs, the test that runs is shown beside the layout.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/video_memory.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_velzor.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/terminal_model.h"

namespace velzor::test {
namespace {

constexpr int kColumns = 82;
constexpr int kRows = 27;
// Shift+F11 as xterm sends it.
constexpr std::string_view kShiftF11 = "\x1b[23;2~";

// The console in directory, on the simulator with its images on drive E:.
void startIn(PseudoTerminal& terminal, const std::filesystem::path& directory, const std::string& options = "") {
  terminal.run("xterm-256color", {"/bin/sh", "-c",
                                  "cd '" + directory.string() + "' && exec '" + VELZOR_BINARY +
                                      "' --link=sim --drive=E=" + VELZOR_IMAGES + " " + options});
  ASSERT_TRUE(terminal.awaitOutput("ПМ>")) << terminal.output();
}

// A row as a terminal of columns x rows shows it, from column on.
std::string terminalRow(const PseudoTerminal& terminal, int row, int column = 0, int columns = kColumns,
                        int rows = kRows) {
  TerminalModel model(columns, rows, true, false);
  model.feed(terminal.output());
  std::string text;
  for (char32_t c : model.rowText(row).substr(static_cast<std::size_t>(column))) appendUtf8(text, c);
  return text;
}

// Row 26 as the terminal shows it.
std::string rowBelowTheScreen(const PseudoTerminal& terminal) { return terminalRow(terminal, kScreenRows); }

// The capture files in directory, within ten seconds of the first.
std::vector<std::filesystem::path> awaitCaptures(const std::filesystem::path& directory, PseudoTerminal& terminal) {
  const std::regex name("velzor-\\d{8}-\\d{6}\\.txt");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::filesystem::path> found;
  while (found.empty() && std::chrono::steady_clock::now() < end) {
    terminal.drain(20);
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
  }
  return found;
}

TEST(AcceptanceCapture, TheFileHoldsTheScreenAsScreenAndAttrsPrintIt) {
  TemporaryDirectory directory("velzor-capture");
  const std::string log = (directory.path / "session.log").string();
  {
    PseudoTerminal terminal(kColumns, kRows);
    startIn(terminal, directory.path, "--log=" + log);
    // The standing machine is reported before the keys, here as in the script, so that the
    // Enter clears that report on both.
    ASSERT_TRUE(terminal.awaitOutput("Причина"));
    terminal.type("к 5\r");
    ASSERT_TRUE(terminal.awaitOutput("К5"));
    terminal.type(kShiftF11);
    const auto captures = awaitCaptures(directory.path, terminal);
    ASSERT_EQ(captures.size(), 1u);
    const ProgramRun script = runVelzor("{wait 0.5}к 5{Enter}{screen}{attrs}", {"--link=sim"});
    ASSERT_EQ(script.status, 0) << script.err;
    EXPECT_EQ(readWholeFile(captures[0].string()), script.out) << "the 25 rows and their attributes, UTF-8";
    const std::string note = "снимок: " + captures[0].filename().string();
    ASSERT_TRUE(terminal.awaitOutput(note)) << "said outside the 80 x 25 screen";
    terminal.drain(200);
    EXPECT_NE(rowBelowTheScreen(terminal).find(note), std::string::npos) << rowBelowTheScreen(terminal);
    terminal.type("кнц\r");
    EXPECT_TRUE(WIFEXITED(terminal.awaitExit()));
    EXPECT_NE(readWholeFile(log).find(" capture " + note + "\n"), std::string::npos) << readWholeFile(log);
  }
}

TEST(AcceptanceTestListMark, TheRunningTestIsShownBesideTheLayoutUntilTheListEnds) {
  TemporaryDirectory directory("velzor-mark");
  PseudoTerminal terminal(kColumns, kRows);
  startIn(terminal, directory.path);
  terminal.type("т ЧАС\r");  // a list with a name makes one pass, then the run ends
  ASSERT_TRUE(terminal.awaitOutput("Т: 7=ЧАС")) << terminal.output();
  ASSERT_TRUE(terminal.awaitOutput("Есть"));
  terminal.drain(300);
  EXPECT_EQ(rowBelowTheScreen(terminal).rfind("ЛАТ  F12", 0), 0u) << "the mark is gone with the list: "
                                                                  << rowBelowTheScreen(terminal);
  terminal.type("т 3-4\r");
  ASSERT_TRUE(terminal.awaitOutput("Т: 3=ОП"));
  ASSERT_TRUE(terminal.awaitOutput("Т: 4=АУ")) << "the mark follows the list";
  terminal.drain(100);
  EXPECT_EQ(rowBelowTheScreen(terminal).rfind("ЛАТ  Т: ", 0), 0u) << rowBelowTheScreen(terminal);
}

TEST(AcceptanceTestListMark, OnATerminalOf25RowsTheMarkStandsRightOfTheScreenUnderTheLayout) {
  constexpr int kWide = 96;
  TemporaryDirectory directory("velzor-mark-wide");
  PseudoTerminal terminal(kWide, kScreenRows);
  startIn(terminal, directory.path);
  terminal.type("т 3-4\r");
  ASSERT_TRUE(terminal.awaitOutput("Т: 4=АУ")) << terminal.output();
  terminal.type("к 5\r");  // a frame drawn again over the whole screen
  ASSERT_TRUE(terminal.awaitOutput("К5"));
  terminal.drain(300);
  const auto right = [&](int row) { return terminalRow(terminal, row, kScreenColumns, kWide, kScreenRows); };
  EXPECT_EQ(right(0).rfind(" ЛАТ", 0), 0u) << right(0);
  EXPECT_EQ(right(1).rfind(" Т: ", 0), 0u) << "the frame's drawing clears no note: " << right(1);
}

}  // namespace
}  // namespace velzor::test
