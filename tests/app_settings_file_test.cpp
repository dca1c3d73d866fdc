// The settings files: /etc/velzor.conf, then the user's, then the command line, each later one
// winning; --config names the one file read, --no-config none; a bad line stops the program
// with the file, the line and the reason.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/support/run_velzor.h"
#include "tests/support/temporary_directory.h"

namespace velzor::test {
namespace {

// One row of the table: the texts of two files, the arguments behind the program's name, and
// either the options or the error they must give.
struct SettingsCase {
  const char* name;
  std::string system;  // the text of /etc/velzor.conf's stand-in; "" for no file
  std::string user;    // the user's file
  std::vector<std::string> arguments;
  // Compared only in rows whose error is empty, as log is; in the others both stand empty and
  // expect nothing.
  std::string link;     // what wins
  std::string log;
  std::string error;    // "" when the options are good; FILE is the file's path
};

TEST(SettingsFile, PrecedenceAndBadLines) {
  const SettingsCase cases[] = {
      {"no files", "", "", {}, "sim", "", ""},
      {"the system's alone", "link=zero\n", "", {}, "zero", "", ""},
      {"the user's wins", "link=zero\nlog=a.log\n", "link=ones\n", {}, "ones", "a.log", ""},
      {"the command line wins", "link=zero\n", "link=ones\n", {"--link=sim"}, "sim", "", ""},
      {"blanks, comments and an empty line", "", "  # a comment\n\n   link = zero  \r\n#link=ones\n", {}, "zero", "", ""},
      {"a flag alone", "", "no-history\n", {}, "sim", "", ""},
      {"--no-config reads neither", "link=zero\n", "link=ones\n", {"--no-config"}, "sim", "", ""},
      {"--config reads only its file", "link=zero\n", "link=ones\n", {"--config=USER"}, "ones", "", ""},
      {"an unknown option", "", "link=zero\nspeed=9600\n", {}, "", "", "velzor: USER:2: speed: unknown option"},
      {"a missing value", "", "\n\nlog=\n", {}, "", "", "velzor: USER:3: log: needs a value"},
      {"a value for a flag", "", "no-history=yes\n", {}, "", "", "velzor: USER:1: no-history: takes no value"},
      {"the dashes written", "--link=zero\n", "", {}, "", "", "velzor: SYSTEM:1: --link: the name without its dashes"},
      {"a command-line option", "", "script=run.txt\n", {}, "", "", "velzor: USER:1: script: only on the command line"},
      {"no second choice of files", "config=/tmp/x.conf\n", "", {}, "", "", "velzor: SYSTEM:1: config: only on the command line"},
      {"a directory that is none", "", "drive=E=/nonexistent/private\n", {}, "", "",
       "velzor: USER:1: drive: /nonexistent/private is no directory"},
      {"a bad line of a file not read counts for nothing", "speed=1\n", "", {"--no-config"}, "sim", "", ""},
      {"a missing --config file", "", "", {"--config=/nonexistent/velzor.conf"}, "", "",
       "velzor: /nonexistent/velzor.conf: cannot be read (No such file or directory)"},
  };
  for (const SettingsCase& c : cases) {
    // Declared inside the loop, so that a file written for one row is not there for the next.
    TemporaryDirectory directory("velzor-settings");
    const std::string system = (directory.path / "system.conf").string();
    const std::string user = (directory.path / "user.conf").string();
    // An empty text writes no file, yet its path is still passed below: a usual file may be
    // missing, while a missing --config file is an error. The stream is a temporary, closed at the
    // end of the statement, so the text is written out before readOptions runs.
    if (!c.system.empty()) std::ofstream(system) << c.system;
    if (!c.user.empty()) std::ofstream(user) << c.user;
    std::vector<std::string> arguments = {"velzor"};
    for (std::string argument : c.arguments) {
      // The path is known only at run time, so the table writes USER in its place.
      if (argument == "--config=USER") argument = "--config=" + user;
      arguments.push_back(argument);
    }
    std::vector<const char*> argv;
    // These pointers lead into the strings of arguments, so they are taken in a second loop: a
    // later push_back could move the strings and leave them dangling.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    // The third place, the installation's file, is left empty; it has its own test below.
    const OptionsResult result = readOptions(static_cast<int>(argv.size()), argv.data(), {system, user, ""});
    std::string error = c.error;
    // Puts the real path where the row says USER or SYSTEM. A row with neither word, such as the
    // one with /nonexistent/velzor.conf, keeps its text.
    for (const auto& [stand, path] : {std::pair{"USER", user}, std::pair{"SYSTEM", system}}) {
      if (const auto at = error.find(stand); at != std::string::npos) error.replace(at, std::string(stand).size(), path);
    }
    // Compared for good rows too, where the error must be empty.
    EXPECT_EQ(result.error, error) << c.name;
    if (!error.empty()) continue;
    EXPECT_EQ(result.options.link, c.link) << c.name;
    EXPECT_EQ(result.options.log, c.log) << c.name;
  }
}

TEST(SettingsFile, AFileEveryUserMayWriteIsRefused) {
  TemporaryDirectory directory("velzor-settings-mode");
  const std::string user = (directory.path / "user.conf").string();
  // The text itself is a good setting, so the refusal below can only come from the file's mode.
  std::ofstream(user) << "link=zero\n";
  // Adds the one bit and keeps the others; without perm_options::add the owner would lose the
  // right to read the file.
  std::filesystem::permissions(user, std::filesystem::perms::others_write, std::filesystem::perm_options::add);
  const char* argv[] = {"velzor"};
  // The file is refused as a whole, so the message names no line.
  EXPECT_EQ(readOptions(1, argv, {"", user, ""}).error,
            "velzor: " + user + ": every user may write it, and it acts as yours (chmod o-w)");
  const std::string init = (directory.path / "start.init").string();
  std::ofstream(init) << " rm -rf /tmp/nothing{Enter}";
  std::filesystem::permissions(init, std::filesystem::perms::others_write, std::filesystem::perm_options::add);
  // The same rule holds for the file of --init, checked here through the whole program: it stops
  // with status 2 and ends the message with a newline, which the error of readOptions lacks.
  const ProgramRun run = runVelzor("{screen}", {"--init=" + init});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "velzor: --init=" + init + ": every user may write it, and it acts as yours (chmod o-w)\n");
}

// A value that is only found bad when it is used (a link, a file to open) is named where it was
// given: the file's line, or the command line's option that replaced it.
TEST(SettingsFile, AValueFoundBadLaterIsNamedWhereItStands) {
  TemporaryDirectory directory("velzor-settings-given");
  const std::string system = (directory.path / "system.conf").string();
  const std::string user = (directory.path / "user.conf").string();
  std::ofstream(system) << "# the link\nlink=zro\nlog=/nonexistent/a.log\n";
  std::ofstream(user) << "\nlog=/nonexistent/b.log\n";
  const char* alone[] = {"velzor"};
  const OptionsResult files = readOptions(1, alone, {system, user, ""});
  // Reading accepts both the unknown link and the log in a directory that does not exist: neither
  // value is tried until it is used.
  ASSERT_EQ(files.error, "");
  EXPECT_EQ(givenOption(files.options, "--link", files.options.link), system + ":2: link=zro");
  EXPECT_EQ(givenOption(files.options, "--log", files.options.log), user + ":2: log=/nonexistent/b.log");
  // Nothing gave --record, so there is no place to name and the option is written out with the
  // value passed in.
  EXPECT_EQ(givenOption(files.options, "--record", "x"), "--record=x");
  const char* replaced[] = {"velzor", "--link=zero"};
  const OptionsResult command = readOptions(2, replaced, {system, user, ""});
  EXPECT_EQ(givenOption(command.options, "--link", command.options.link), "--link=zero");

  // The whole program puts the file's place in front of the link's own message.
  const ProgramRun run = runVelzor("{screen}", {"--config=" + system});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "velzor: " + system +
                         ":2: link=zro: unknown link \"zro\" (sim, zero, ones, ppdev[:DEVICE], ioport[:ADDRESS])\n");
}

