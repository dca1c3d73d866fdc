// The serial terminal as an operator meets it: the program run with a script, ПУЛЬТ on a
// pseudo-terminal given with --serial, and what the terminal received read on the other side.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"

namespace velzor::test {
namespace {

TEST(AcceptanceSerialTerminal, PortNumbersAboveThreeAreRefused) {
  const ProgramRun run = runVelzor("ПУЛЬТ 5{Enter}{screen}*{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  ASSERT_EQ(rows.size(), 25u) << run.out;
  EXPECT_EQ(rows[24], "Невеpный диапазон в 1-ом паp-pе");
  EXPECT_EQ(utf8Cells(rows[23], 1, 11), "ПМ> ПУЛЬТ 5");
  EXPECT_EQ(screenRows(run.out, 1)[23], rows[23]) << "* is still the start key: no new line begins";
}

TEST(AcceptanceSerialTerminal, PultOneSendsTheStatusRowsToTheDeviceOfSerialOne) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ready());
  std::atomic<bool> ended = false;
  ProgramRun run;
  std::thread console([&] {
    run = runVelzor("пульт 1{Enter}{screen}", {"--link=zero", "--serial=1=" + pty.slavePath()});
    ended = true;
  });
  std::string arrived;
  while (!ended) arrived += pty.take();
  console.join();
  arrived += pty.take();
  ASSERT_EQ(run.status, 0) << run.err;
  // ПМ> ПУЛЬТ 1 in KOI-7 capitals at terminal line 23, the program name at column 69.
  const size_t rows = arrived.rfind("\x1bY6 ");
  ASSERT_NE(rows, std::string::npos) << arrived;
  EXPECT_EQ(arrived.substr(rows + 4, 11), "\x70\x6D> \x70\x75\x6C\x78\x74 1");
  EXPECT_EQ(arrived.substr(rows + 4 + 68, 8), "\x6B\x74\x6F \x74\x61\x6D?") << "КТО ТАМ?";
  EXPECT_EQ(arrived.substr(rows + 4 + 160), "\x1bY6$");
  EXPECT_NE(arrived.find("\x1bH"), std::string::npos) << "the frame went there too";
  const auto screen = screenRows(run.out);
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(utf8Cells(screen[23], 1, 11), "ПМ> пульт 1");
  for (int row = 0; row < 23; ++row) EXPECT_EQ(screen[row], "") << "the PC's frame area stays as it was, row " << row + 1;
}

}  // namespace
}  // namespace velzor::test
