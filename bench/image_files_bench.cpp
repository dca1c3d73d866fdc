// Cost of memory image loads and saves on the simulator: 100 000 words through the default
// transfer buffer of 2100 words (48 chunks), from and to an in-memory file.
#include <benchmark/benchmark.h>

#include <string>

#include "programs/image_files.h"
#include "tests/support/simulated_console.h"

namespace {

// Each benchmark sets up one simulated console outside the timed loop, then moves the same number
// of words, from octal address 100, once per iteration. The load takes its file from the console's
// in-memory files, put there beforehand.
constexpr uint32_t kWords = 100000;

void BM_LoadImage100000Words(benchmark::State& state) {
  velzor::test::SimulatedConsole s;
  s.pc.files.files["big.tst"] = velzor::test::SimulatedConsole::imageFile(0100, kWords);
  for (auto _ : state) {
    std::string name = "big.tst";
    // One console serves the whole loop, so a cache left valid by the previous load could spare
    // this one the work being timed.
    s.console.imageFiles.cache.valid = false;
    benchmark::DoNotOptimize(velzor::loadImage(s.console, s.console.monitor, s.console.transfer, s.console.imageFiles, name));
  }
  state.counters["words_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kWords), benchmark::Counter::kIsRate);
}

void BM_SaveImage100000Words(benchmark::State& state) {
  velzor::test::SimulatedConsole s;
  for (auto _ : state) {
    std::string name = "big.tst";
    // The last address is inclusive: 64 + 100000 - 1 = 100063, octal 303337.
    benchmark::DoNotOptimize(velzor::saveImage(s.console, s.console.transfer, s.console.imageFiles, 0100, 0100 + kWords - 1, name));
  }
  // kIsRate divides the total by the measured time: 10 saves in 0.5 s give 2 000 000.
  state.counters["words_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kWords), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_LoadImage100000Words)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveImage100000Words)->Unit(benchmark::kMillisecond);

}  // namespace
