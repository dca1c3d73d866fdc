// Every frame with content drawn with every register 0, in octal, against its golden screen
// (tests/golden/frame_NN.txt: rows 1-23 as UTF-8, trailing blanks left out). A golden file is
// kept by hand as the operator must see the frame; review every changed line by eye before committing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "platform/cp866.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

constexpr int kFrameRows = 23;

std::vector<std::string> goldenRows(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/tests/golden/frame_%02d.txt", frame);
  std::ifstream in(std::string(VELZOR_SOURCE_DIR) + name);
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(in, line)) rows.push_back(line);
  rows.resize(kFrameRows);
  return rows;
}

// One row of video memory as UTF-8; 0x00, 0x20 and 0xFF all show blank.
std::string screenRow(const VideoMemory& video, int row) {
  std::string text;
  for (int column = 0; column < kScreenColumns; ++column) {
    const uint8_t c = video.character(row - 1, column);
    const char32_t u = (c == 0x00 || c == 0xFF) ? U' ' : kCp866ToUnicode[c];
    if (u < 0x80) {
      text.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      text.push_back(static_cast<char>(0xC0 | (u >> 6)));
      text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      text.push_back(static_cast<char>(0xE0 | (u >> 12)));
      text.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string picture(const std::vector<std::string>& rows, const std::vector<std::string>& other) {
  std::ostringstream out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out << (rows[r] == other[r] ? "   " : ">> ") << (r + 1 < 10 ? "0" : "") << r + 1 << "|" << rows[r] << "\n";
  }
  return out.str();
}

class GoldenFrame : public ::testing::TestWithParam<int> {};

TEST_P(GoldenFrame, AllRegistersZeroInOctalShowTheGoldenScreen) {
  const int frame = GetParam();
  test::TestConsole tc;
  tc.console.selection.currentFrame = static_cast<int16_t>(frame);
  showFrame(tc.console, frame);

  std::vector<std::string> shown;
  for (int row = 1; row <= kFrameRows; ++row) shown.push_back(screenRow(tc.pc.video, row));
  const std::vector<std::string> golden = goldenRows(frame);
  EXPECT_TRUE(shown == golden) << "frame " << frame << " as shown (>> marks rows that differ):\n"
                           << picture(shown, golden) << "golden:\n"
                           << picture(golden, shown);
}

// One row per frame with content.
INSTANTIATE_TEST_SUITE_P(Catalogue, GoldenFrame, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13,
                                                             20, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                                             40, 41, 42, 43, 44, 60, 61),
                         [](const ::testing::TestParamInfo<int>& info) { return "Frame" + std::to_string(info.param); });

}  // namespace
}  // namespace velzor
