// Machine time per wall time in script mode: the console's main loop on the simulator and the
// virtual clock, as `velzor --script` runs it, through an hour (or a minute) of {wait} in each
// state the machine stands in: running through no-operations from the reset address, halted
// as at power-on, and the OS booted by ВЫЗОС and idling.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/console.h"
#include "core/main_loop.h"
#include "platform/clocks.h"
#include "platform/script_keyboard.h"
#include "platform/script_reader.h"
#include "programs/program_console.h"
#include "sim/simulator.h"
#include "tests/support/sim_images.h"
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
    files.files["e:serwis.tst"] = velzor::test::assembledImage("serwis.lst");
    keyboard = std::make_unique<velzor::ScriptKeyboard>(
        script,
        velzor::ScriptServices{video, stream, clock, output, errors,
                               [this](std::string_view command) { return simulator.command(command); }});
  }

  // Runs the console until the script ends; its exit status.
  int run() {
    input = std::make_unique<velzor::FormattedInput>(*keyboard, stream);
    auto console = std::make_unique<velzor::ProgramConsole>(
        velzor::Platform{simulator, video, stream, *keyboard, clock, files, commands, *input, serial});
    try {
      velzor::runConsole(*console);
    } catch (const velzor::ProgramExit& exit) {
      return exit.status;
    }
    return -1;
  }
};

// The machine's state through the wait, the script that puts it there, and whether it runs.
struct MachineState {
  std::string before;  // followed by {wait S}
  double machineSeconds;  // of the script besides the wait
  bool running;
};

const MachineState kRunning{"{sim run}", 0, true};
const MachineState kHalted{"", 0, false};
const MachineState kOsIdling{"ВЫЗОС{Enter}{wait 3}", 3, true};  // a script is UTF-8

void BM_ScriptModeMachineTime(benchmark::State& state, const MachineState& machine) {
  const double seconds = static_cast<double>(state.range(0)) + machine.machineSeconds;
  const std::string script = machine.before + "{wait " + std::to_string(state.range(0)) + "}";
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<ScriptRun>(script);
    state.ResumeTiming();
    const int status = run->run();
    state.PauseTiming();
    if (status != 0 || run->simulator.machine().running() != machine.running) {
      state.SkipWithError("the machine did not stand as it should through the wait");
      break;
    }
    run.reset();
    state.ResumeTiming();
  }
  state.counters["machine_per_wall"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(BM_ScriptModeMachineTime, running, kRunning)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScriptModeMachineTime, halted, kHalted)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScriptModeMachineTime, os_idling, kOsIdling)->Arg(60)->Arg(3600)->Unit(benchmark::kMillisecond);

}  // namespace
