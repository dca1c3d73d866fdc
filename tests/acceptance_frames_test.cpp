// Frames as an operator sees them on the simulator: a register set at the machine shows where
// docs/frames.md puts its field, in every number format.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"

namespace velzor::test {
namespace {

struct FieldCase {
  const char* setUp;    // {sim ...} commands
  const char* keys;     // what the operator types
  int row, column;      // where docs/frames.md puts the field
  const char* shown;
};

TEST(AcceptanceFrames, RegistersSetAtTheMachineShowInTheirFields) {
  const FieldCase cases[] = {
      // Frame 0, РК (0x53-0x50, 32 bits) at row 10, column 4, in octal, hexadecimal and the third format.
      {"{sim reg 0x53 0 0xFF}", "К 0{Enter}", 10, 4, "17 360 000 0000"},
      {"{sim reg 0x53 0 0xFF}", "ДФ16{Enter}К 0{Enter}", 10, 4, " F F0 00 000"},
      {"{sim reg 0x53 0 0xFF}", "КФ8{Enter}К 0{Enter}", 10, 4, "17 360.000.0000"},
      // Frame 5, internal interrupts of numbers (0x20) at row 4.
      {"{sim reg 0x20 0 0x80}", "К 5{Enter}", 4, 7, "1  0"},
      {"{sim reg 0x20 0 0x40}", "К 5{Enter}", 4, 7, "0  1"},
      // Frame 5, the processors' word: the high halves of 0x2B-0x20 continue it from ОП (row 14) to СК (row 18).
      {"{sim reg 0x2B 0 0x80}", "К 5{Enter}", 14, 13, "10 00"},
      {"{sim reg 0x21 0 0x80}", "К 5{Enter}", 18, 14, "1  0"},
      {"{sim reg 0x20 0 0x10}", "К 5{Enter}", 18, 32, "0  1"},
      // Frame 0's compare stops, as the machine shows them while they are on: ВАК at row 4,
      // column 3; ВАЧ and ЗП at row 16, columns 3 and 21.
      {"", "ВАК{Enter}К 0{Enter}", 4, 3, "1"},
      {"", "ВАК{Enter}ИАК{Enter}К 0{Enter}", 4, 3, "0"},
      {"", "ВАЧ{Enter}К 0{Enter}", 16, 3, "1  0 000 000 000  0"},
      {"", "ВАЗ{Enter}К 0{Enter}", 16, 3, "1  0 000 000 000  1"},
      {"", "ВАЗ{Enter}ИАЗ{Enter}К 0{Enter}", 16, 3, "0  0 000 000 000  0"},
      {"", "ВАК{Enter}К 9{Enter}", 2, 4, "1"},
  };
  for (const FieldCase& c : cases) {
    const ProgramRun run = runVelzor(std::string(c.setUp) + c.keys + "{screen}", {});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = screenRows(run.out);
    ASSERT_EQ(rows.size(), 25u) << c.keys;
    // The expected texts are digits, blanks and points: one byte a cell.
    EXPECT_EQ(utf8Cells(rows[c.row - 1], c.column, static_cast<int>(std::string(c.shown).size())), c.shown)
        << c.setUp << c.keys << "\n" << rows[c.row - 1];
  }
}

// К n В1 shows every register field with all its bits set, for that one display only.
TEST(AcceptanceFrames, AllOnesShowOnceThenLiveValues) {
  const ProgramRun run = runVelzor("К 13 В1{Enter}{screen}К 13{Enter}{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto ones = screenRows(run.out, 0);
  const auto live = screenRows(run.out, 1);
  ASSERT_EQ(ones.size(), 25u);
  ASSERT_EQ(live.size(), 25u);
  EXPECT_EQ(utf8Cells(ones[4], 7, 29), "1 777 777 777 777 777 777 777") << ones[4];
  EXPECT_EQ(utf8Cells(live[4], 7, 29), "0 000 000 000 000 000 000 000") << live[4];
}

// A number above the frame numbers shows no frame, and Home then shows the same again: never a
// frame made of the number's low bits (65541 is 5 in 16 bits).
TEST(AcceptanceFrames, ANumberBeyondTheFramesIsNoFrameForКOrHome) {
  const ProgramRun run = runVelzor("К 65541{Enter}{screen}К 7{Enter}{Home}{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (int screen : {0, 1}) {
    const auto rows = screenRows(run.out, screen);
    ASSERT_EQ(rows.size(), 25u) << run.out;
    EXPECT_EQ(utf8Cells(rows[11], 31, 23), "Кадpы pешают все! 32767") << screen << ": " << rows[11];
    EXPECT_EQ(rows[22], "") << screen << ": no frame number, no frame";
  }
}

// Whole rows as the fixed links show them: every register 0 or every register 0xFF.
TEST(AcceptanceFrames, RowsOnTheFixedLinks) {
  struct RowCase {
    const char* link;
    const char* keys;
    int row;
    const char* shown;  // the row without its trailing blanks
  };
  const RowCase cases[] = {
      {"--link=ones", "К 5{Enter}", 14, "ШИНЫ,    ОП 11 11 11 11 11 11 11 11  ПОС2  1  1  1  1  1"},
      {"--link=ones", "К 5{Enter}", 15, "РЕГИСТРЫ  А 1  1  1  1  1  1  1  1                 У-К А Н А Л Ы"},
      {"--link=ones", "К 5{Enter}", 18, "ЦЕССОРОВ.СК  1  1  1  1  1  1  1  1             1  777 777"},
      {"--link=zero", "К 5 В1{Enter}", 17, "НИХ ПРО-  Г 1  1  1  1  1  1  1  1      РЕГИСТРЫ                   000 000"},
      {"--link=zero", "К 21{Enter}", 19, "   0   УСК 00 00 00  000000   00 000 000     00  0  0    00      00     00"},
      {"--link=zero", "К 23{Enter}", 23, "   6    СС 00 00 00 00 00 00 00 00           00  0  0       0    0    00 00  К23"},
  };
  for (const RowCase& c : cases) {
    const ProgramRun run = runVelzor(std::string(c.keys) + "{screen}", {c.link});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = screenRows(run.out);
    ASSERT_EQ(rows.size(), 25u) << c.keys;
    EXPECT_EQ(rows[c.row - 1], c.shown) << c.link << " " << c.keys << " row " << c.row;
  }
}

// A format change redraws the frame in place: every label stays where it was.
TEST(AcceptanceFrames, FormatsKeepTheLayout) {
  const ProgramRun run = runVelzor("К 0{Enter}{screen}ДФ16{Enter}{screen}КФ8{Enter}{screen}", {});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto octal = screenRows(run.out, 0);
  ASSERT_EQ(octal.size(), 25u);
  for (int dump : {1, 2}) {
    const auto other = screenRows(run.out, dump);
    ASSERT_EQ(other.size(), 25u);
    for (int row : {2, 3, 5, 7, 9, 11}) {  // label rows of frame 0
      EXPECT_EQ(other[row - 1], octal[row - 1]) << "format " << dump << " row " << row;
    }
  }
}

}  // namespace
}  // namespace velzor::test
