// The Linux program: reads its options, connects the PC's services to the host (the link, the
// screen and keyboard of the terminal or of a script, the clock, files and the command
// processor) and runs the console on them until it ends.
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "app/options.h"
#include "core/console.h"
#include "core/main_loop.h"
#include "platform/clocks.h"
#include "platform/cp866.h"
#include "platform/init_keyboard.h"
#include "platform/refusing_command_processor.h"
#include "platform/linux/dos_files.h"
#include "platform/linux/ending_signals.h"
#include "platform/linux/history_file.h"
#include "platform/linux/host_input.h"
#include "platform/linux/line_file.h"
#include "platform/linux/port_backends.h"
#include "platform/linux/shell_command_processor.h"
#include "platform/linux/termios_serial_ports.h"
#include "platform/linux/terminal_frontend.h"
#include "platform/linux/utf8_locale.h"
#include "platform/linux/wall_clock.h"
#include "platform/linux/web_server.h"
#include "platform/linux/web_token.h"
#include "platform/script_keyboard.h"
#include "platform/script_recorder.h"
#include "platform/session_log.h"
#include "platform/web_keyboard.h"
#include "programs/program_console.h"
#include "sim/simulator.h"

namespace {

using namespace velzor;

// The web console (--web): what the console and the server share, and the server.
struct WebConsole {
  WebChannel channel;
  std::unique_ptr<WebServer> server;
  std::string url;  // without the token, which no log holds
};

// The services that are the same in both modes.
struct HostServices {
  explicit HostServices(const Options& options)
      : commands(options.hostCommands ? static_cast<CommandProcessor&>(shell) : refusing),
        serial(options.serialDevices) {}

  VideoMemory video;
  ConsoleStream console{video};
  DosFiles files;
  ShellCommandProcessor shell;
  RefusingCommandProcessor refusing;
  CommandProcessor& commands;  // the shell, or the refusal of --no-host-commands
  HostPortSystem portSystem;
  TermiosSerialPorts serial;
  sim::Simulator* simulator = nullptr;  // set when --link=sim made one
  RecordingKeyboard* recording = nullptr;    // while --record writes one
  std::unique_ptr<WebConsole> web;           // set when --web started one
};

// What is asked of a running host command; an interrupt goes into the recording too.
CommandInterrupt recordedInterrupt(const HostServices& host, CommandInterrupt asked) {
  if (asked == CommandInterrupt::Interrupt && host.recording != nullptr) host.recording->interrupted();
  return asked;
}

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
  if (!choice.port) fail(givenOption(options, "--link", options.link) + ": " + choice.error);
  return std::move(choice.port);
}

// The token the viewers must present with --web-keys; "" after reporting why there is none.
std::string webToken(const Options& options) {
  std::string error;
  if (options.webTokenFile.empty()) {
    const std::string token = randomWebToken(error);
    if (token.empty()) fail("--web-keys: " + error);
    return token;
  }
  const std::string token = webTokenFromFile(options.webTokenFile, error);
  if (token.empty()) fail(givenOption(options, "--web-token-file", options.webTokenFile) + ": " + error);
  return token;
}

// Starts the web console before the terminal is taken, so that a port in use ends the run
// with its message on a terminal as it was; prints the address (with the token) on standard
// error. False after reporting why it could not start.
bool startWebConsole(const Options& options, HostServices& host) {
  if (!options.web) return true;
  WebSettings settings{options.webAddress, options.webPort, options.webKeys, {}, options.webViewers};
  if (options.webKeys && (settings.token = webToken(options)).empty()) return false;
  auto web = std::make_unique<WebConsole>();
  std::string error;
  web->server = WebServer::start(settings, web->channel, error);
  if (!web->server) {
    fail(givenOption(options, "--web", options.webAddress + ":" + std::to_string(options.webPort)) + ": " + error);
    return false;
  }
  web->url = "http://" + web->server->boundAddress() + "/";
  std::cerr << "velzor: the web console is at " << web->url << (options.webKeys ? "#token=" + settings.token : "")
            << (options.webKeys ? " (keys allowed)" : " (read-only)") << std::endl;
  host.web = std::move(web);
  return true;
}

// The session log and the recorded session, when the options ask for them.
struct SessionFiles {
  std::unique_ptr<LineFile> log;
  std::unique_ptr<LineFile> record;
};

struct SessionFile {
  const std::string& path;
  std::string_view option;
  LineFile::Mode mode;
  std::unique_ptr<LineFile>& file;
};

