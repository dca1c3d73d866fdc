// The Linux program: reads its options, connects the PC's services to the host (the link, the
// screen and keyboard of the terminal or of a script, the clock, files and the command
// processor) and runs the console on them until it ends.
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "core/console.h"
#include "core/main_loop.h"
#include "platform/clocks.h"
#include "platform/cp866.h"
#include "platform/linux/dos_files.h"
#include "app/options.h"
#include "platform/linux/host_input.h"
#include "platform/linux/port_backends.h"
#include "platform/script_keyboard.h"
#include "platform/linux/shell_command_processor.h"
#include "platform/linux/terminal_frontend.h"
#include "platform/linux/utf8_locale.h"
#include "sim/simulator.h"

namespace {

using namespace velzor;

// The services that are the same in both modes.
struct HostServices {
  VideoMemory video;
  ConsoleStream console{video};
  DosFiles files;
  ShellCommandProcessor commands;
  HostPortSystem portSystem;
  sim::Simulator* simulator = nullptr;  // set when --link=sim made one
};

// Names and texts from the command line or a file are shown so that none of their bytes acts on the terminal.
int fail(const std::string& message, int status = kExitBadUsage) {
  std::cerr << "velzor: " << printableText(message) << "\n";
  return status;
}

// Opens the link; null after reporting why it could not be opened.
std::unique_ptr<PortIo> openLink(const Options& options, HostServices& host, Clock& clock, bool deterministic) {
  PortIoChoice choice = makePortIo(options.link, host.portSystem, [&] {
    auto simulator = std::make_unique<sim::Simulator>(clock, deterministic);
    host.simulator = simulator.get();
    return simulator;
  });
  if (!choice.port) fail("--link=" + options.link + ": " + choice.error);
  return std::move(choice.port);
}

int runOn(HostServices& host, PortIo& port, Keyboard& keyboard, Clock& clock) {
  const Platform platform{port, host.video, host.console, keyboard, clock, host.files, host.commands};
  auto console = std::make_unique<Console>(platform);
  try {
    runConsole(*console);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

// The script whole, or the message why not (a script longer than the bound is refused unread).
bool readScriptText(const std::string& name, std::string& text, std::string& problem) {
  BoundedRead read = readBounded(name, kLongestScriptBytes);
  const std::string what = "--script=" + name + ": " + (name == "-" ? "standard input " : "");
  if (read.tooLong) {
    problem = what + "longer than " + std::to_string(kLongestScriptBytes >> 20) + " MB (" +
              std::to_string(kLongestScriptBytes) + " bytes), the most a script may hold";
  } else if (!read.error.empty()) {
    problem = what + "cannot be read (" + read.error + ")";
  }
  text = std::move(read.text);
  return problem.empty();
}

int runScriptMode(const Options& options, HostServices& host) {
  std::string text;
  std::string problem;
  if (!readScriptText(options.script, text, problem)) return fail(problem);
  const std::string error = checkScript(text, options.link == "sim");
  if (!error.empty()) {
    std::cerr << error << "\n";
    return kExitBadUsage;
  }
  VirtualClock clock;
  auto port = openLink(options, host, clock, true);
  if (!port) return kExitBadUsage;
  const SimulatorCommand simulate = [&host](std::string_view command) {
    return host.simulator != nullptr ? host.simulator->command(command) : std::string("no simulator");
  };
  ScriptKeyboard keyboard(std::move(text), {host.video, host.console, clock, std::cout, std::cerr, simulate});
  return runOn(host, *port, keyboard, clock);
}

int runInteractive(const Options& options, HostServices& host) {
  if (!selectUtf8Locale()) return fail("no UTF-8 locale can be selected, and the terminal is written in UTF-8");
  WallClock clock;
  auto port = openLink(options, host, clock, false);
  if (!port) return kExitBadUsage;
  std::string error;
  auto terminal = TerminalFrontend::start(host.video, error);
  if (!terminal) return fail(error);
  host.console.onBell([&terminal] { terminal->ringBell(); });
  host.commands.onOutput([&terminal] { terminal->draw(); });
  return runOn(host, *port, *terminal, clock);
}

int run(int argc, char** argv) {
  const OptionsResult parsed = parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::cerr << printableText(parsed.error) << "\n";
    return kExitBadUsage;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  if (options.version) {
    std::cout << kVersionText << "\n";
    return 0;
  }
  HostServices host;
  for (const auto& [letter, directory] : options.drives) host.files.mapDrive(letter, directory);
  return options.script.empty() ? runInteractive(options, host) : runScriptMode(options, host);
}

}  // namespace

int main(int argc, char** argv) {
  reserveStandardStreams();
  // Memory the host refuses ends the run here, after the terminal has been given back on the way.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("out of memory", kExitOutOfMemory);
  }
}
