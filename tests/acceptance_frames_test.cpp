// Frames as an operator sees them on the simulator: a register set at the machine shows where the
// frame's documentation says it does, in every number format.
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
