// Т, ВЫЗОС, ОС and ПП as an operator meets them on the simulator: the program run with a script
// and the built images on drive E:, as ./scripts/run starts it, the screens read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"

namespace velzor::test {
namespace {

// The folder is appended as it stands, so it needs its leading slash, as in "/fail30"; the default
// gives the image directory itself.
std::vector<std::string> withImages(const std::string& folder = "") {
  return {"--link=sim", "--drive=E=" + std::string(VELZOR_IMAGES) + folder};
}

// The part of a row from the column on, without the clocks at the end.
std::string message(const std::string& row, int column) {
  // Columns count from 1 and are screen cells, not bytes, which matters because a Cyrillic letter
  // takes two bytes in UTF-8.
  const std::string text = utf8Cells(row, column);
  // The text ends at the first run of three spaces; two are kept, as in "ОС ТОРВИК  версия 153".
  // With no such run, find gives npos and the whole rest of the row is returned.
  return text.substr(0, text.find("   "));
}

// The rows are read with at(), so a short screen throws and fails the test instead of reading past
// the end.
TEST(AcceptancePrograms, ТRunsTheDefaultListAndEndsOnFrame39) {
  const ProgramRun run = runVelzor("Т{Enter}{wait 1}{screen}", withImages());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  EXPECT_EQ(utf8Cells(rows.at(1), 15), "ПРОПУСКНАЯ СПОСОБНОСТЬ БАЙТОВЫХ КАНАЛОВ (МБАЙТ/С)");
  EXPECT_EQ(utf8Cells(rows.at(22), 78), "К39");
  // The expected text mixes Latin p with Cyrillic letters, as the program writes it. The
  // comparison is by bytes, so retyping it in pure Cyrillic would fail.
  EXPECT_EQ(message(rows.at(23), 10), "ЗСТ-000: Выполняется пpогpамма 20=ПСК") << "the last test run";
}

TEST(AcceptancePrograms, ТGoesOnWhileTheHelpIsShown) {
  // No wait stands between {Esc} and the second screen, so the end frame has to be there as soon
  // as the help closes.
  const ProgramRun run = runVelzor("Т{Enter}{ShiftF1}{wait 1}{screen}{Esc}{screen}", withImages());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto underHelp = screenRows(run.out, 0);
  EXPECT_EQ(underHelp.at(1).rfind(" Справка, стр. 1", 0), 0u) << underHelp.at(1);
  EXPECT_EQ(message(underHelp.at(23), 10), "ЗСТ-000: Выполняется пpогpамма 20=ПСК") << "the list ran to its last test";
  const auto after = screenRows(run.out, 1);
  EXPECT_EQ(utf8Cells(after.at(1), 15), "ПРОПУСКНАЯ СПОСОБНОСТЬ БАЙТОВЫХ КАНАЛОВ (МБАЙТ/С)") << "its end frame, drawn under the help";
  EXPECT_EQ(utf8Cells(after.at(22), 78), "К39");
}

TEST(AcceptancePrograms, ТRefusesAnUnknownNumberAndAReversedRange) {
  // 21 is one past 20=ПСК, the last test of the default list. The two refusals land on different
  // rows: index 23 for the number, 24 for the range.
  const ProgramRun run = runVelzor("Т 21{Enter}{screen}Т 5-3{Enter}{screen}", withImages());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(message(screenRows(run.out, 0).at(23), 10), "ЗСТ-006: Задан неизвестный номеp пpогpаммы");
  EXPECT_EQ(message(screenRows(run.out, 1).at(24), 10), "ЗСТ-008: Ошибка в паpаметpе пpогpаммы: невеpный диапазон");
}

TEST(AcceptancePrograms, ВызосBootsAndTheFramesShowTheOsTables) {
  // Five screens are taken in order: 0 the greeting, 1 to 3 the frames 40, 44 and 61, 4 after the
  // memory write. A screen added in between shifts the indexes used below.
  const ProgramRun run = runVelzor(
      "ВЫЗОС{Enter}{wait 1}{screen}"
      "К 40{Enter}{screen}К 44{Enter}{screen}К 61{Enter}{screen}"
      "{sim mem 0o6000005 1}{wait 0.1}{screen}",
      withImages());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto greeting = screenRows(run.out, 0);
  EXPECT_EQ(message(greeting.at(24), 13), "Здравствуйте! ОС ТОРВИК  версия 153");
  EXPECT_TRUE(utf8Cells(greeting.at(23), 69).starts_with("ТОРВИК153")) << greeting.at(23);
  EXPECT_EQ(screenRows(run.out, 1).at(1), "ВЕРСИЯ  :0 006 000 004:0 000 000 000 000 000 002 403");
  EXPECT_TRUE(screenRows(run.out, 2).at(1).starts_with("ПРЕРЫВ  :"));
  const auto stop = screenRows(run.out, 3);
  EXPECT_EQ(stop.at(2), "                 ║ ОСТАНОВ  0   В МОДУЛЕ \" ЯДРО     \" ОС ТОРВИК ║");
  EXPECT_TRUE(stop.at(7).starts_with("│ СИСТЕМА РАБОТАЕТ, ОСТАНОВА НЕТ")) << stop.at(7);
  // No key is typed between screens 3 and 4: frame 61 stays up, and the 1 put at octal 6000005,
  // the address after the one frame 40 shows, turns its text from "no stop" to a stop asked for by
  // the operator. The short wait gives the program time to act on it.
  const auto requested = screenRows(run.out, 4);
  EXPECT_TRUE(requested.at(7).starts_with("│ ОСТАНОВ ПО ЗАПРОСУ ОПЕРАТОРА")) << requested.at(7);
  EXPECT_TRUE(requested.at(24).starts_with("Причина: СТОП")) << requested.at(24);
}

TEST(AcceptancePrograms, ABootThatFailsShowsItsReason) {
  const ProgramRun run = runVelzor("ВЫЗОС{Enter}{wait 1}{screen}", withImages("/fail30"));
  // The status is still 0: a failed boot is reported on the screen and does not end the program
  // with an error.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(message(screenRows(run.out).at(23), 40), "Включи или проверь У0");
}

TEST(AcceptancePrograms, ОсRefusesAnUnknownLetter) {
  const ProgramRun run = runVelzor("ОС Х{Enter}{screen}", withImages());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(message(screenRows(run.out).at(23), 5), "несуществующий паp-p:Х");
}

TEST(AcceptancePrograms, ППWritesItsWordsAndStartsAndRefusesFourteen) {
  const ProgramRun run = runVelzor("ПП 1{Enter}{screen}ПП 14{Enter}{screen}", withImages());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto written = screenRows(run.out, 0);
  EXPECT_TRUE(utf8Cells(written.at(23), 5).starts_with("Зп. 0 по физ.адpесу")) << written.at(23);
  // One directive fills two rows, the write report above and the range below it. The refusal of ПП
  // 14 then appears where this range stood.
  EXPECT_EQ(message(written.at(24), 1), "нач.пп = 1; кон.пп = 3; (8)");
  EXPECT_EQ(message(screenRows(run.out, 1).at(24), 1), "Невеpный диапазон в 1-ом паp-pе");
}

}  // namespace
}  // namespace velzor::test
