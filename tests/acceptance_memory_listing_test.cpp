// The memory listing as an operator meets it: the program run on the simulator with a script,
// ПАМ and ТУМ typed, the screens read back.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"

namespace velzor::test {
namespace {

TEST(AcceptanceMemoryListing, RefusedAddressAndLetterGiveTheirMessages) {
  // Addresses are typed in octal: 40000000 is 2 to the power 23. The second line has a valid
  // address, so its error comes from the letter x.
  const ProgramRun run = runVelzor("пам 40000000{Enter}{screen}пам 100 x{Enter}{screen}", {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto range = screenRows(run.out, 0);
  const auto letter = screenRows(run.out, 1);
  ASSERT_EQ(range.size(), 25u) << run.out;
  ASSERT_EQ(letter.size(), 25u) << run.out;
  EXPECT_EQ(range[24], "Невеpный диапазон в 1-ом паp-pе");
  // size() counts bytes, as substr does, so the cut falls at the end of the message although its
  // Cyrillic letters take two bytes each.
  EXPECT_EQ(letter[24].substr(0, std::string("Ошибка паpаметpа").size()), "Ошибка паpаметpа");
  // No listing: the current frame, frame 0, is shown again.
  EXPECT_EQ(utf8Cells(range[22], 78), "К0");
  EXPECT_EQ(utf8Cells(letter[22], 78), "К0");
}

TEST(AcceptanceMemoryListing, TopOfMemoryFillsRows2To23AndPgDnContinuesFromTheLastRow) {
  const ProgramRun run =
      runVelzor("{sim mem 0o777752 1}{sim mem 0o777777 0o777}тум{Enter}{screen}{PgDn}{screen}", {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto top = screenRows(run.out, 0);
  const auto next = screenRows(run.out, 1);
  ASSERT_EQ(top.size(), 25u) << run.out;
  ASSERT_EQ(next.size(), 25u) << run.out;
  EXPECT_EQ(top[0], "");
  EXPECT_EQ(top[1], "00 777 752: 0 000 000 000 000 000 000 001   00   1 0");
  EXPECT_EQ(top[2].substr(0, 11), "00 777 753:");
  // The first 41 characters hold the address and the word; the columns after them are left out of
  // the comparison.
  EXPECT_EQ(top[22].substr(0, 41), "00 777 777: 0 000 000 000 000 000 000 777");
  EXPECT_EQ(next[1].substr(0, 41), "00 777 777: 0 000 000 000 000 000 000 777");
  // The second page repeats 777777 on row 2, and row 23 lies 21 words further: octal 777777 plus
  // 25 is 1000024.
  EXPECT_EQ(next[22].substr(0, 11), "01 000 024:");
}

TEST(AcceptanceMemoryListing, BitRowsShowTheRulerAndTheFirstWordOnRow4) {
  // The word has bits 64, 3 and 1 set, counting from 1 at the right. It must print as a 1, 60
  // zeros and 101, which tests both ends of the ruler.
  const ProgramRun run = runVelzor("{sim mem 0o100 0x8000000000000005}пам 100 д{Enter}{screen}", {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  ASSERT_EQ(rows.size(), 25u) << run.out;
  // The upper ruler row gives the tens: its 6 stands in the fifth place, above the 0 of bit 60,
  // since the row below starts at bit 64.
  EXPECT_EQ(rows[1], std::string(12, ' ') + "    6         5         4         3         2         1");
  EXPECT_EQ(rows[2], std::string(12, ' ') + "4321098765432109876543210987654321098765432109876543210987654321");
  EXPECT_EQ(rows[3], "00 000 100: 1" + std::string(60, '0') + "101");
  EXPECT_EQ(rows[4].substr(0, 11), "00 000 101:");
  EXPECT_EQ(rows[22].substr(0, 11), "00 000 123:") << "20 rows";
}

}  // namespace
}  // namespace velzor::test
