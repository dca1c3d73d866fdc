// The directives of the console's display settings, as directive lines: the test display,
// the OS list page and the attributes.
#include <gtest/gtest.h>

#include "core/console.h"
#include "tests/support/directive_line.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace test;

TEST(DirectivesDisplay, TestDisplayRefusesOnlyLevelsAboveThree) {
  struct Case {
    std::string line;
    int16_t level;  // from a level of 2
    bool refused;
  };
  const Case cases[] = {
      {"ОТЛ 4"_cp, 2, true}, {"ОТЛ 65536"_cp, 2, true}, {"ОТЛ 3"_cp, 3, false},
      {"ОТЛ 0"_cp, 0, false}, {"ОТЛ"_cp, 0, false},     {"ОТЛ -1"_cp, -1, false},
  };
  for (const Case& c : cases) {
    TestConsole t;
    t.console.selection.currentFrame = 12;
    t.console.display.testDisplayLevel = 2;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.console.display.testDisplayLevel, c.level) << c.line;
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), c.refused ? "Невеpный диапазон в 1-ом паp-pе"_cp : "") << c.line;
  }
}

// While the test display is on, a frame's register fields read nothing over the link.
TEST(DirectivesDisplay, NegativeTestDisplayLevelIsActive) {
  for (const std::string& line : {"ОТЛ -1"_cp, "ОТЛ 0"_cp}) {
    TestConsole t;
    enterLine(t.console, line);  // the after-action shows frame 0, whose row 3 reads 0x41
    EXPECT_EQ(t.pc.port.reads(0x41) == 0, line == "ОТЛ -1"_cp) << line;
  }
}

// К shows the frame it reads; from 10 up the number, as read in 32 bits, is the home frame too.
// A number no frame number holds is kept as 32767, no frame's number, never cut to its low bits.
TEST(DirectivesDisplay, FrameDirectiveSetsTheHomeFrameFromTenUp) {
  struct Case {
    std::string line;
    int16_t current, home;  // from a home frame of 20
  };
  const Case cases[] = {
      {"К 9"_cp, 9, 20},          {"К 10"_cp, 10, 10},          {"К 61"_cp, 61, 61},
      {"К"_cp, 0, 20},            {"К 32767"_cp, 32767, 32767}, {"К 32768"_cp, 32767, 32767},
      {"К 65541"_cp, 32767, 32767}, {"К 4294967295"_cp, 32767, 32767},
  };
  for (const Case& c : cases) {
    TestConsole t;
    t.console.selection.homeFrame = 20;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.console.selection.currentFrame, c.current) << c.line;
    EXPECT_EQ(t.console.selection.homeFrame, c.home) << c.line;
  }
}

TEST(DirectivesDisplay, OsPageSetsTheIndexAndMakesFrame42Home) {
  struct Case {
    std::string line;
    uint16_t index;
  };
  for (const Case& c : {Case{"ИПЗ 17"_cp, 15}, Case{"ИПЗ"_cp, 0}, Case{"ИПЗ 8"_cp, 0}}) {
    TestConsole t;
    t.console.selection.osPageIndex = 3;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.console.selection.osPageIndex, c.index) << c.line;
    EXPECT_EQ(t.console.selection.currentFrame, 42) << c.line;
    EXPECT_EQ(t.console.selection.homeFrame, 42) << c.line;
    EXPECT_EQ(t.console.frameDisplay.lastShownFrame, 42) << c.line << ": the list is shown";
  }
}

TEST(DirectivesDisplay, AttributesRebuildTheFrameInTheNewFrameAttribute) {
  struct Case {
    std::string line;
    uint16_t frameAttribute, statusAttribute;  // from 0x0E and 0x26
  };
  for (const Case& c : {Case{"АТР 17"_cp, 0x0F, 0x26}, Case{"АТР 16 47"_cp, 0x0E, 0x27}, Case{"АТР 161 0"_cp, 0x71, 0x26}}) {
    TestConsole t;
    t.console.selection.currentFrame = 5;
    t.console.frameDisplay.lastShownFrame = 5;
    t.console.frameDisplay.fullRebuildRequest = false;
    t.console.draw.drawingPosition = 1234;
    enterLine(t.console, c.line);
    EXPECT_EQ(t.console.attributes.frameAttribute, c.frameAttribute) << c.line;
    EXPECT_EQ(t.console.attributes.statusAttribute, c.statusAttribute) << c.line;
    // Only a full rebuild draws the frame number, and it clears the frame area in the new attribute.
    EXPECT_EQ(t.pc.video.character(22, 77), 0x8A) << c.line;
    EXPECT_EQ(t.pc.video.attribute(0, 0), c.frameAttribute) << c.line;
  }
}

}  // namespace
}  // namespace velzor
