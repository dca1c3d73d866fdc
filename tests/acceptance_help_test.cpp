// Help on the screen (Shift+F1): the directives with their arguments and the keys, from the
// DirectiveTable's help column; docs/directives.md and the manual page repeat the same lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/help_screen.h"
#include "core/line_editor.h"
#include "platform/cp866.h"
#include "tests/support/counting_port.h"
#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_platform.h"

namespace velzor::test {
namespace {

// Checks the help from both sides: what its lines say, and how the console behaves while they are
// shown. The text tests take the directive table of a TestConsole, two of them comparing it with
// documents under VELZOR_SOURCE_DIR, so the source tree must be there at run time. The behaviour
// tests run key scripts through runVelzor and cut the output into screens; one instead drives
// lineEditor in this process, where port accesses and video bytes can be checked.
std::string sourceFile(const std::string& path) { return readWholeFile(std::string(VELZOR_SOURCE_DIR) + "/" + path); }

// The lines of the first fenced block after the heading.
std::vector<std::string> blockAfter(const std::string& text, const std::string& heading) {
  // Without the heading, find gives npos and substr throws, so a renamed heading fails the test
  // instead of yielding an empty block.
  std::istringstream in(text.substr(text.find(heading)));
  std::vector<std::string> lines;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // Only a line of exactly three backticks is a fence. An opening fence with a language word
    // would be passed over and its closing fence taken as the start.
    if (line == "```") {
      if (inside) break;
      inside = true;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(HelpScreen, DocsDirectivesHasTheHelpLinesOfTheTable) {
  TestConsole t;
  EXPECT_EQ(blockAfter(sourceFile("docs/directives.md"), "## Help on the screen"), helpLines(t.console.upper.directives));
}

TEST(HelpScreen, TheManualPageHasEveryDirectivesHelp) {
  const std::string page = sourceFile("packaging/velzor.1.scd");
  TestConsole t;
  for (const DirectiveRow& row : t.console.upper.directives) {
    const std::string name = cellGlyphsUtf8(reinterpret_cast<const char*>(row.name.data()));
    const std::string arguments = row.help.arguments.empty() ? "-" : std::string(row.help.arguments);
    // The three parts must stand on consecutive lines, and the last line feed ties the description
    // to its line's end: extra words there on the page fail the test.
    const std::string entry = "*" + name + "*\n:[ " + arguments + "\n:[ " + std::string(row.help.what) + "\n";
    EXPECT_NE(page.find(entry), std::string::npos) << entry;
  }
}

TEST(HelpScreen, EveryDirectiveHasItsHelpOnOneRow) {
  TestConsole t;
  for (const DirectiveRow& row : t.console.upper.directives) {
    EXPECT_FALSE(row.help.what.empty()) << row.name.data();
  }
  for (const std::string& line : helpLines(t.console.upper.directives)) {
    // CP866 has one byte a character, so the size is the width in screen cells; in UTF-8 a
    // Cyrillic letter would count twice.
    EXPECT_LE(cp866FromHostText(line).size(), 80u) << line;
  }
}

// The rows of each {screen} of a script's output.
std::vector<std::vector<std::string>> screens(const std::string& out) {
  std::vector<std::vector<std::string>> all;
  // The first number with no rows ends the list, so the script need not say how many screens it
  // took.
  for (int n = 0;; ++n) {
    std::vector<std::string> rows = screenRows(out, n);
    if (rows.empty()) return all;
    all.push_back(rows);
  }
}

bool showsRowBeginning(const std::vector<std::string>& rows, const std::string& beginning) {
  for (const std::string& row : rows) {
    if (row.rfind(beginning, 0) == 0) return true;
  }
  return false;
}

TEST(HelpScreen, ShowsTheDirectivesOverTheFrameAndPutsTheFrameBack) {
  // Screen 0 is the bare frame, 1 to 4 the help's pages, 5 one PgDn too many, 6 the PgUp, and 7
  // what is left after x closes the help.
  const ProgramRun run = runVelzor(
      "к 5{Enter}{screen}{ShiftF1}{screen}{PgDn}{screen}{PgDn}{screen}{PgDn}{screen}{PgDn}{screen}{PgUp}{screen}"
      "x{screen}",
      {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto shown = screens(run.out);
  ASSERT_EQ(shown.size(), 8u);
  const auto& frame = shown[0];
  for (std::size_t page = 1; page <= 6; ++page) {
    EXPECT_EQ(shown[page][0], frame[0]) << "row 1 stays";
    EXPECT_EQ(shown[page][23], frame[23]) << "the status rows stay";
    EXPECT_EQ(shown[page][24], frame[24]);
  }
  EXPECT_EQ(shown[1][1].rfind(" Справка, стр. 1 из 4", 0), 0u) << shown[1][1];
  EXPECT_TRUE(showsRowBeginning(shown[1], "АК    адрес"));
  EXPECT_TRUE(showsRowBeginning(shown[2], "ЗАГ   имя файла"));
  EXPECT_TRUE(showsRowBeginning(shown[3], "ПАМ   [адрес] [Л К З А Б Д]"));
  EXPECT_TRUE(showsRowBeginning(shown[4], "Shift+F1              эта справка"));
  EXPECT_EQ(shown[5], shown[4]) << "PgDn on the last page stays there";
  EXPECT_EQ(shown[6], shown[3]) << "PgUp goes back a page";
  EXPECT_EQ(shown[7], frame) << "any other key puts the frame back, and is taken for nothing else";
}

TEST(HelpScreen, NothingGoesToTheMachineAndAttributesComeBack) {
  TestConsole t;
  CountingPort counted(t.pc.port);
  ProgramConsole console(t.pc.services(counted));
  const VideoMemory before = t.pc.video;
  // BIOS key codes, scan code in the high byte: Shift+F1, PgDn twice, PgUp, Esc.
  t.pc.keyboard.type({0x5400, 0x5100, 0x5100, 0x4900, 0x011B});
  while (!t.pc.keyboard.keys.empty()) lineEditor(console);
  EXPECT_FALSE(console.help.shown);
  EXPECT_EQ(counted.accesses, 0u);
  // The whole video memory is compared, so a changed attribute fails here even where the
  // characters are right.
  EXPECT_EQ(t.pc.video.bytes, before.bytes);
  EXPECT_TRUE(t.pc.keyboard.keys.empty()) << "the help took its keys, Esc last";
}

// The clock's reading at row 25, column 69.
std::string clockCells(const std::vector<std::string>& rows) { return utf8Cells(rows[24], 68); }

TEST(HelpScreen, TheConsoleGoesOnWhileTheHelpIsShown) {
  // The halt comes a second after screen 1, so the clock has had time to move, and the 0.2 s after
  // it let the console notice the halt before screen 2. PgDn and x then show that the help still
  // has the keyboard.
  const ProgramRun run = runVelzor(
      "П{Enter}{wait 0.5}{screen}{ShiftF1}{screen}{wait 1}{sim halt}{wait 0.2}{screen}{PgDn}{screen}x{screen}{bells}",
      {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto shown = screens(run.out);
  ASSERT_EQ(shown.size(), 5u);
  const auto& opened = shown[1];
  const auto& halted = shown[2];
  EXPECT_NE(clockCells(halted), clockCells(opened)) << "the run clock goes on under the help";
  EXPECT_EQ(halted[24].rfind("Причина: ", 0), 0u) << "the halt is reported at once: " << halted[24];
  EXPECT_NE(run.out.find("bells 1"), std::string::npos) << "with its bell";
  EXPECT_EQ(halted[1], opened[1]) << "rows 2-23 stay the help's";
  EXPECT_EQ(shown[3][1].rfind(" Справка, стр. 2 из 4", 0), 0u) << "keys still go to the help: " << shown[3][1];
  EXPECT_EQ(shown[4][1], shown[0][1]) << "leaving the help shows the frame";
  EXPECT_EQ(shown[4][24], halted[24]) << "the stop report stays";
}

}  // namespace
}  // namespace velzor::test
