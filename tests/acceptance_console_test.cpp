// The console as a new user meets it: the program run with a script, its screens read back.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"

namespace velzor::test {
namespace {

TEST(Acceptance, StartUpScreenShowsTitlePromptAndProgramName) {
  const ProgramRun run = runVelzor("{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  ASSERT_EQ(rows.size(), 25u) << run.out;
  // The prompt, the title from column 8, blanks, the program name from column 69.
  EXPECT_EQ(utf8Cells(rows[23], 1, 7), "ПМ>    ");
  EXPECT_EQ(utf8Cells(rows[23], 8, 31), "Пультовая машина Велзор-Т :1.31");
  EXPECT_EQ(utf8Cells(rows[23], 39, 30), std::string(30, ' '));
  EXPECT_EQ(utf8Cells(rows[23], 69), "Кто там?");
  EXPECT_EQ(rows[23], "ПМ>    Пультовая машина Велзор-Т :1.31" + std::string(30, ' ') + "Кто там?");
  for (int row = 0; row < 23; ++row) EXPECT_EQ(rows[row], "") << "frame area row " << row + 1;
}

TEST(Acceptance, UnknownDirectiveIsReportedOnRow25) {
  const ProgramRun run = runVelzor("ИНФ{Enter}{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[24], "Такой директивы нету еще!...");
}

TEST(Acceptance, UnknownSettingIsAParameterError) {
  const ProgramRun run = runVelzor("УСТ ПРОЧЕЕ{Enter}{screen}", {"--link=sim"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(screenRows(run.out).at(24), "Ошибка паpаметpа");
}

TEST(Acceptance, EmptyLinesShowThePromptThenTheHint) {
  const ProgramRun run = runVelzor("ИНФ{Enter}{Enter}{screen}{Enter}{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto prompt = screenRows(run.out, 0);
  const auto hint = screenRows(run.out, 1);
  ASSERT_EQ(prompt.size(), 25u);
  ASSERT_EQ(hint.size(), 25u);
  EXPECT_EQ(prompt[23], "ПМ>" + std::string(65, ' ') + "Кто там?") << "the prompt alone, then the program name";
  EXPECT_EQ(prompt[24], "") << "the prompt blanks row 25 up to the marks";
  EXPECT_EQ(hint[24], "   ИНФ, ДОП/Ф1 -СПРАВОЧНАЯ  ИНФОРМАЦИЯ");
}

TEST(Acceptance, EndDirectiveEndsTheProgramBeforeTheScriptDoes) {
  const ProgramRun run = runVelzor("КНЦ{Enter}{screen}", {"--link=zero"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "") << "nothing after КНЦ runs";
}

TEST(Acceptance, MalformedTokenNamesItsLineAndFails) {
  const ProgramRun run = runVelzor("# a comment\nП{Enter}\n{Bogus}\n", {"--link=zero"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "script:3: unknown token {Bogus}\n");
  EXPECT_EQ(run.out, "");
}

TEST(Acceptance, BadOptionIsNamedAndNothingStarts) {
  const ProgramRun run = runVelzor("{screen}", {"--lnk=zero"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "velzor: --lnk=zero: unknown option (see --help)\n");
  EXPECT_EQ(run.out, "");
}

TEST(Acceptance, SimulatedMachineRunsTheClockAndStopsOnHalt) {
  const std::string script = "{sim run}{wait 2}{screen}{sim halt}{wait 1}{screen}{wait 1}{screen}";
  const ProgramRun first = runVelzor(script, {});
  ASSERT_EQ(first.status, 0) << first.err;
  const auto running = screenRows(first.out, 0);
  const auto halted = screenRows(first.out, 1);
  const auto later = screenRows(first.out, 2);
  ASSERT_EQ(running.size(), 25u);
  const std::string clock = utf8Cells(running[24], 69);
  EXPECT_EQ(clock, "0:00:02.0") << "two seconds of script time since the start";
  EXPECT_NE(clock, "0:00:00.0") << "the clock counts while the machine runs";
  EXPECT_EQ(utf8Cells(halted[24], 69), utf8Cells(later[24], 69)) << "a halted machine's clock stands still";
  EXPECT_EQ(runVelzor(script, {}).out, first.out) << "the same script gives the same screens";
}

}  // namespace
}  // namespace velzor::test
