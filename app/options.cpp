#include "app/options.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/linux/host_input.h"

namespace velzor {

namespace {

enum class OptionKind {
  Link, Drive, Serial, Script, Log, Record, HostCommands, NoHostCommands, HostTimeout, Init, Config, NoConfig, NoHistory,
  Web, WebKeys, WebTokenFile, WebViewers, Help, Version,
};

struct OptionRow {
  std::string_view name;
  OptionKind kind;
  bool takesValue;
};

constexpr std::array<OptionRow, 19> kOptionTable = {{
    {"--link", OptionKind::Link, true},
    {"--drive", OptionKind::Drive, true},
    {"--serial", OptionKind::Serial, true},
    {"--script", OptionKind::Script, true},
    {"--log", OptionKind::Log, true},
    {"--record", OptionKind::Record, true},
    {"--host-commands", OptionKind::HostCommands, true},
    {"--no-host-commands", OptionKind::NoHostCommands, false},
    {"--host-timeout", OptionKind::HostTimeout, true},
    {"--init", OptionKind::Init, true},
    {"--config", OptionKind::Config, true},
    {"--no-config", OptionKind::NoConfig, false},
    {"--no-history", OptionKind::NoHistory, false},
    {"--web", OptionKind::Web, true},
    {"--web-keys", OptionKind::WebKeys, false},
    {"--web-token-file", OptionKind::WebTokenFile, true},
    {"--web-viewers", OptionKind::WebViewers, true},
    {"--help", OptionKind::Help, false},
    {"--version", OptionKind::Version, false},
}};

const OptionRow* findOption(std::string_view name) {
  for (const auto& row : kOptionTable) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// "X=REST": the part before the first "=" must be one character accepted by valid.
template <typename Valid>
bool splitAssignment(std::string_view value, Valid valid, char& key, std::string& rest) {
  if (value.size() < 3 || value[1] != '=' || !valid(value[0])) return false;
  key = value[0];
  rest = std::string(value.substr(2));
  return true;
}

std::string applyDrive(std::string_view value, Options& options) {
  char letter = 0;
  std::string directory;
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!splitAssignment(value, isLetter, letter, directory)) return "expected X=DIRECTORY with a drive letter A-Z";
  std::error_code failure;
  if (!std::filesystem::is_directory(directory, failure)) return directory + " is no directory";
  options.drives.emplace_back(static_cast<char>(letter & ~0x20), std::move(directory));
  return {};
}

std::string applySerial(std::string_view value, Options& options) {
  char port = 0;
  std::string device;
  const auto isPort = [](char c) { return c >= '1' && c < '1' + kSerialPorts; };
  if (!splitAssignment(value, isPort, port, device)) return "expected N=DEVICE with N 1-3";
  options.serialDevices[port - '1'] = std::move(device);
  return {};
}

// The most viewers --web-viewers may allow.
constexpr int kMostWebViewers = 128;

// A decimal number from 0 to most; false for anything else.
bool readBoundedNumber(std::string_view text, int most, int& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  value = std::stoi(std::string(text));
  return value <= most;
}

// [ADDR:]PORT, an IPv6 address in brackets: [::1]:8080.
std::string applyWeb(std::string_view value, Options& options) {
  std::string_view port = value;
  const std::size_t colon = value.rfind(':');
  if (colon != std::string_view::npos) {
    std::string_view address = value.substr(0, colon);
    port = value.substr(colon + 1);
    const bool bracketed = address.size() >= 2 && address.front() == '[' && address.back() == ']';
    if (bracketed) address = address.substr(1, address.size() - 2);
    if (address.empty() || (!bracketed && address.find_first_of(":[]") != std::string_view::npos)) {
      return "expected [ADDR:]PORT (an IPv6 address in brackets: [::1]:8080)";
    }
    options.webAddress = std::string(address);
  }
  int number = 0;
  if (!readBoundedNumber(port, 65535, number)) return "expected [ADDR:]PORT with PORT 0-65535 (0: a free port)";
  options.webPort = static_cast<uint16_t>(number);
  options.web = true;
  return {};
}

std::string applyWebViewers(std::string_view value, Options& options) {
  if (!readBoundedNumber(value, kMostWebViewers, options.webViewers) || options.webViewers < 1) {
    return "expected a number of viewers from 1 to " + std::to_string(kMostWebViewers);
  }
  return {};
}

std::string applyHostCommands(std::string_view value, Options& options) {
  if (value != "yes" && value != "no") return "expected yes or no";
  options.hostCommands = value == "yes";
  return {};
}

// The longest bound on a host command, about 115 days, as the longest {wait}.
constexpr double kLongestHostTimeoutSeconds = 1e7;

std::string applyHostTimeout(std::string_view value, Options& options) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds, std::chars_format::fixed);
  if (error != std::errc() || end != value.data() + value.size() || !(seconds >= 0.001) ||
      seconds > kLongestHostTimeoutSeconds) {
    return "expected seconds, e.g. 60 or 0.5 (at least 0.001)";
  }
  options.hostTimeout = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  return {};
}