TEST(SettingsFile, TheUsualPlacesFollowTheEnvironment) {
  // The arguments are the values of XDG_CONFIG_HOME and HOME, with a null pointer for a variable
  // that is not set.
  EXPECT_EQ(settingsPlacesOf("/x/config", "/home/o").userFile, "/x/config/velzor/velzor.conf");
  EXPECT_EQ(settingsPlacesOf(nullptr, "/home/o").userFile, "/home/o/.config/velzor/velzor.conf");
  EXPECT_EQ(settingsPlacesOf("relative", "/home/o").userFile, "/home/o/.config/velzor/velzor.conf")
      << "a relative XDG_CONFIG_HOME is to be ignored";
  // With neither variable there is no user's file, and the path is empty rather than one relative
  // to the current directory.
  EXPECT_EQ(settingsPlacesOf(nullptr, nullptr).userFile, "");
  EXPECT_EQ(settingsPlacesOf(nullptr, nullptr).systemFile, "/etc/velzor.conf");
}

TEST(SettingsFile, AnInstalledConsoleReadsItsInstallationsFile) {
  TemporaryDirectory directory("velzor-settings-installed");
  const std::filesystem::path prefix = directory.path / "prefix";
  std::filesystem::create_directories(prefix / "bin");
  // This directory marks an installation: bin/velzor gets a settings file only with
  // share/velzor/images beside its bin. No program is created, as the path alone is judged.
  std::filesystem::create_directories(prefix / "share/velzor/images");
  std::filesystem::create_directories(directory.path / "build");
  const std::string installed = (prefix / "bin/velzor").string();
  struct Case {
    std::string program;
    std::string file;
  } cases[] = {
      {installed, (prefix / "etc/velzor.conf").string()},
      {(prefix / "bin/other").string(), ""},
      {(directory.path / "build/velzor").string(), ""},
      {(directory.path / "bin/velzor").string(), ""},  // no images beside it: only built
      {"/usr/bin/velzor", ""},                           // its file is /etc/velzor.conf
      {"", ""},
  };
  // prefix/etc is not created until further down, so the path is given whether or not the file
  // exists.
  for (const Case& c : cases) EXPECT_EQ(installationSettingsOf(c.program), c.file) << c.program;
  EXPECT_EQ(settingsPlacesOf(nullptr, nullptr, installed).installationFile, cases[0].file);

  // Read after the system's and before the user's.
  std::filesystem::create_directories(prefix / "etc");
  const std::string system = (directory.path / "system.conf").string();
  const std::string user = (directory.path / "user.conf").string();
  std::ofstream(system) << "link=zero\nlog=system.log\n";
  // Needs the etc directory made above: a stream that cannot open its file drops the text without
  // a word.
  std::ofstream(cases[0].file) << "link=ones\nlog=installation.log\n";
  // Sets the log alone, so the link must come from the installation's file and the log from this
  // one, which shows both steps of the order.
  std::ofstream(user) << "log=user.log\n";
  const char* argv[] = {"velzor"};
  // The places are passed as system, user, installation, which is not the order they are read in.
  const OptionsResult result = readOptions(1, argv, {system, user, cases[0].file});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.options.link, "ones");
  EXPECT_EQ(result.options.log, "user.log");
}

