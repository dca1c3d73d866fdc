// УСТ: the path prefixes with their separators and length, the transfer buffer's size and its
// limits, the hexadecimal letters, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "programs/settings.h"
#include "tests/support/simulated_console.h"

namespace velzor {
namespace {

using test::operator""_cp;

std::string hexLetters(const Console& console) {
  return std::string(console.display.hexDigitTable.begin() + 10, console.display.hexDigitTable.end());
}

TEST(Settings, PathPrefixesTakeTheValueAfterTheFirstSeparator) {
  struct Case {
    std::string line;
    std::string testPrefix;
    std::string osPrefix;
  };
  const Case cases[] = {
      {"УСТ УСТП e:\\tests\\"_cp, "e:\\tests\\", "e:"},
      {"УСТ УСТП=d:"_cp, "d:", "e:"},
      {"УСТ УСТП"_cp, "", "e:"},
      {"УСТ УСТП = d:"_cp, "= d:", "e:"},
      {"УСТ УСТПd:"_cp, "d:", "e:"},
      {"УСТ УСТП e:\\Tests\\Long\\Name\\"_cp, "e:\\Tests\\Lon", "e:"},
      {"уст устп e:\\Tests\\"_cp, "e:\\Tests\\", "e:"},
      {"УСТ УОС c:\\os\\"_cp, "e:", "c:\\os\\"},
      {"УСТ УОС ..\\os\\"_cp, "e:", "..\\os\\"},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    t.enter(c.line);
    EXPECT_EQ(t.console.paths.testPathPrefix, c.testPrefix) << c.line;
    EXPECT_EQ(t.console.paths.osPathPrefix, c.osPrefix) << c.line;
    EXPECT_EQ(t.row(25), "") << c.line;
  }
}

TEST(Settings, BufferSizeWithinItsLimitsGivesANewBuffer) {
  struct Case {
    std::string line;
    uint32_t words;  // 2100: refused, the buffer stays
    std::string row25;
  };
  const Case cases[] = {
      {"УСТ ДСТП 1000"_cp, 1000, ""},
      {"УСТ ДСТП=3"_cp, 3, ""},
      {"УСТ ДСТП 7281"_cp, 7281, ""},
      {"УСТ ДСТП 2"_cp, 2100, "Ошибка паpаметpа"_cp},
      {"УСТ ДСТП 7282"_cp, 2100, "Ошибка паpаметpа"_cp},
      {"УСТ ДСТП"_cp, 2100, "Ошибка паpаметpа"_cp},
      {"УСТ ДСТП 4294967296"_cp, 2100, "Ошибка паpаметpа"_cp},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    t.console.imageFiles.cache.valid = true;
    t.enter(c.line);
    EXPECT_EQ(t.console.transfer.transferBufferWords, c.words) << c.line;
    EXPECT_EQ(t.console.transfer.bytes.size(), c.words * 9u) << c.line;
    EXPECT_EQ(t.row(25), c.row25) << c.line;
    EXPECT_EQ(t.console.imageFiles.cache.valid, c.words == 2100) << c.line << ": only a new buffer drops the image";
  }
}

TEST(Settings, NewBufferDecidesWhichImagesStayCached) {
  struct Case {
    uint32_t imageWords;
    bool cached;
  };
  for (const Case c : {Case{1000, true}, Case{1001, false}}) {
    test::SimulatedConsole t;
    t.pc.files.files["prog.tst"] = t.imageFile(0100, c.imageWords);
    t.enter("ЗАГ prog"_cp);
    t.enter("УСТ ДСТП 1000"_cp);
    t.enter("ЗАГ prog"_cp);
    EXPECT_EQ(t.pc.files.opened.size(), 2u) << "the new buffer holds no image";
    t.enter("ЗАГ prog"_cp);
    EXPECT_EQ(t.pc.files.opened.size(), c.cached ? 2u : 3u) << c.imageWords;
    EXPECT_TRUE(t.holdsImage(0100, c.imageWords));
  }
}

TEST(Settings, HexLettersOnlyAsBigOrSmall) {
  struct Case {
    std::string line;
    std::string letters;  // "ABCdEF": refused, unchanged
  };
  const Case cases[] = {
      {"УСТ АЛФ МАЛ"_cp, "abcdef"},   {"УСТ АЛФ=БОЛ"_cp, "ABCDEF"},  {"УСТ АЛФ-мал"_cp, "abcdef"},
      {"УСТ АЛФ  БОЛ"_cp, "ABCdEF"},  {"УСТ АЛФ БОЛЬШ"_cp, "ABCdEF"}, {"УСТ АЛФ"_cp, "ABCdEF"},
      {"УСТ АЛФ БО"_cp, "ABCdEF"},    {"УСТ АЛФ БОЛ "_cp, "ABCdEF"},  {"УСТ АЛФ=МАЛ  "_cp, "ABCdEF"},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    t.enter(c.line);
    EXPECT_EQ(hexLetters(t.console), c.letters) << c.line;
    EXPECT_EQ(t.row(25), c.letters == "ABCdEF" ? "Ошибка паpаметpа"_cp : "") << c.line;
  }
}

TEST(Settings, UnknownKeywordChangesNothing) {
  for (const std::string& line : {"УСТ ПРОЧЕЕ"_cp, "УСТ"_cp, "УСТ УС"_cp}) {
    test::SimulatedConsole t;
    t.enter(line);
    EXPECT_EQ(t.row(25), "Ошибка паpаметpа"_cp) << line;
    EXPECT_EQ(t.console.paths.testPathPrefix, "e:") << line;
    EXPECT_EQ(hexLetters(t.console), "ABCdEF") << line;
    EXPECT_EQ(t.console.transfer.transferBufferWords, 2100u) << line;
  }
}

// The letters are what the frames show: here the hexadecimal values of frame 0.
TEST(Settings, FramesShowTheChosenLetters) {
  test::TestConsole t;
  for (int reg = 0; reg < 0xE0; ++reg) t.pc.port.script(static_cast<uint8_t>(reg), {0xAB});
  const auto frameText = [&] {
    std::string text;
    for (int r = 1; r <= 23; ++r) text += test::videoRow(t.pc.video, r);
    return text;
  };
  test::enterLine(t.console, t.pc.keyboard, "ДФ16"_cp);
  test::enterLine(t.console, t.pc.keyboard, "УСТ АЛФ МАЛ"_cp);
  EXPECT_NE(frameText().find("ab"), std::string::npos);
  EXPECT_EQ(frameText().find("AB"), std::string::npos);
  test::enterLine(t.console, t.pc.keyboard, "УСТ АЛФ БОЛ"_cp);
  EXPECT_NE(frameText().find("AB"), std::string::npos);
  EXPECT_EQ(frameText().find("ab"), std::string::npos);
}

}  // namespace
}  // namespace velzor
