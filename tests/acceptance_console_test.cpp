// The console as a new user meets it: the program run with a script, its screens read back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <string>

#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"
#include "tests/support/temporary_directory.h"

namespace velzor::test {
namespace {

// Columns count from 1 and rows[] from 0, so rows[23] is row 24 and rows[24] is row 25. The slices
// join without a gap: 7 cells from column 1, 31 from column 8, 30 from column 39, then column 69
// to the end.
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
  // The p in паpаметpа is a Latin letter among Cyrillic ones; retyped as Cyrillic р, the text no
  // longer matches byte for byte. With fewer than 25 rows, at() throws and fails the test.
  EXPECT_EQ(screenRows(run.out).at(24), "Ошибка паpаметpа");
}

TEST(Acceptance, EmptyLinesShowThePromptThenTheHint) {
  // ИНФ fills row 25 with an error first, so the next Enter has something to clear. The second
  // empty line, with no directive between, brings the hint.
  const ProgramRun run = runVelzor("ИНФ{Enter}{Enter}{screen}{Enter}{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto prompt = screenRows(run.out, 0);
  const auto hint = screenRows(run.out, 1);
  ASSERT_EQ(prompt.size(), 25u);
  ASSERT_EQ(hint.size(), 25u);
  // 3 cells of prompt and 65 blanks make 68, which puts the name at column 69 as on the start-up
  // screen.
  EXPECT_EQ(prompt[23], "ПМ>" + std::string(65, ' ') + "Кто там?") << "the prompt alone, then the program name";
  EXPECT_EQ(prompt[24], "") << "the prompt blanks row 25 up to the marks";
  EXPECT_EQ(hint[24], "   ИНФ, ДОП/Ф1 -СПРАВОЧНАЯ  ИНФОРМАЦИЯ");
}

TEST(Acceptance, UpBringsBackAnEarlierDirective) {
  // Up walks back from the newest line: the first press gives "к 5", the second "к 7". The run to
  // compare with types 5 before 7, so both end on frame 7 with the same echo.
  const ProgramRun recalled = runVelzor("к 7{Enter}к 5{Enter}{Up}{Up}{Enter}{screen}", {"--link=sim"});
  const ProgramRun typed = runVelzor("к 5{Enter}к 7{Enter}{screen}", {"--link=sim"});
  const ProgramRun five = runVelzor("к 7{Enter}к 5{Enter}{screen}", {"--link=sim"});
  ASSERT_EQ(recalled.status, 0) << recalled.err;
  // Two empty results would compare equal, so a full screen is required before the comparison.
  ASSERT_EQ(screenRows(recalled.out).size(), 25u);
  EXPECT_EQ(screenRows(recalled.out), screenRows(typed.out)) << "frame 7, and \"к 7\" echoed after the prompt";
  // Ending on frame 5 must look different; otherwise the equality above would hold whichever
  // directive Up recalled.
  EXPECT_NE(screenRows(recalled.out), screenRows(five.out));
}

// A line recalled comes back whole: "100/" opens word 100 again, with Enter.
TEST(Acceptance, UpBringsBackARegisterEntryWithItsTerminator) {
  const ProgramRun recalled = runVelzor("100/4444{Enter}к 5{Enter}{Up}{Up}{Up}{Enter}{screen}", {"--link=sim"});
  const ProgramRun typed = runVelzor("100/4444{Enter}к 5{Enter}100/{screen}", {"--link=sim"});
  ASSERT_EQ(recalled.status, 0) << recalled.err;
  ASSERT_EQ(screenRows(recalled.out).size(), 25u);
  EXPECT_EQ(screenRows(recalled.out), screenRows(typed.out));
  EXPECT_NE(screenRows(typed.out)[23].find("004 444"), std::string::npos) << typed.out;
}

// Up and Down in an open word do not put a recalled line into its value: Enter then leaves
// the word as it was.
TEST(Acceptance, UpAndDownInAnOpenWordLeaveItsValue) {
  for (const std::string key : {"{Up}", "{Down}{Up}{Down}"}) {
    const ProgramRun run = runVelzor("100/4444{Enter}100/" + key + "{Enter}100/{screen}", {"--link=sim"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(screenRows(run.out).size(), 25u) << run.out;
    EXPECT_NE(screenRows(run.out)[23].find("004 444"), std::string::npos) << key << "\n" << run.out;
  }
}

// A host command's line recalled and put away again leaves nothing of its echo: the next line
// stands after the prompt, the program name in its field.
TEST(Acceptance, RecallingAHostCommandManyTimesLeavesTheStatusRowsAsTheyWere) {
  std::string cycles;
  for (int n = 0; n < 30; ++n) cycles += "{Up}{Down}{Down}{Down}";
  const ProgramRun run = runVelzor(" true{Enter}" + cycles + "к 5{screen}", {"--link=zero"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  ASSERT_EQ(rows.size(), 25u) << run.out;
  EXPECT_EQ(rows[23], "ПМ> к 5" + std::string(61, ' ') + "Кто там?");
  EXPECT_EQ(rows[24], "");
}

// The same at the terminal, through the real frontend: Up and Down in an open word leave it
// holding the value stored before (the saved word equals one saved without them).
TEST(Acceptance, UpAndDownInAnOpenWordAtTheTerminalLeaveItsValue) {
  TemporaryDirectory directory("velzor-recall");
  const std::string dir = directory.path.string();
  const ProgramRun expected = runVelzor("100/4444{Enter}СОЗ 100 100 X:stored{Enter}", {"--link=sim", "--drive=X=" + dir});
  ASSERT_EQ(expected.status, 0) << expected.err;
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.run("xterm", {VELZOR_BINARY, "--link=sim", "--drive=X=" + dir});
  ASSERT_TRUE(terminal.awaitOutput("1.31")) << "the console did not start";
  // Up and Down as xterm sends them in keypad mode; СОЗ 100 100 X:up, КНЦ.
  terminal.type("100/4444\r100/\x1bOA\r100/\x1bOB\r"
                "\xD0\xA1\xD0\x9E\xD0\x97 100 100 X:up\r");
  ASSERT_TRUE(terminal.awaitOutput("\xD1\x81\xD0\xB5\xD0\xBA")) << "the save did not end";  // "сек"
  terminal.type("\xD0\x9A\xD0\x9D\xD0\xA6\r");
  const int status = terminal.awaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string stored = readWholeFile(dir + "/stored.tst");
  ASSERT_EQ(stored.size(), 18u);
  EXPECT_EQ(readWholeFile(dir + "/up.tst"), stored) << "word 100 still holds 4444";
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
  // The script asks for a screen, so empty output shows that the option was refused before the
  // script ran.
  const ProgramRun run = runVelzor("{screen}", {"--lnk=zero"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "velzor: --lnk=zero: unknown option (see --help)\n");
  EXPECT_EQ(run.out, "");
}

TEST(Acceptance, SimulatedMachineRunsTheClockAndStopsOnHalt) {
  // The second and third dumps are one second of script time apart with the machine halted, so a
  // clock still counting would differ between them.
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
  // Runs the program a second time and compares the whole output; a clock that followed real time
  // instead of script time could break this.
  EXPECT_EQ(runVelzor(script, {}).out, first.out) << "the same script gives the same screens";
}

// Esc typed first, or a command whose output ends inside an escape sequence, never makes the
// console's next sequence (the clock, the halt report, a message) show as text.
TEST(Acceptance, NoEscapeSequenceShowsAsTextAfterALoneEsc) {
  const struct {
    std::string script;
    std::string link;
    std::string row24;
    std::string row25;  // its beginning
  } cases[] = {
      {"*{Esc}{wait 0.5}{screen}", "--link=sim", "ПМ>", std::string(68, ' ') + "0:00:00.5"},
      {"{Esc}{wait 0.5}{screen}", "--link=sim", "ПМ>", "Причина: "},
      {"{Esc}{wait 0.5}{screen}", "--link=zero", "ПМ>", "Причина: "},
      {"{Esc}К 5{Enter}{screen}", "--link=zero", "ПМ> К 5", ""},
      {" printf \"\\033[\"{Enter}ИНФ{Enter}{screen}", "--link=zero", "ПМ> ИНФ" + std::string(61, ' ') + "Кто там?",
       "Такой директивы нету еще!..."},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runVelzor(c.script, {c.link});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = screenRows(run.out);
    ASSERT_EQ(rows.size(), 25u) << c.script;
    EXPECT_EQ(rows[23], c.row24) << c.script << " " << c.link;
    // rfind with start position 0 can match only at the beginning of the row, so this is a prefix
    // test and text after row25 is not checked.
    EXPECT_EQ(rows[24].rfind(c.row25, 0), 0u) << c.script << " " << c.link << ": " << rows[24];
    for (int row = 0; row < 25; ++row) {
      // A sequence that has lost its Esc shows its remaining characters, beginning with '['. None
      // of the expected screens contains that character, so finding one on any row means a
      // sequence leaked.
      EXPECT_EQ(rows[row].find('['), std::string::npos) << c.script << " " << c.link << ", row " << row + 1;
    }
  }
}

// The run-time clock shows the time of the last run after a stop, also when the stop came
// before any other redraw of the status rows took the clock from the screen.
TEST(Acceptance, TheClockShowsTheLastRunAfterAQuickStop) {
  // The third case runs for 1.5 seconds, stops, then runs again for 0.5. It expects 0:00:00.5 and
  // not 0:00:02.0: the clock starts anew with each run.
  const struct {
    std::string script;
    // "0:00:01." leaves the tenths open, while the cases that write them out pin them.
    std::string clock;  // its beginning, at row 25, column 69
  } cases[] = {
      {"*{wait 1.5}ОР{Enter}{screen}", "0:00:01."},
      {"*{wait 1.5}ОР{Enter}{wait 0.5}{screen}", "0:00:01."},
      {"*{wait 1.5}ОР{Enter}{wait 0.3}АР{Enter}*{wait 0.5}ОР{Enter}{screen}", "0:00:00.5"},
      {"{sim run}{wait 1.5}К{screen}", "0:00:01.5"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runVelzor(c.script, {"--link=sim"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = screenRows(run.out);
    ASSERT_EQ(rows.size(), 25u) << c.script;
    EXPECT_EQ(utf8Cells(rows[24], 69).rfind(c.clock, 0), 0u) << c.script << ": " << rows[24];
  }
}

TEST(Acceptance, RefusedDirectiveValuesGiveTheirMessagesOnRow25) {
  struct Case {
    std::string script;
    std::string message;
  };
  // Г 5 20 is refused for its second value, so 5 passes as a first value where 6 does not. As in
  // the parameter error, p in these messages is Latin.
  const Case cases[] = {
      {"Г 6{Enter}{screen}", "Невеpный диапазон в 1-ом паp-pе"},
      {"Г 5 20{Enter}{screen}", "Невеpный диапазон во 2-ом паp-pе"},
      {"ОТЛ 4{Enter}{screen}", "Невеpный диапазон в 1-ом паp-pе"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runVelzor(c.script, {"--link=zero"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = screenRows(run.out);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[24], c.message) << c.script;
  }
}

TEST(Acceptance, GeneratorDirectiveShowsTheГMark) {
  // Three dumps bracket the directive: before it, after Г 3 1 and after Г 0. Only the middle one
  // expects the mark, in the single cell at column 67.
  const ProgramRun run = runVelzor("{screen}Г 3 1{Enter}{screen}Г 0{Enter}{screen}", {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(utf8Cells(screenRows(run.out, 0)[24], 67), "");
  EXPECT_EQ(utf8Cells(screenRows(run.out, 1)[24], 67, 1), "Г") << screenRows(run.out, 1)[24];
  EXPECT_EQ(utf8Cells(screenRows(run.out, 2)[24], 67), "");
}

TEST(Acceptance, ResetThenAddressCompareStopsTheSimulatedMachineThere) {
  // П comes after the compare address is set and switched on, and {wait 1} gives the machine
  // script time to reach it. К 9 is typed only after the first dump, so the stop reason is read
  // before the frame is drawn.
  const ProgramRun run = runVelzor("У0{Enter}АК 100{Enter}ВАК{Enter}П{Enter}{wait 1}{screen}К 9{Enter}{screen}", {});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(screenRows(run.out, 0)[24].rfind("Причина: ост. АК", 0), 0u) << screenRows(run.out, 0)[24];
  // The stop address appears on row 5 in groups of three digits, so 100 reads 0 000 000 100.
  EXPECT_NE(screenRows(run.out, 1)[4].find("СЧАС 0 000 000 100"), std::string::npos) << screenRows(run.out, 1)[4];
}

}  // namespace
}  // namespace velzor::test
