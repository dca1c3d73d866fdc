// Every frame in every number format keeps its labels: no field, however wide its digits in
// hexadecimal or the third format, writes over a letter or line of the frame's static part.
#include <gtest/gtest.h>

#include <string>

#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

constexpr uint8_t kNothing[] = {0};

// The real frame with its fields left out: what the static part alone draws.
const FrameEntry& staticPartOnly(int frameNumber) {
  static FrameEntry entry;
  entry = frameEntry(frameNumber);
  entry.dynamicDescription = kNothing;
  return entry;
}

// Cells the static part fills with "Х" for the fields to draw over: frame 61's stop code and
// module name.
struct Placeholder {
  int frame, row, firstColumn, lastColumn;  // from 1
};
constexpr Placeholder kPlaceholders[] = {{61, 3, 29, 30}, {61, 3, 43, 52}};

bool isPlaceholder(int frame, int row, int column) {
  for (const Placeholder& p : kPlaceholders) {
    if (p.frame == frame && p.row == row && column >= p.firstColumn && column <= p.lastColumn) return true;
  }
  return false;
}

// Letters and pseudo-graphics: the cells a label or a frame's lines are made of.
bool isLabelCell(uint8_t c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xB0 && c <= 0xDF) || (c >= 0xE0 && c <= 0xF1); }

VideoMemory draw(int frame, uint16_t format, Catalogue catalogue) {
  test::TestConsole tc;
  tc.console.frameDisplay.catalogue = catalogue;
  tc.console.selection.displayFormat = format;
  tc.console.selection.currentFrame = static_cast<int16_t>(frame);
  showFrame(tc.console, frame);
  return tc.pc.video;
}

std::string glyph(uint8_t c) { return test::utf8Text(std::string(1, static_cast<char>(c))); }

class FrameLayoutInEveryFormat : public ::testing::TestWithParam<int> {};

TEST_P(FrameLayoutInEveryFormat, FieldsNeverCoverTheLabels) {
  const int frame = GetParam();
  const VideoMemory labels = draw(frame, kOctal, Catalogue{staticPartOnly, sharedDescription, wordFormat});
  for (uint16_t format : {kOctal, kHexadecimal, kThirdFormat}) {
    const VideoMemory shown = draw(frame, format, Catalogue{});
    int covered = 0;
    for (int row = 0; row < 23 && covered < 5; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const uint8_t label = labels.character(row, column);
        if (!isLabelCell(label) || shown.character(row, column) == label) continue;
        if (isPlaceholder(frame, row + 1, column + 1)) continue;
        ADD_FAILURE() << "frame " << frame << " format " << format << ": row " << row + 1 << " column "
                      << column + 1 << " shows '" << glyph(shown.character(row, column)) << "' over '"
                      << glyph(label) << "'";
        ++covered;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FrameLayoutInEveryFormat,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 20, 21, 22, 23, 30, 31, 32,
                                           33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 60, 61),
                         [](const ::testing::TestParamInfo<int>& info) { return "Frame" + std::to_string(info.param); });

}  // namespace
}  // namespace velzor
