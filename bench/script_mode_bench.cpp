// Machine time per wall time in script mode: the console's main loop on the simulator and the
// virtual clock, as `velzor --script` runs it, through "{sim run}{wait S}" with the machine
// running through no-operations from the reset address for all of S seconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/console.h"
#include "core/main_loop.h"
#include "platform/clocks.h"
#include "platform/script_keyboard.h"
#include "platform/script_reader.h"
#include "programs/upper_layers.h"
#include "sim/simulator.h"
#include "tests/support/test_platform.h"

namespace {

struct ScriptRun {
  velzor::VirtualClock clock;
  velzor::VideoMemory video;
  velzor::ConsoleStream stream{video};
  velzor::test::MemoryFiles files;
  velzor::test::RecordingCommandProcessor commands;
  velzor::sim::Simulator simulator{clock, true};
  std::ostringstream output;
  std::ostringstream errors;
  std::unique_ptr<velzor::ScriptKeyboard> keyboard;
  std::unique_ptr<velzor::FormattedInput> input;
  velzor::test::MemorySerialPorts serial;

  explicit ScriptRun(const std::string& script) {
    keyboard = std::make_unique<velzor::ScriptKeyboard>(
        script,
        velzor::ScriptServices{video, stream, clock, output, errors,
                               [this](std::string_view command) { return simulator.command(command); }});
  }

  // Runs the console until the script ends; its exit status.
  int run() {
    input = std::make_unique<velzor::FormattedInput>(*keyboard, stream);
    auto console = std::make_unique<velzor::Console>(
        velzor::Platform{simulator, video, stream, *keyboard, clock, files, commands, *input, serial},
        velzor::upperLayers());
    try {
      velzor::runConsole(*console);
    } catch (const velzor::ProgramExit& exit) {
      return exit.status;
    }
    return -1;
  }
};

void BM_ScriptModeMachineTime(benchmark::State& state) {
  const auto seconds = static_cast<double>(state.range(0));
  const std::string script = "{sim run}{wait " + std::to_string(state.range(0)) + "}";
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<ScriptRun>(script);
    state.ResumeTiming();
    const int status = run->run();
    state.PauseTiming();
    if (status != 0 || !run->simulator.machine().running()) state.SkipWithError("the machine did not run the whole wait");
    run.reset();
    state.ResumeTiming();
  }
  state.counters["machine_per_wall"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ScriptModeMachineTime)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);

}  // namespace
