// Every committed input of each fuzz target, replayed through the target in the ordinary build:
// the seeds of tests/fuzz/corpus/NAME/ and the findings of tests/fuzz/findings/NAME/ (each the
// input that once showed a fault, kept once the fault was mended). A target aborts on a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {
// A target is named by its name in the tests' output.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }
}  // namespace velzor::fuzz

namespace velzor {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsIn(const fs::path& folder) {
  std::vector<fs::path> inputs;
  if (!fs::is_directory(folder)) return inputs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::vector<uint8_t> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::FuzzTarget> {};

TEST_P(FuzzReplay, EverySeedAndFindingRunsClean) {
  const fuzz::FuzzTarget target = GetParam();
  const fs::path root = fs::path(VELZOR_SOURCE_DIR) / "tests" / "fuzz";
  const auto seeds = inputsIn(root / "corpus" / target.name);
  EXPECT_FALSE(seeds.empty()) << "every target has a seed corpus";
  auto inputs = seeds;
  const auto findings = inputsIn(root / "findings" / target.name);
  inputs.insert(inputs.end(), findings.begin(), findings.end());
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<uint8_t> bytes = bytesOf(input);
    EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(fuzz::kFuzzTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velzor