TEST(SettingsFile, EveryLongOptionCanStandInAFileButThoseOfTheCommandLine) {
  // The options of --help, read generically: each that takes a value is accepted as name=value.
  Options options;
  // The name ends at the first "=", so drive=E=/tmp has the value E=/tmp. The drive needs a
  // directory that exists, or the line would be refused. The lines share one Options, whose fields
  // are checked after the loop.
  for (const char* line : {"link=zero", "drive=E=/tmp", "serial=2=/dev/null", "log=l", "record=r", "init=i",
                           "no-history"}) {
    EXPECT_EQ(applySettingsText(line, "F", options), "") << line;
  }
  EXPECT_EQ(options.drives.size(), 1u);
  // Device 2 of the option is element 1 of the array.
  EXPECT_EQ(options.serialDevices[1], "/dev/null");
  EXPECT_TRUE(options.noHistory);
  EXPECT_EQ(options.init, "i");
}

// A settings file can refuse host commands for every run, and set script mode's bound on them.
TEST(SettingsFile, HostCommandsCanBeRefusedAndBoundedInAFile) {
  for (const char* line : {"host-commands=no", "no-host-commands"}) {
    // New for each spelling, so the second cannot pass on what the first one set.
    Options options;
    EXPECT_EQ(applySettingsText(line, "F", options), "") << line;
    EXPECT_FALSE(options.hostCommands) << line;
  }
  Options options;
  EXPECT_EQ(applySettingsText("host-timeout=5", "F", options), "");
  EXPECT_EQ(options.hostTimeout, std::chrono::seconds(5));
}

TEST(SettingsFile, TheUsersFileChoosesTheLink) {
  TemporaryDirectory home("velzor-settings-home");
  std::filesystem::create_directories(home.path / "velzor");
  std::ofstream(home.path / "velzor" / "velzor.conf") << "# the operator's own\nlink=ones\n";
  const TemporaryDirectory scratch("velzor-settings-run");
  std::ofstream(scratch.path / "script") << "к 5{Enter}{screen}";
  const std::string files = scratch.path.string();
  // The variable is set for this one command, and the quotes keep a path with blanks in one piece.
  const std::string velzor = std::string("XDG_CONFIG_HOME='") + home.path.string() + "' '" + VELZOR_BINARY + "'";
  const ProgramRun ones = runInShell(velzor + " --script=" + files + "/script >" + files + "/out 2>" + files + "/err",
                                     scratch.path);
  ASSERT_EQ(ones.status, 0) << ones.err;
  EXPECT_EQ(ones.out, runVelzor("к 5{Enter}{screen}", {"--link=ones"}).out) << "the file's link=ones, as --link=ones gives it";
  // Shows that the two links give different screens; otherwise the equality above would prove
  // nothing.
  EXPECT_NE(ones.out, runVelzor("к 5{Enter}{screen}", {"--link=sim"}).out) << "every register of frame 5 reads all ones";

  std::ofstream(home.path / "velzor" / "velzor.conf") << "link=zero\nlnk=sim\n";
  const ProgramRun bad = runInShell(velzor + " --script=" + files + "/script >" + files + "/out 2>" + files + "/err",
                                    scratch.path);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "velzor: " + (home.path / "velzor" / "velzor.conf").string() + ":2: lnk: unknown option\n");
  EXPECT_EQ(bad.out, "") << "nothing starts";
}

}  // namespace
}  // namespace velzor::test