std::array<SessionFile, 2> sessionFileTable(const Options& options, SessionFiles& files) {
  return {{
      {options.log, "--log", LineFile::Mode::Append, files.log},
      {options.record, "--record", LineFile::Mode::Replace, files.record},
  }};
}

// The file a table row names is one that an earlier row opened already: the session would
// write both into it (the recording replacing the log).
const SessionFile* openedAlready(const std::array<SessionFile, 2>& table, const SessionFile& w) {
  for (const SessionFile& earlier : table) {
    if (&earlier == &w) return nullptr;
    if (earlier.file && earlier.file->isFile(w.path)) return &earlier;
  }
  return nullptr;
}

// The option of a file the session reads (its script, its start-up file) that path names too, by
// any path, or "": the recording would replace it, the log grow into it.
std::string inputNamedBy(const Options& options, const std::string& path) {
  const std::pair<std::string_view, const std::string&> inputs[] = {{"--script", options.script},
                                                                    {"--init", options.init}};
  for (const auto& [option, input] : inputs) {
    std::error_code failure;
    if (!input.empty() && input != "-" && std::filesystem::equivalent(input, path, failure)) {
      return givenOption(options, option, input);
    }
  }
  return {};
}

// Opens the files the options name; false after reporting one that cannot be opened.
bool openSessionFiles(const Options& options, SessionFiles& files) {
  const auto table = sessionFileTable(options, files);
  for (const SessionFile& w : table) {
    if (w.path.empty()) continue;
    if (const std::string input = inputNamedBy(options, w.path); !input.empty()) {
      fail(givenOption(options, w.option, w.path) + ": the same file as " + input);
      return false;
    }
    if (const SessionFile* earlier = openedAlready(table, w)) {
      fail(givenOption(options, w.option, w.path) + ": the same file as " + givenOption(options, earlier->option, earlier->path));
      return false;
    }
    std::string error;
    w.file = LineFile::open(w.path, w.mode, error);
    if (!w.file) {
      fail(givenOption(options, w.option, w.path) + ": cannot be opened (" + error + ")");
      return false;
    }
  }
  return true;
}

// A session whose log or recording lost lines did not do all it was asked: it says so and fails.
int checkSessionFiles(const Options& options, SessionFiles& files, int status) {
  for (const SessionFile& w : sessionFileTable(options, files)) {
    if (w.file) w.file->finish();
    if (!w.file || w.file->error().empty()) continue;
    fail(givenOption(options, w.option, w.path) + ": not everything could be written (" + w.file->error() + ")");
    if (status == kExitDone) status = kExitOutputFailed;
  }
  return status;
}

// The options a replay needs again: those that shape what the machine, the drives, the serial
// ports and the host see.
std::string replayedOptions(const Options& options) {
  const Options defaults;
  std::string text = "--link=" + options.link;
  for (const auto& [letter, directory] : options.drives) text += std::string(" --drive=") + letter + "=" + directory;
  for (std::size_t n = 0; n < options.serialDevices.size(); ++n) {
    if (options.serialDevices[n] == defaults.serialDevices[n]) continue;
    text += " --serial=" + std::to_string(n + 1) + "=" + options.serialDevices[n];
  }
  if (!options.hostCommands) text += " --no-host-commands";
  if (options.hostTimeout != defaults.hostTimeout) {
    std::string seconds = std::to_string(options.hostTimeout.count() / 1000);
    if (const auto part = options.hostTimeout.count() % 1000; part != 0) {
      seconds += "." + std::to_string(1000 + part).substr(1);
      seconds.erase(seconds.find_last_not_of('0') + 1);
    }
    text += " --host-timeout=" + seconds;
  }
  return text;
}

// Every option that shaped the session, as the log and a recording name them: the replayed
// ones, then the files it read and wrote, the recall and the web console.
std::string sessionOptions(const Options& options) {
  std::string text = replayedOptions(options);
  const std::pair<const char*, const std::string*> files[] = {
      {"--script=", &options.script}, {"--init=", &options.init},     {"--config=", &options.config},
      {"--log=", &options.log},       {"--record=", &options.record}, {"--web-token-file=", &options.webTokenFile},
  };
  for (const auto& [option, path] : files) {
    if (!path->empty()) text += std::string(" ") + option + *path;
  }
  if (options.noConfig) text += " --no-config";
  if (options.noHistory) text += " --no-history";
  if (options.web) text += " --web=" + options.webAddress + ":" + std::to_string(options.webPort);
  if (options.webKeys) text += " --web-keys";
  if (options.webViewers != Options().webViewers) text += " --web-viewers=" + std::to_string(options.webViewers);
  return printableText(text);
}

