// The Linux program: reads its options, connects the PC's services to the host (the link, the
// screen and keyboard of the terminal or of a script, the clock, files and the command
// processor) and runs the console on them until it ends.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/options.h"
#include "core/console.h"
#include "core/main_loop.h"
#include "platform/clocks.h"
#include "platform/linux/dos_files.h"
#include "platform/linux/port_backends.h"
#include "platform/linux/shell_command_processor.h"
#include "platform/linux/termios_serial_ports.h"
#include "platform/linux/terminal_frontend.h"
#include "platform/linux/utf8_locale.h"
#include "platform/linux/wall_clock.h"
#include "platform/script_keyboard.h"
#include "programs/upper_layers.h"
#include "sim/simulator.h"

namespace {

using namespace velzor;

constexpr int kBadUsage = 2;

// The services that are the same in both modes.
struct HostServices {
  explicit HostServices(const Options& options) : serial(options.serialDevices) {}

  VideoMemory video;
  ConsoleStream console{video};
  DosFiles files;
  ShellCommandProcessor commands;
  HostPortSystem portSystem;
  TermiosSerialPorts serial;
  sim::Simulator* simulator = nullptr;  // set when --link=sim made one
};

int fail(const std::string& message) {
  std::cerr << "velzor: " << message << "\n";
  return kBadUsage;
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
  FormattedInput input(keyboard, host.console);
  const Platform platform{port, host.video, host.console, keyboard, clock, host.files, host.commands, input, host.serial};
  auto console = std::make_unique<Console>(platform, upperLayers());
  try {
    runConsole(*console);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

// istream::read turns a failed read (a directory, an I/O error) into badbit instead of throwing.
bool readAll(std::istream& input, std::string& text) {
  char buffer[4096];
  while (input.read(buffer, sizeof buffer) || input.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(input.gcount()));
  }
  return !input.bad();
}

bool readScriptText(const std::string& name, std::string& text) {
  if (name == "-") return readAll(std::cin, text);
  std::ifstream file(name, std::ios::binary);
  return file && readAll(file, text);
}

int runScriptMode(const Options& options, HostServices& host) {
  std::string text;
  errno = 0;
  if (!readScriptText(options.script, text)) {
    const std::string reason = errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string();
    return fail("--script=" + options.script + ": cannot be read" + reason);
  }
  ScriptReading reading = readScript(text, options.link == "sim");
  if (!reading.error.empty()) {
    std::cerr << reading.error << "\n";
    return kBadUsage;
  }
  VirtualClock clock;
  auto port = openLink(options, host, clock, true);
  if (!port) return kBadUsage;
  const SimulatorCommand simulate = [&host](std::string_view command) {
    return host.simulator != nullptr ? host.simulator->command(command) : std::string("no simulator");
  };
  ScriptKeyboard keyboard(std::move(reading.steps), {host.video, host.console, clock, std::cout, std::cerr, simulate});
  return runOn(host, *port, keyboard, clock);
}

int runInteractive(const Options& options, HostServices& host) {
  if (!selectUtf8Locale()) return fail("no UTF-8 locale can be selected, and the terminal is written in UTF-8");
  WallClock clock;
  auto port = openLink(options, host, clock, false);
  if (!port) return kBadUsage;
  std::string error;
  auto terminal = TerminalFrontend::start(host.video, error);
  if (!terminal) return fail(error);
  host.console.onBell([&terminal] { terminal->ringBell(); });
  host.commands.onOutput([&terminal] { terminal->draw(); });
  host.commands.onInterrupt([&terminal] { return terminal->commandInterrupt(); });
  return runOn(host, *port, *terminal, clock);
}

}  // namespace

int main(int argc, char** argv) {
  const OptionsResult parsed = parseOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::cerr << parsed.error << "\n";
    return kBadUsage;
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
  HostServices host(options);
  for (const auto& [letter, directory] : options.drives) host.files.mapDrive(letter, directory);
  return options.script.empty() ? runInteractive(options, host) : runScriptMode(options, host);
}
