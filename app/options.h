#pragma once
// The Linux program's command line and its settings files. The console itself takes no
// arguments; these only choose how the PC's services reach Linux and what the program adds
// around the console.
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/linux/web_server.h"
#include "platform/serial_ports.h"

namespace velzor {

// The one version of the program, set in CMakeLists.txt.
inline constexpr std::string_view kVersionText = "velzor " VELZOR_VERSION;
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
  std::string init;    // --init: keys typed before the operator's first; empty: none
  std::string config;  // --config: the one settings file read; empty: the usual two
  bool noConfig = false;
  bool noHistory = false;
  bool web = false;    // --web=[ADDR:]PORT: the web console, on webAddress and webPort
  std::string webAddress = "127.0.0.1";
  uint16_t webPort = 0;
  bool webKeys = false;       // --web-keys: viewers with the token may type
  std::string webTokenFile;   // --web-token-file: the token's file; empty: a random token
  int webViewers = kDefaultWebViewers;
  bool help = false;
  bool version = false;
  // The options a settings file gave and the command line did not give again, with the file's
  // line ("--link", "/etc/velzor.conf:3"), so a value found bad later is named where it stands.
  std::vector<std::pair<std::string, std::string>> givenInFiles;
};

// An option's value as a message names it: "--link=zro", or "/etc/velzor.conf:3: link=zro"
// when a settings file gave it.
std::string givenOption(const Options& options, std::string_view option, std::string_view value);

struct OptionsResult {
  Options options;
  std::string error;  // one line naming the bad option or line; empty when all were good
};

// The command line alone.
OptionsResult parseOptions(int argc, const char* const* argv);

// Where the settings files are, read in this order: the system's, the installation's (an
// installed console's outside /usr), then the user's ($XDG_CONFIG_HOME/velzor/velzor.conf,
// ~/.config/velzor/velzor.conf without it); a missing one is no error.
struct SettingsPlaces {
  std::string systemFile;
  std::string userFile;
  std::string installationFile;
};
// program is the running binary's path (/proc/self/exe), "" when unknown.
SettingsPlaces settingsPlacesOf(const char* xdgConfigHome, const char* home, const std::string& program = {});
// PREFIX/etc/velzor.conf for a program PREFIX/bin/velzor beside PREFIX/share/velzor/images,
// PREFIX not /usr (whose file is /etc/velzor.conf); "" for a console that is only built.
std::string installationSettingsOf(const std::string& program);

// The settings files (or --config's, or none after --no-config), then the command line: a
// later value wins.
OptionsResult readOptions(int argc, const char* const* argv, const SettingsPlaces& places);

// A settings file's lines onto options: "option=value" (a long option's name without its
// dashes), "option" for one that takes no value, "#" first on a line for a comment. "" or
// "velzor: FILE:LINE: reason"; the line is not shown whole (its value may be private), only
// the option's name and why it is refused.
std::string applySettingsText(std::string_view text, const std::string& fileName, Options& options);

// Why a settings or start-up file that every user may write is refused: its lines would run
// (a start-up file's host command lines among them) as the operator who starts the console.
inline constexpr std::string_view kWritableByAnyone = "every user may write it, and it acts as yours (chmod o-w)";

std::string usageText();

}  // namespace velzor
