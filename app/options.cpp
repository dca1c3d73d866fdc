#include "app/options.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace velzor {

namespace {

enum class OptionKind { Link, Drive, Serial, Script, Log, Record, Help, Version };

struct OptionRow {
  std::string_view name;
  OptionKind kind;
  bool takesValue;
};

constexpr std::array<OptionRow, 8> kOptionTable = {{
    {"--link", OptionKind::Link, true},
    {"--drive", OptionKind::Drive, true},
    {"--serial", OptionKind::Serial, true},
    {"--script", OptionKind::Script, true},
    {"--log", OptionKind::Log, true},
    {"--record", OptionKind::Record, true},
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

std::string applyOption(const OptionRow& row, std::string_view value, Options& options) {
  switch (row.kind) {
    case OptionKind::Link: options.link = std::string(value); return {};
    case OptionKind::Drive: return applyDrive(value, options);
    case OptionKind::Serial: return applySerial(value, options);
    case OptionKind::Script: options.script = std::string(value); return {};
    case OptionKind::Log: options.log = std::string(value); return {};
    case OptionKind::Record: options.record = std::string(value); return {};
    case OptionKind::Help: options.help = true; return {};
    case OptionKind::Version: options.version = true; return {};
  }
  return {};
}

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

}  // namespace

OptionsResult parseOptions(int argc, const char* const* argv) {
  OptionsResult result;
  for (int i = 1; i < argc; ++i) {
    const std::string problem = parseOne(argv[i], result.options);
    if (!problem.empty()) {
      result.error = "velzor: " + std::string(argv[i]) + ": " + problem + " (see --help)";
      break;
    }
  }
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
         "  --help              this text\n"
         "  --version           the version\n"
         "Without --script the console runs on this terminal, which needs at least 80 x 25\n"
         "cells showing UTF-8. F1-F10 select frames, F11 is Ctrl+PrtSc (У0 then АР),\n"
         "F12 switches between the Latin and the Cyrillic (ЙЦУКЕН) layout; the directive\n"
         "КНЦ ends the console (docs/keys.md, docs/script.md).\n"
         "Exit status: 0 after КНЦ or at the end of a script; 1 when the script's output,\n"
         "the log or the recording could not be written; 2 for a bad option, a link that\n"
         "cannot be opened or a bad script; 3 for an {expect} not met; 4 when memory ran\n"
         "out; 128+N after signal N.\n";
}

}  // namespace velzor