// The replay's options besides its script: the replayed ones, then no settings file, whose
// init= keys the recording holds already (and whose other values are named here).
std::string replayOptions(const Options& options) { return printableText(replayedOptions(options)) + " --no-config"; }

// A comment line: when and how the session ran, and how to replay it.
std::string recordingHeader(const Options& options, const std::string& stamp) {
  return "# velzor session of " + stamp + " with " + sessionOptions(options) + "; replay: velzor --script=" +
         printableText(options.record) + " " + replayOptions(options) + "\n";
}

// What one mode adds around the console: the kept recall, the place outside the screen, how
// time passes while the start-up keys wait, and who must know of the session log.
struct ModeServices {
  LineHistory* history = nullptr;
  ScreenNotes* notes = nullptr;
  std::function<void(uint32_t milliseconds)> letTimePass;
  std::function<void(SessionLog& log)> logOpened;
};

int runConsoleOn(HostServices& host, PortIo& port, Keyboard& keyboard, Clock& clock, SessionLog* log,
                 const ModeServices& mode) {
  FormattedInput input(keyboard, host.console);
  Platform platform{port, host.video, host.console, keyboard, clock, host.files, host.commands, input, host.serial};
  platform.log = log;
  platform.history = mode.history;
  platform.notes = mode.notes;
  auto console = std::make_unique<ProgramConsole>(platform);
  try {
    runConsole(*console);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

// The start-up file's lines are typed at every start: the kept recall takes only the operator's.
class OperatorLines : public LineHistory {
 public:
  OperatorLines(LineHistory& kept, const InitKeyboard& init) : kept_(kept), init_(init) {}
  std::vector<std::string> load() override { return kept_.load(); }
  void append(std::string_view line) override {
    if (init_.finished()) kept_.append(line);
  }

 private:
  LineHistory& kept_;
  const InitKeyboard& init_;
};

// A recording console starts with no lines to recall, as its replay (which keeps none) does;
// the lines it finishes are kept as ever.
class KeptOnly : public LineHistory {
 public:
  explicit KeptOnly(LineHistory& kept) : kept_(kept) {}
  std::vector<std::string> load() override { return {}; }
  void append(std::string_view line) override { kept_.append(line); }

 private:
  LineHistory& kept_;
};

// Runs the console, the start-up keys, the recording and the session log wrapped round the
// keyboard when asked for.
int runOn(const Options& options, HostServices& host, PortIo& port, Keyboard& keyboard, Clock& clock,
          const SessionLog::Stamp& stamp, ModeServices mode, const std::string& initText) {
  SessionFiles files;
  if (!openSessionFiles(options, files)) return kExitBadUsage;
  Keyboard* used = &keyboard;
  std::optional<SessionLog> log;
  std::optional<WebKeyboard> web;
  if (host.web) {
    web.emplace(*used, host.video, host.web->channel, [&log](std::string_view line) {
      if (log) log->note("web", line);
    });
    used = &*web;
  }
  std::optional<InitKeyboard> init;
  std::optional<OperatorLines> operatorLines;
  if (!options.init.empty()) {
    // Row 25 has room for the file's name, not its whole path.
    const std::string name = std::filesystem::path(options.init).filename().string();
    init.emplace(initText, printableText(name), *used, InitServices{host.video, host.console, mode.letTimePass});
    used = &*init;
    if (mode.history != nullptr) mode.history = &operatorLines.emplace(*mode.history, *init);
  }
  std::optional<RecordingKeyboard> recording;
  std::optional<KeptOnly> keptOnly;
  if (files.record) {
    if (mode.history != nullptr) mode.history = &keptOnly.emplace(*mode.history);
    files.record->write(recordingHeader(options, stamp()));
    recording.emplace(*used, clock, [&files](std::string_view text) { files.record->write(text); });
    used = &*recording;
    host.recording = &*recording;
  }
  if (files.log) {
    log.emplace(stamp, [&files](std::string_view line) { files.log->write(line); });
    log->note("begins", std::string(kVersionText) + " " + sessionOptions(options));
    if (host.web) log->note("web", "serving " + host.web->url + (options.webKeys ? " (keys allowed)" : " (read-only)"));
    host.console.onMessage([&log](std::string_view message) { log->messageShown(message); });
    if (mode.logOpened) mode.logOpened(*log);
  }
  const int status = runConsoleOn(host, port, *used, clock, log ? &*log : nullptr, mode);
  host.console.onMessage({});
  host.recording = nullptr;
  if (log) log->note("ends", "exit status " + std::to_string(status));
  if (files.record) files.record->write("\n");
  return checkSessionFiles(options, files, status);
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

// The start-up file whole and checked, or the message why not; "" without --init.
bool readInitText(const Options& options, std::string& text, std::string& problem) {
  if (options.init.empty()) return true;
  const std::string what = givenOption(options, "--init", options.init) + ": ";
  BoundedRead read = readBounded(options.init, kLongestScriptBytes);
  if (read.tooLong) problem = what + "longer than the most a script may hold";
  if (!read.error.empty()) problem = what + "cannot be read (" + read.error + ")";
  if (problem.empty() && read.othersMayWrite) problem = what + std::string(kWritableByAnyone);
  if (problem.empty()) problem = checkInitText(read.text, options.init);
  text = std::move(read.text);
  return problem.empty();
}

int runScriptMode(const Options& options, HostServices& host, const std::string& initText) {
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
  if (!port || !startWebConsole(options, host)) return kExitBadUsage;
  const SimulatorCommand simulate = [&host](std::string_view command) {
    return host.simulator != nullptr ? host.simulator->command(command) : std::string("no simulator");
  };
  ScriptKeyboard keyboard(std::move(text), {host.video, host.console, clock, std::cout, std::cerr, simulate});
  SignalWatchingKeyboard watched(keyboard);
  watchEndingSignals(true);
  ignoreBrokenPipes();
  host.shell.onInterrupt([&host, &keyboard] {
    return endingSignal() != 0 ? CommandInterrupt::End : recordedInterrupt(host, keyboard.commandInterrupt());
  });
  host.shell.limitTime(options.hostTimeout);
  // No recall is kept: a script gives the same screens whatever ran before it.
  ModeServices mode;
  mode.letTimePass = [&clock](uint32_t milliseconds) { clock.advance(milliseconds); };
  return runOn(options, host, *port, watched, clock, [&clock] { return clock.stamp(); }, mode, initText);
}

int runInteractive(const Options& options, HostServices& host, const std::string& initText) {
  if (!selectUtf8Locale()) return fail("no UTF-8 locale can be selected, and the terminal is written in UTF-8");
  WallClock clock;
  auto port = openLink(options, host, clock, false);
  if (!port || !startWebConsole(options, host)) return kExitBadUsage;
  std::string error;
  auto terminal = TerminalFrontend::start(host.video, error);
  if (!terminal) return fail(error);
  // The serial devices get their lines back before the terminal does, which may be one of them.
  struct SerialClosedFirst {
    TermiosSerialPorts& serial;
    ~SerialClosedFirst() { serial.closeAll(); }
  } serialClosedFirst{host.serial};
  if (host.web) terminal->wakeOn(host.web->server->keysQueuedDescriptor());
  host.console.onBell([&terminal] { terminal->ringBell(); });
  host.shell.onOutput([&terminal] { terminal->draw(); });
  host.shell.onInterrupt([&host, &terminal] { return recordedInterrupt(host, terminal->commandInterrupt()); });
  host.shell.onEnded([&terminal] { terminal->commandEnded(); });
  std::optional<HistoryFile> history;
  const std::string historyPath = historyPathOf(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (!options.noHistory && !historyPath.empty()) history.emplace(historyPath);
  ModeServices mode;
  mode.history = history ? &*history : nullptr;
  mode.notes = terminal.get();
  mode.letTimePass = [&terminal](uint32_t milliseconds) {
    terminal->draw();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  };
  mode.logOpened = [&terminal](SessionLog& log) {
    terminal->onCapture([&log](const std::string& note) { log.note("capture", note); });
  };
  return runOn(options, host, *port, *terminal, clock, &WallClock::stamp, mode, initText);
}

int run(int argc, char** argv) {
  std::error_code unknown;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", unknown).string();
  const OptionsResult parsed =
      readOptions(argc, argv, settingsPlacesOf(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), program));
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
  std::string initText;
  std::string problem;
  if (!readInitText(options, initText, problem)) return fail(problem);
  HostServices host(options);
  for (const auto& [letter, directory] : options.drives) host.files.mapDrive(letter, directory);
  return options.script.empty() ? runInteractive(options, host, initText) : runScriptMode(options, host, initText);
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
