// Every frame with content drawn with every register 0, in octal, against its golden screen
// (tests/golden/frame_NN.txt: rows 1-23 as UTF-8, trailing blanks left out). A golden file is
// kept by hand as the operator must see the frame; review every changed line by eye before committing.
// With VELZOR_GOLDEN_WRITE=1 a screen that differs from its golden file (or has none) is written
// to frame_NN.txt.candidate beside it for review instead of failing (tests/golden/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

constexpr int kFrameRows = 23;

std::string goldenPath(int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/tests/golden/frame_%02d.txt", frame);
  return std::string(VELZOR_SOURCE_DIR) + name;
}

// The lines of a golden file; none when it is missing.
std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool writingCandidates() {
  const char* write = std::getenv("VELZOR_GOLDEN_WRITE");
  return write != nullptr && std::string_view(write) == "1";
}

void writeCandidate(const std::string& path, const std::vector<std::string>& rows) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& row : rows) out << row << "\n";
  ASSERT_TRUE(out.good()) << "cannot write " << path;
  std::cout << "golden candidate for review: " << path << "\n";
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
  for (int row = 1; row <= kFrameRows; ++row) shown.push_back(test::shownRow(tc.pc.video, row));
  const std::string path = goldenPath(frame);
  std::vector<std::string> golden = fileLines(path);
  const bool found = !golden.empty();
  const std::size_t lines = golden.size();
  golden.resize(kFrameRows);  // trailing empty rows may be left out
  if (writingCandidates()) {
    if (!found || lines > kFrameRows || shown != golden) writeCandidate(path + ".candidate", shown);
    return;
  }
  ASSERT_TRUE(found) << path << " is missing; VELZOR_GOLDEN_WRITE=1 writes a candidate (tests/golden/README.md)";
  ASSERT_LE(lines, static_cast<std::size_t>(kFrameRows)) << path << " has rows below the frame area";
  EXPECT_TRUE(shown == golden) << "frame " << frame << " as shown (>> marks rows that differ):\n"
                           << picture(shown, golden) << "golden:\n"
                           << picture(golden, shown)
                           << "VELZOR_GOLDEN_WRITE=1 writes the screen as a candidate for review (tests/golden/README.md)";
}

// One row per frame with content.
INSTANTIATE_TEST_SUITE_P(Catalogue, GoldenFrame, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13,
                                                             20, 21, 22, 23, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                                                             40, 41, 42, 43, 44, 60, 61),
                         [](const ::testing::TestParamInfo<int>& info) { return "Frame" + std::to_string(info.param); });

}  // namespace
}  // namespace velzor
