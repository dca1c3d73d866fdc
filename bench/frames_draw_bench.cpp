// Cost of frame displays on the simulator: whole displays of catalogue frames (refreshes, the
// static part drawn once), each against the time its port accesses take on the real wire, and
// a fixture of 275 register fields, as many as frames 7 and 8 read.
#include <benchmark/benchmark.h>

#include "core/console.h"
#include "frames/description.h"
#include "frames/frame_display.h"
#include "frames/interpreter.h"
#include "sim/simulator.h"
#include "tests/support/counting_port.h"
#include "tests/support/test_platform.h"

namespace {

using namespace velzor::desc;

// 25 repetitions of 11 register fields: 275 register read steps.
constexpr auto kElevenFields = seq(T(0x40, octal(7, 2, 3, 3)), T(0x41, octal(7, 2, 3, 3)), T(0x42, octal(7, 2, 3, 3)),
                                   T(0x43, octal(7, 2, 3, 3)), T(0x44, octal(7, 2, 3, 3)), T(0x45, octal(7, 2, 3, 3)),
                                   T(0x46, octal(7, 2, 3, 3)), T(0x47, octal(7, 2, 3, 3)), T(0x48, octal(7, 2, 3, 3)),
                                   T(0x4A, octal(7, 2, 3, 3)), T(0x4B, octal(7, 2, 3, 3)));
constexpr auto k275Fields = describe(repeat(25, kElevenFields));

struct SimulatedConsole {
  velzor::test::TestPlatform pc;
  velzor::sim::Simulator machine{pc.clock, true};
  velzor::ProgramConsole console{pc.services(machine)};
};

// The port accesses of one display of frame (after the first, which draws the static part too).
uint64_t accessesPerDisplay(int frame) {
  velzor::test::TestPlatform pc;
  velzor::sim::Simulator machine{pc.clock, true};
  velzor::test::CountingPort port{machine};
  velzor::ProgramConsole console{pc.services(port)};
  console.selection.currentFrame = static_cast<int16_t>(frame);
  velzor::showFrame(console, frame);
  port.accesses = 0;
  velzor::showFrame(console, frame);
  return port.accesses;
}

void BM_ShowFrame(benchmark::State& state) {
  SimulatedConsole s;
  const int frame = static_cast<int>(state.range(0));
  const auto accesses = static_cast<double>(accessesPerDisplay(frame));
  s.console.selection.currentFrame = static_cast<int16_t>(frame);
  velzor::showFrame(s.console, frame);
  for (auto _ : state) velzor::showFrame(s.console, frame);
  state.counters["register_reads"] = s.console.recording.position - 1;
  state.counters["accesses"] = accesses;
  // Seconds the same accesses take on the wire per second here: how much faster the simulator is.
  state.counters["wire_ratio"] =
      benchmark::Counter(accesses * velzor::test::kWireSecondsPerAccess, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Draw275RegisterFields(benchmark::State& state) {
  SimulatedConsole s;
  const velzor::CellArray cells{s.console.screen.bytes.data(), 2000};
  for (auto _ : state) benchmark::DoNotOptimize(velzor::drawDescription(s.console, k275Fields.bytes(), 0, cells));
  state.counters["fields_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 275), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ShowFrame)->Arg(0)->Arg(7)->Arg(8)->Arg(9)->Arg(20)->Arg(42)->Arg(60)->Arg(61)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw275RegisterFields)->Unit(benchmark::kMicrosecond);

}  // namespace