std::string applyOption(const OptionRow& row, std::string_view value, Options& options) {
  switch (row.kind) {
    case OptionKind::Link: options.link = std::string(value); return {};
    case OptionKind::Drive: return applyDrive(value, options);
    case OptionKind::Serial: return applySerial(value, options);
    case OptionKind::Script: options.script = std::string(value); return {};
    case OptionKind::Log: options.log = std::string(value); return {};
    case OptionKind::Record: options.record = std::string(value); return {};
    case OptionKind::HostCommands: return applyHostCommands(value, options);
    case OptionKind::NoHostCommands: options.hostCommands = false; return {};
    case OptionKind::HostTimeout: return applyHostTimeout(value, options);
    case OptionKind::Init: options.init = std::string(value); return {};
    case OptionKind::Config: options.config = std::string(value); return {};
    case OptionKind::NoConfig: options.noConfig = true; return {};
    case OptionKind::NoHistory: options.noHistory = true; return {};
    case OptionKind::Web: return applyWeb(value, options);
    case OptionKind::WebKeys: options.webKeys = true; return {};
    case OptionKind::WebTokenFile: options.webTokenFile = std::string(value); return {};
    case OptionKind::WebViewers: return applyWebViewers(value, options);
    case OptionKind::Help: options.help = true; return {};
    case OptionKind::Version: options.version = true; return {};
  }
  return {};
}

// "--name[=value]" onto options: "" or the reason it is refused.
std::string parseOne(std::string_view argument, Options& options) {
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  const OptionRow* row = findOption(name);
  if (row == nullptr) return "unknown option";
  const bool hasValue = equals != std::string_view::npos;
  if (row->takesValue && (!hasValue || equals + 1 == argument.size())) return "needs a value";
  if (!row->takesValue && hasValue) return "takes no value";
  return applyOption(*row, hasValue ? argument.substr(equals + 1) : std::string_view(), options);
}

// The web console's other options mean nothing without --web, the token's file nothing without
// --web-keys, wherever they were given.
std::string webOptionsProblem(const Options& options) {
  const auto needs = [](const std::string& option, std::string_view needed) {
    return "velzor: " + option + ": needs " + std::string(needed) + " (see --help)";
  };
  const std::string tokenFile = "--web-token-file=" + options.webTokenFile;
  if (!options.web && options.webKeys) return needs("--web-keys", "--web=[ADDR:]PORT");
  if (!options.web && !options.webTokenFile.empty()) return needs(tokenFile, "--web=[ADDR:]PORT");
  if (!options.web && options.webViewers != kDefaultWebViewers) {
    return needs("--web-viewers=" + std::to_string(options.webViewers), "--web=[ADDR:]PORT");
  }
  if (!options.webKeys && !options.webTokenFile.empty()) return needs(tokenFile, "--web-keys");
  return {};
}

