// НАЛ as an operator meets it: the program run with a script on the simulator, its screens read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_velzor.h"

namespace velzor::test {
namespace {

bool hasRow(const std::vector<std::string>& rows, const std::string& row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

TEST(AcceptanceAdjustment, ReadLoopShowsItsBannerRunsUntilAKeyAndTheKeyStartsTheNextLine) {
  // The machine runs, so the main loop's clock on row 25 tells whether the loop has ended.
  const std::string script =
      "{sim run}НАЛ{Enter}ЧТ{Enter}777{Enter}100{Enter}0{Enter}{wait 0.5}{screen}"
      "к{wait 0.2}{screen}";
  const ProgramRun run = runVelzor(script, {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto looping = screenRows(run.out, 0);
  const auto after = screenRows(run.out, 1);
  ASSERT_EQ(looping.size(), 25u) << run.out;
  ASSERT_EQ(after.size(), 25u) << run.out;

  EXPECT_TRUE(hasRow(looping, "Вид опеpации:(СБРОС,ЧТ,ЗП,ЗПП,ЗПАК): ЧТ")) << run.out;
  EXPECT_TRUE(hasRow(looping, "Задайте ИА(8). Если ИА не нужно - 0777 :  777")) << run.out;
  EXPECT_TRUE(hasRow(looping, "Задайте ИБ(8) :  100")) << run.out;
  EXPECT_TRUE(hasRow(looping, "Давать задеpжку после окончания ЧТ:  0")) << run.out;
  EXPECT_EQ(looping[22], "Пpогpамма ЧТ зациклена. ИБ=100; ЗАДЕРЖКА=0");
  EXPECT_EQ(looping[23].rfind("dst = ", 0), 0u) << looping[23];
  EXPECT_EQ(looping[24], "") << "half a second in the loop, and the clock is not shown";

  EXPECT_EQ(after[22], "Пpогpамма ЧТ зациклена. ИБ=100; ЗАДЕРЖКА=0") << "the loop's text stays";
  EXPECT_EQ(after[23], "ПМ> к") << "the key that stopped the loop is the line's first";
  EXPECT_NE(after[24].find("0:00:00."), std::string::npos) << "the main loop runs again: " << after[24];
}

TEST(AcceptanceAdjustment, AWordThatIsNoProcedureReturnsToThePromptAtOnce) {
  const ProgramRun run = runVelzor("НАЛ{Enter}ЗПАКИ{Enter}{screen}к{screen}", {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto answered = screenRows(run.out, 0);
  const auto next = screenRows(run.out, 1);
  ASSERT_EQ(answered.size(), 25u) << run.out;
  ASSERT_EQ(next.size(), 25u) << run.out;
  EXPECT_EQ(answered[23], "Вид опеpации:(СБРОС,ЧТ,ЗП,ЗПП,ЗПАК): ЗПАКИ");
  EXPECT_EQ(answered[24], "") << "nothing asked, nothing printed";
  EXPECT_EQ(next[23], "ПМ> к");
}

}  // namespace
}  // namespace velzor::test
