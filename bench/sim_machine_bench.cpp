// The processor model: what an executed instruction costs (a jump, and an instruction that uses
// СМ), what machine time costs when the machine idles in a loop or runs through no-operations (stepped one by one, as each port access steps it, or in
// the long runs of a look at the clock), and the memory a host spends on simulated memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "sim/instruction_set.h"
#include "sim/machine.h"
#include "sim/simulator.h"

namespace {

using velzor::sim::Machine;

void put(Machine& machine, uint32_t address, uint64_t word) {
  machine.memory.write(address, {velzor::sim::tagWithCheckBits(0, word), word});
}

void countInstructions(benchmark::State& state, double instructions) {
  state.counters["ns_per_instruction"] =
      benchmark::Counter(instructions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Machine time (one instruction a microsecond) per wall time.
  state.counters["machine_per_wall"] =
      benchmark::Counter(instructions * velzor::sim::kInstructionNanos * 1e-9, benchmark::Counter::kIsRate);
}

using velzor::sim::Operation;

uint64_t instruction(Operation operation, uint32_t n) { return velzor::sim::instructionWord(operation, 0, 0, n); }

// A ring of instructions stepped round and round: every word is executed, none is passed (the
// ring is a loop, so the machine would pass its rounds whole if it were let).
void executeRing(benchmark::State& state, Machine& machine, uint32_t ring) {
  machine.skipsNoOperations = false;
  machine.start();
  uint64_t ran = 0;
  for (auto _ : state) ran += machine.run(ring);
  countInstructions(state, static_cast<double>(ran));
}

// A ring of 1000 jumps, each to the next word.
void BM_SimInstructionsExecuted(benchmark::State& state) {
  constexpr uint32_t kRing = 1000;
  auto machine = std::make_unique<Machine>();
  for (uint32_t i = 0; i < kRing; ++i) put(*machine, i, instruction(Operation::kJump, (i + 1) % kRing));
  executeRing(state, *machine, kRing);
}

// A ring of 999 instructions that use СМ: load, store and jumpnz to the next word, in turn.
void BM_SimInstructionsUsingSmExecuted(benchmark::State& state) {
  constexpr uint32_t kRing = 999;
  constexpr uint32_t kData = 010000;
  auto machine = std::make_unique<Machine>();
  put(*machine, kData, 0x0123456789ABCDEFu);
  for (uint32_t i = 0; i < kRing; i += 3) {
    put(*machine, i, instruction(Operation::kLoad, kData));
    put(*machine, i + 1, instruction(Operation::kStore, kData + 1));
    put(*machine, i + 2, instruction(Operation::kJumpNonZero, (i + 3) % kRing));
  }
  executeRing(state, *machine, kRing);
}

// The OS's idle loop (serwis.lst: load the request word, jumpnz to take it, jump back) for as
// long as a look at the virtual clock hands over, range(0) instructions: its rounds pass whole.
void BM_SimIdleLoopRun(benchmark::State& state) {
  auto machine = std::make_unique<Machine>();
  put(*machine, 1, instruction(Operation::kLoad, 0100));
  put(*machine, 2, instruction(Operation::kJumpNonZero, 4));
  put(*machine, 3, instruction(Operation::kJump, 1));
  machine->start();
  const auto count = static_cast<uint64_t>(state.range(0));
  uint64_t ran = 0;
  for (auto _ : state) ran += machine->run(count);
  countInstructions(state, static_cast<double>(ran));
}

// No-operations one at a time: what every port access to a running simulator costs the processor.
void BM_SimNoOperationsStepped(benchmark::State& state) {
  auto machine = std::make_unique<Machine>();
  machine->start();
  uint64_t ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) ran += machine->run(1);
  }
  countInstructions(state, static_cast<double>(ran));
}

// No-operations in runs of range(0) instructions: 100 000 is the most a look at the virtual clock adds.
void BM_SimNoOperationsRun(benchmark::State& state) {
  auto machine = std::make_unique<Machine>();
  machine->start();
  const auto count = static_cast<uint64_t>(state.range(0));
  uint64_t ran = 0;
  for (auto _ : state) ran += machine->run(count);
  countInstructions(state, static_cast<double>(ran));
}

// The host's resident set (VmRSS of /proc/self/status) in megabytes.
double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

// 1M words written (so touched) in range(0) runs spread over the 8M words of memory: 1 run is
// a large image, 256 runs of 4096 words fall on up to 512 pages.
void BM_SimResidentMemory(benchmark::State& state) {
  constexpr uint32_t kTouched = 1u << 20;
  const auto runs = static_cast<uint32_t>(state.range(0));
  const uint32_t runWords = kTouched / runs;
  const uint32_t spacing = velzor::sim::kMemoryWords / runs;
  double before = 0, after = 0;
  for (auto _ : state) {
    before = residentMegabytes();
    auto machine = std::make_unique<Machine>();
    for (uint32_t run = 0; run < runs; ++run) {
      const uint32_t first = run * spacing + (run * 977) % (spacing - runWords + 1);  // not on a page edge
      for (uint32_t i = 0; i < runWords; ++i) put(*machine, first + i, 0x0101010101010101u * (i | 1));
    }
    after = residentMegabytes();
    benchmark::DoNotOptimize(machine->memory.read(0));
  }
  state.counters["resident_mb"] = after;
  state.counters["grown_mb"] = after - before;
}

BENCHMARK(BM_SimInstructionsExecuted);
BENCHMARK(BM_SimInstructionsUsingSmExecuted);
BENCHMARK(BM_SimIdleLoopRun)->Arg(1000)->Arg(100'000);
BENCHMARK(BM_SimNoOperationsStepped);
BENCHMARK(BM_SimNoOperationsRun)->Arg(1000)->Arg(100'000);
BENCHMARK(BM_SimResidentMemory)->Arg(1)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