// What a settings file may not hold: the choice of the files themselves, and what makes a run
// something other than the operator's console.
constexpr std::array<std::string_view, 5> kCommandLineOnly = {"--config", "--no-config", "--script", "--help",
                                                              "--version"};

// The longest settings file read; one longer is refused unread.
constexpr std::size_t kLongestSettingsBytes = std::size_t{1} << 20;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// An option given again replaces what a settings file gave.
void forgetFileOption(Options& options, std::string_view option) {
  std::erase_if(options.givenInFiles, [option](const auto& given) { return given.first == option; });
}

// One line of a settings file, at place (FILE:LINE), onto options: "" or the reason it is refused.
std::string applySettingsLine(std::string_view line, const std::string& place, Options& options) {
  const std::size_t equals = line.find('=');
  const std::string name(trimmed(line.substr(0, equals)));
  if (name.starts_with("-")) return name + ": the name without its dashes";
  const std::string option = "--" + name;
  for (std::string_view only : kCommandLineOnly) {
    if (only == option) return name + ": only on the command line";
  }
  const std::string argument =
      equals == std::string_view::npos ? option : option + "=" + std::string(trimmed(line.substr(equals + 1)));
  const std::string problem = parseOne(argument, options);
  if (!problem.empty()) return name + ": " + problem;
  forgetFileOption(options, option);
  options.givenInFiles.emplace_back(option, place);
  return {};
}

// "" or the message; a missing file is only an error when it was named (--config).
std::string applySettingsFile(const std::string& path, bool named, Options& options) {
  std::error_code failure;
  if (!named && !std::filesystem::exists(path, failure)) return {};
  const BoundedRead read = readBounded(path, kLongestSettingsBytes);
  if (read.tooLong) return "velzor: " + path + ": longer than 1 MB, the most a settings file may hold";
  if (!read.error.empty()) return "velzor: " + path + ": cannot be read (" + read.error + ")";
  if (read.othersMayWrite) return "velzor: " + path + ": " + std::string(kWritableByAnyone);
  return applySettingsText(read.text, path, options);
}

// The --config and --no-config of the command line, which choose the files read before it.
Options settingsChoice(int argc, const char* const* argv) {
  Options choice;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--no-config" || argument.starts_with("--config=")) parseOne(argument, choice);
  }
  return choice;
}

// "--link" of "--link=sim" or of "--no-history".
std::string_view optionName(std::string_view argument) { return argument.substr(0, argument.find('=')); }

// The command line onto options: "" or the message naming the first bad option.
std::string applyArguments(int argc, const char* const* argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string problem = parseOne(argv[i], options);
    if (!problem.empty()) return "velzor: " + std::string(argv[i]) + ": " + problem + " (see --help)";
    forgetFileOption(options, optionName(argv[i]));
  }
  return {};
}

}  // namespace

OptionsResult parseOptions(int argc, const char* const* argv) {
  OptionsResult result;
  result.error = applyArguments(argc, argv, result.options);
  if (result.error.empty()) result.error = webOptionsProblem(result.options);
  return result;
}

std::string installationSettingsOf(const std::string& program) {
  const std::filesystem::path path(program);
  const std::filesystem::path prefix = path.parent_path().parent_path();
  std::error_code error;
  if (path.filename() != "velzor" || path.parent_path().filename() != "bin" || prefix == "/usr" ||
      !std::filesystem::is_directory(prefix / "share/velzor/images", error)) {
    return {};
  }
  return (prefix / "etc/velzor.conf").string();
}

SettingsPlaces settingsPlacesOf(const char* xdgConfigHome, const char* home, const std::string& program) {
  std::string base;
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else if (home != nullptr && home[0] != 0) {
    base = std::string(home) + "/.config";
  }
  return {"/etc/velzor.conf", base.empty() ? std::string() : base + "/velzor/velzor.conf",
          installationSettingsOf(program)};
}

