// One repetition of each НАЛ procedure on the simulator, as its loop makes it: the keyboard
// check, the operation, no pause, with the machine halted and running. port_accesses counts
// the port accesses of one repetition; machine_us is the machine time they cost on the
// simulator (1 µs each).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/console.h"
#include "directives/adjustment.h"
#include "platform/cp866_text.h"
#include "programs/program_console.h"
#include "sim/simulator.h"
#include "tests/support/counting_port.h"
#include "tests/support/test_platform.h"

namespace {

using velzor::AdjustmentValues;

constexpr auto kReset = velzor::cp866Text("СБРОС");
constexpr auto kRead = velzor::cp866Text("ЧТ");
constexpr auto kWrite = velzor::cp866Text("ЗП");
constexpr auto kMemoryWrite = velzor::cp866Text("ЗПП");
constexpr auto kLoad = velzor::cp866Text("ЗПАК");

const velzor::AdjustmentProcedure& procedureNamed(std::string_view name) {
  for (const auto& p : velzor::adjustmentProcedures()) {
    if (p.name == name) return p;
  }
  std::abort();
}

// The port accesses of one repetition, counted apart so that the timing runs on the bare simulator.
uint64_t accessesOfOneRepetition(const velzor::AdjustmentProcedure& procedure, void (*answers)(AdjustmentValues&)) {
  velzor::test::TestPlatform pc;
  velzor::sim::Simulator machine{pc.clock, true};
  velzor::test::CountingPort port{machine};
  velzor::ProgramConsole console{pc.services(port)};
  answers(console.adjustment);
  velzor::repeatOnce(console.pc, console.adjustment, procedure);
  return port.accesses;
}

// name: the operation word (code page 866); answers: what the dialogue was given.
void repetitions(benchmark::State& state, std::string_view name, void (*answers)(AdjustmentValues&), bool running) {
  const velzor::AdjustmentProcedure& procedure = procedureNamed(name);
  velzor::test::TestPlatform pc;
  velzor::sim::Simulator machine{pc.clock, true};
  if (running) machine.command("run");
  velzor::ProgramConsole console{pc.services(machine)};
  answers(console.adjustment);
  for (auto _ : state) {
    benchmark::DoNotOptimize(console.pc.input.keyWaiting());
    velzor::repeatOnce(console.pc, console.adjustment, procedure);
  }
  const auto accesses = static_cast<double>(accessesOfOneRepetition(procedure, answers));
  state.counters["port_accesses"] = accesses;
  state.counters["machine_us"] = accesses * static_cast<double>(velzor::sim::kAccessNanos) / 1000.0;
}

void noAnswers(AdjustmentValues&) {}
void withSelector(AdjustmentValues& v) {
  v.selector = 1;
  v.selectorInUse = true;
  v.registerNumber = 0x40;
}
void withoutSelector(AdjustmentValues& v) { v.registerNumber = 0x40; }
void registerAndData(AdjustmentValues& v) {
  v.registerNumber = 0x40;
  v.data = 0x55;
}
void memoryWord(AdjustmentValues& v) {
  v.address = 0100;
  v.word.fill(0x55);
}
void loadBytes(AdjustmentValues& v) {
  v.registerNumber = 0xFB;
  v.loadBytes = {1, 2, 3, 4};
}

BENCHMARK_CAPTURE(repetitions, reset_halted, kReset.view(), noAnswers, false);
BENCHMARK_CAPTURE(repetitions, reset_running, kReset.view(), noAnswers, true);
BENCHMARK_CAPTURE(repetitions, read_with_selector_halted, kRead.view(), withSelector, false);
BENCHMARK_CAPTURE(repetitions, read_with_selector_running, kRead.view(), withSelector, true);
BENCHMARK_CAPTURE(repetitions, read_0777_halted, kRead.view(), withoutSelector, false);
BENCHMARK_CAPTURE(repetitions, read_0777_running, kRead.view(), withoutSelector, true);
BENCHMARK_CAPTURE(repetitions, write_halted, kWrite.view(), registerAndData, false);
BENCHMARK_CAPTURE(repetitions, write_running, kWrite.view(), registerAndData, true);
BENCHMARK_CAPTURE(repetitions, memory_write_halted, kMemoryWrite.view(), memoryWord, false);
BENCHMARK_CAPTURE(repetitions, memory_write_running, kMemoryWrite.view(), memoryWord, true);
BENCHMARK_CAPTURE(repetitions, load_halted, kLoad.view(), loadBytes, false);
BENCHMARK_CAPTURE(repetitions, load_running, kLoad.view(), loadBytes, true);

}  // namespace
