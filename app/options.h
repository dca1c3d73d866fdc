#pragma once
// The Linux program's command line. The console itself takes no arguments; these only choose
// how the PC's services reach Linux.
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serial_ports.h"

namespace velzor {

inline constexpr std::string_view kVersionText = "velzor 1.31";
inline constexpr int kSerialPorts = kSerialPortCount;  // --serial=N=DEVICE, N = 1-3

struct Options {
  std::string link = "sim";
  std::vector<std::pair<char, std::string>> drives;  // letter (upper case), directory
  std::array<std::string, kSerialPorts> serialDevices = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"};
  std::string script;  // empty: interactive; "-": standard input
  std::string log;     // --log: the session log, appended to; empty: none
  std::string record;  // --record: the session written as a script; empty: none
  bool hostCommands = true;  // --no-host-commands, --host-commands=no: every host command refused
  std::chrono::milliseconds hostTimeout{60000};  // --host-timeout: script mode's bound on a host command
  bool help = false;
  bool version = false;
};

struct OptionsResult {
  Options options;
  std::string error;  // one line naming the bad option; empty when all were good
};

OptionsResult parseOptions(int argc, const char* const* argv);
std::string usageText();

}  // namespace velzor