std::string applySettingsText(std::string_view text, const std::string& fileName, Options& options) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::string place = fileName + ":" + std::to_string(number);
    const std::string problem = applySettingsLine(line, place, options);
    if (!problem.empty()) return "velzor: " + place + ": " + problem;
  }
  return {};
}

std::string givenOption(const Options& options, std::string_view option, std::string_view value) {
  for (const auto& [name, place] : options.givenInFiles) {
    if (name == option) return place + ": " + std::string(option.substr(2)) + "=" + std::string(value);
  }
  return std::string(option) + "=" + std::string(value);
}

OptionsResult readOptions(int argc, const char* const* argv, const SettingsPlaces& places) {
  const Options choice = settingsChoice(argc, argv);
  OptionsResult result;
  std::vector<std::pair<std::string, bool>> files;  // path, named on the command line
  if (!choice.config.empty()) {
    files.emplace_back(choice.config, true);
  } else if (!choice.noConfig) {
    files = {{places.systemFile, false}, {places.installationFile, false}, {places.userFile, false}};
  }
  for (const auto& [path, named] : files) {
    if (path.empty()) continue;
    result.error = applySettingsFile(path, named, result.options);
    if (!result.error.empty()) return result;
  }
  result.error = applyArguments(argc, argv, result.options);
  if (result.error.empty()) result.error = webOptionsProblem(result.options);
  return result;
}

std::string usageText() {
  return "usage: velzor [OPTION]...\n"
         "The operator's console of the Velzor-T mainframe.\n"
         "  --link=BACKEND      sim (default), zero, ones, ppdev[:/dev/parportN], ioport[:0x378]\n"
         "  --drive=X=DIR       DOS drive X is directory DIR (repeatable; default: current directory)\n"
         "  --serial=N=DEVICE   the serial port of terminal N (1-3; default /dev/ttyS0-2)\n"
         "  --script=FILE       run headless from a script ('-' = standard input)\n"
         "  --log=FILE          append a time-stamped log of the session: lines typed, messages\n"
         "  --record=FILE       write the session as a script that --script replays\n"
         "  --no-host-commands  refuse every host command line (--host-commands=no); a script\n"
         "                      or a recording from elsewhere runs its host commands otherwise\n"
         "  --host-timeout=S    in script mode, stop a host command still running after S seconds\n"
         "                      (default 60)\n"
         "  --init=FILE         keys in the script language, typed before the first key\n"
         "  --config=FILE       read this settings file instead of /etc/velzor.conf and\n"
         "                      $XDG_CONFIG_HOME/velzor/velzor.conf (option=value a line)\n"
         "  --no-config         read no settings file\n"
         "  --no-history        keep no recalled lines ($XDG_STATE_HOME/velzor/history)\n"
         "  --web=[ADDR:]PORT   serve the live screen to browsers on ADDR (default 127.0.0.1),\n"
         "                      /screen.txt, /screen.json and POST /keys to scripts (0: a free port)\n"
         "  --web-keys          let viewers and scripts with the token type (default: read-only)\n"
         "  --web-token-file=FILE  the token is FILE's first line (only its owner may read it)\n"
         "  --web-viewers=N     the most viewers at once (default 16)\n"
         "  --help              this text\n"
         "  --version           the version\n"
         "Without --script the console runs on this terminal, which needs at least 80 x 25\n"
         "cells showing UTF-8. F1-F10 select frames, F11 is Ctrl+PrtSc (У0 then АР),\n"
         "F12 switches between the Latin and the Cyrillic (ЙЦУКЕН) layout, Shift+F1 shows\n"
         "help, Shift+F11 writes the screen to velzor-DATE-TIME.txt; the directive КНЦ\n"
         "ends the console (man velzor, docs/keys.md, docs/script.md).\n"
         "Exit status: 0 after КНЦ or at the end of a script; 1 when the script's output,\n"
         "the log or the recording could not be written; 2 for a bad option, a link that\n"
         "cannot be opened or a bad script; 3 for an {expect} not met; 4 when memory ran\n"
         "out; 128+N after signal N.\n";
}

}  // namespace velzor
