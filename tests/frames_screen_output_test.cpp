#include <gtest/gtest.h>

#include "frames/screen_output.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

// Each way to the screen moves exactly its own rows, in its own direction.
TEST(ScreenOutput, EachCopyMovesOnlyItsRows) {
  struct Case {
    const char* name;
    void (*copy)(FrameRecords&);
    int firstRow, lastRow;  // counted from 1
    bool toScreen;          // image to video memory, else back
  };
  const Case cases[] = {
      {"frame area", presentFrameArea, 1, 23, true},
      {"status rows", presentStatusRows, 24, 25, true},
      {"status rows back", takeStatusRowsFromScreen, 24, 25, false},
  };
  for (const Case& c : cases) {
    test::TestConsole t;
    t.console.screen.bytes.fill('i');
    t.pc.video.bytes.fill('v');
    c.copy(t.console);
    for (int row = 1; row <= kScreenRows; ++row) {
      const bool moved = row >= c.firstRow && row <= c.lastRow;
      const uint8_t image = t.console.screen.bytes[cellOffset(row, 1)];
      const uint8_t video = t.pc.video.bytes[cellOffset(row, 80) + 1];
      EXPECT_EQ(image, c.toScreen || !moved ? 'i' : 'v') << c.name << " row " << row;
      EXPECT_EQ(video, !c.toScreen || !moved ? 'v' : 'i') << c.name << " row " << row;
    }
  }
}

TEST(ScreenOutput, CursorIsPlacedOnThePcScreen) {
  test::TestConsole t;
  setCursor(t.console, ScreenPlace{24, 5});
  EXPECT_EQ(t.pc.video.cursorRow, 23);
  EXPECT_EQ(t.pc.video.cursorColumn, 4);
}

}  // namespace
}  // namespace velzor
