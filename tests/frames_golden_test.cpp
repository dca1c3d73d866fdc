// Every pictured frame drawn with every register 0, in octal, against its golden screen
// (tests/golden/frame_NN.txt: rows 1-23 as UTF-8, trailing blanks left out). A golden file is
// the frame's picture copied by eye; review a changed one against the picture before committing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frames/catalogue.h"
#include "frames/frame_display.h"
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

std::string picture(const std::vector<std::string>& rows, const std::vector<std::string>& other) {
  std::ostringstream out;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out << (rows[r] == other[r] ? "   " : ">> ") << (r + 1 < 10 ? "0" : "") << r + 1 << "|" << rows[r] << "\n";
  }
  return out.str();
}

class GoldenFrame : public ::testing::TestWithParam<int> {};

TEST_P(GoldenFrame, AllRegistersZeroInOctalShowThePicture) {
  const int frame = GetParam();
  test::TestConsole tc;
  tc.console.selection.currentFrame = static_cast<int16_t>(frame);
  showFrame(tc.console, frame);

  std::vector<std::string> shown;
  for (int row = 1; row <= kFrameRows; ++row) shown.push_back(test::shownRow(tc.pc.video, row));
  const std::vector<std::string> golden = goldenRows(frame);
  EXPECT_TRUE(shown == golden) << "frame " << frame << " as shown (>> marks rows that differ):\n"
                           << picture(shown, golden) << "golden:\n"
                           << picture(golden, shown);
}

// One row per pictured frame and per frame derived from its description in words.
INSTANTIATE_TEST_SUITE_P(Catalogue, GoldenFrame, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13,
                                                             20, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                                             40, 41, 42, 43, 44, 60, 61),
                         [](const ::testing::TestParamInfo<int>& info) { return "Frame" + std::to_string(info.param); });

}  // namespace
}  // namespace velzor
