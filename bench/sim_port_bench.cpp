// Cost of one port access to the simulator: register reads (25 accesses each) with the machine
// halted and running, and memory word reads through the whole link.
#include <benchmark/benchmark.h>

#include <array>

#include "link/link.h"
#include "link/memory.h"
#include "platform/clocks.h"
#include "sim/simulator.h"

namespace {

constexpr int kAccessesPerRead = 1 + 16 + 8;  // data byte, 8 strobes, 8 status reads

void registerReads(benchmark::State& state, bool running) {
  velzor::VirtualClock clock;
  velzor::sim::Simulator simulator(clock, true);
  if (running) simulator.command("run");
  for (auto _ : state) benchmark::DoNotOptimize(velzor::linkReadRegister(simulator, 0x40));
  state.counters["ns_per_access"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kAccessesPerRead), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SimRegisterReadHalted(benchmark::State& state) { registerReads(state, false); }
void BM_SimRegisterReadRunning(benchmark::State& state) { registerReads(state, true); }

void BM_SimMemoryWordRead(benchmark::State& state) {
  velzor::VirtualClock clock;
  velzor::sim::Simulator simulator(clock, true);
  std::array<uint8_t, 9> record{};
  uint32_t address = 0;
  for (auto _ : state) {
    velzor::readMemoryWord(simulator, record.data(), address++);
    benchmark::DoNotOptimize(record);
  }
  constexpr int kAccessesPerWord = 5 * 11 + 7 + 9 * kAccessesPerRead;
  state.counters["ns_per_access"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kAccessesPerWord), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SimRegisterReadHalted);
BENCHMARK(BM_SimRegisterReadRunning);
BENCHMARK(BM_SimMemoryWordRead);

}  // namespace
