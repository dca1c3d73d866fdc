// The program's options: each is read into Options; a bad one stops with a line naming it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/options.h"

namespace velzor {
namespace {

// Takes the list by value so that it can put the program name in front, where argv[0] stands.
// parseOptions thus gets a count one higher than the options: parse({}) passes 1. No null pointer
// is appended after the last argument, so the count alone marks the end.
OptionsResult parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "velzor");
  return parseOptions(static_cast<int>(arguments.size()), arguments.data());
}

TEST(Options, DefaultsWithoutArguments) {
  const auto result = parse({});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.options.link, "sim");
  EXPECT_TRUE(result.options.drives.empty());
  // The array counts from 0 while the option counts ports from 1: index 0 is port 1, index 2 is
  // port 3.
  EXPECT_EQ(result.options.serialDevices[0], "/dev/ttyS0");
  EXPECT_EQ(result.options.serialDevices[2], "/dev/ttyS2");
  EXPECT_EQ(result.options.script, "");
  EXPECT_FALSE(result.options.help);
  EXPECT_FALSE(result.options.version);
  EXPECT_TRUE(result.options.hostCommands);
  EXPECT_EQ(result.options.hostTimeout, std::chrono::seconds(60));
}

// The later of --no-host-commands and --host-commands=yes|no wins, as a settings file's line
// and the command line after it do.
TEST(Options, HostCommandsAndTheirBound) {
  // The timeout is held in milliseconds so that a fraction of a second compares exactly: 0.5
  // becomes 500. Rows about one of the two settings also expect the other at its default, true or
  // 60 seconds.
  struct Case {
    std::vector<const char*> arguments;
    bool hostCommands;
    std::chrono::milliseconds timeout;
  };
  const Case cases[] = {
      {{"--no-host-commands"}, false, std::chrono::seconds(60)},
      {{"--host-commands=no"}, false, std::chrono::seconds(60)},
      {{"--no-host-commands", "--host-commands=yes"}, true, std::chrono::seconds(60)},
      {{"--host-timeout=0.5"}, true, std::chrono::milliseconds(500)},
      {{"--host-timeout=120"}, true, std::chrono::seconds(120)},
  };
  for (const auto& c : cases) {
    const auto result = parse(c.arguments);
    // A parse that failed ends the test here, before its options are compared. The message shows
    // the row's first argument, so a row needs at least one.
    ASSERT_EQ(result.error, "") << c.arguments[0];
    EXPECT_EQ(result.options.hostCommands, c.hostCommands) << c.arguments[0];
    EXPECT_EQ(result.options.hostTimeout, c.timeout) << c.arguments[0];
  }
}

// Only the first '=' separates an option from its value, so "--drive=e=/tmp" gives the value
// "e=/tmp", which is split once more into letter and directory. The directories must exist on the
// machine that runs the test, since a missing one is refused. --help does not end the parsing:
// --version after it is still read.
TEST(Options, EveryOptionIsRead) {
  const auto result = parse({"--link=ppdev:/dev/parport1", "--drive=e=/tmp", "--drive=C=/", "--serial=2=/dev/ttyUSB0",
                             "--script=-", "--log=session.log", "--record=session.txt", "--help", "--version"});
  ASSERT_EQ(result.error, "");
  const Options& o = result.options;
  EXPECT_EQ(o.link, "ppdev:/dev/parport1");
  // The size is asserted first because the next lines index the list. Drives stay in the order
  // given, E before C, and the small letter e is stored as a capital.
  ASSERT_EQ(o.drives.size(), 2u);
  EXPECT_EQ(o.drives[0], (std::pair<char, std::string>{'E', "/tmp"}));
  EXPECT_EQ(o.drives[1], (std::pair<char, std::string>{'C', "/"}));
  // Port 2 lands at index 1, and the neighbour at index 0 keeps its default.
  EXPECT_EQ(o.serialDevices[1], "/dev/ttyUSB0");
  EXPECT_EQ(o.serialDevices[0], "/dev/ttyS0");
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.log, "session.log");
  EXPECT_EQ(o.record, "session.txt");
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
}

// The error is the whole line, compared for equality: "velzor: ", the argument just as it was
// typed, the reason, and the pointer to --help.
struct BadCase {
  const char* argument;
  const char* error;
};

TEST(Options, BadOptionsAreNamedOnOneLine) {
  // The rows come in groups: unknown names, a value missing or not wanted, then values of the
  // wrong form. An option without '=' and one with nothing after it get the same reason, as --link
  // and --script= show. Port numbers are tried just outside 1-3, at 0 and 4, and the timeout with
  // zero, a negative number and a trailing unit.
  const BadCase cases[] = {
      {"--lnk=sim", "velzor: --lnk=sim: unknown option (see --help)"},
      {"-h", "velzor: -h: unknown option (see --help)"},
      {"script.txt", "velzor: script.txt: unknown option (see --help)"},
      {"--link", "velzor: --link: needs a value (see --help)"},
      {"--script=", "velzor: --script=: needs a value (see --help)"},
      {"--help=yes", "velzor: --help=yes: takes no value (see --help)"},
      {"--log=", "velzor: --log=: needs a value (see --help)"},
      {"--record", "velzor: --record: needs a value (see --help)"},
      {"--drive=1=/tmp", "velzor: --drive=1=/tmp: expected X=DIRECTORY with a drive letter A-Z (see --help)"},
      {"--drive=E", "velzor: --drive=E: expected X=DIRECTORY with a drive letter A-Z (see --help)"},
      {"--drive=EF=/tmp", "velzor: --drive=EF=/tmp: expected X=DIRECTORY with a drive letter A-Z (see --help)"},
      {"--drive=E=/nonexistent/dir", "velzor: --drive=E=/nonexistent/dir: /nonexistent/dir is no directory (see --help)"},
      {"--serial=4=/dev/ttyS3", "velzor: --serial=4=/dev/ttyS3: expected N=DEVICE with N 1-3 (see --help)"},
      {"--serial=0=/dev/ttyS0", "velzor: --serial=0=/dev/ttyS0: expected N=DEVICE with N 1-3 (see --help)"},
      {"--host-commands=maybe", "velzor: --host-commands=maybe: expected yes or no (see --help)"},
      {"--no-host-commands=yes", "velzor: --no-host-commands=yes: takes no value (see --help)"},
      {"--host-timeout=0", "velzor: --host-timeout=0: expected seconds, e.g. 60 or 0.5 (at least 0.001) (see --help)"},
      {"--host-timeout=-5", "velzor: --host-timeout=-5: expected seconds, e.g. 60 or 0.5 (at least 0.001) (see --help)"},
      {"--host-timeout=1s", "velzor: --host-timeout=1s: expected seconds, e.g. 60 or 0.5 (at least 0.001) (see --help)"},
  };
  for (const auto& c : cases) {
    // The bad argument stands between two good ones, so the test also shows that the error names
    // the right one of several and that a good option after it does not hide it.
    const auto result = parse({"--link=zero", c.argument, "--version"});
    EXPECT_EQ(result.error, c.error) << c.argument;
  }
}

// Both arguments are unknown, so only their order decides which one the error names.
TEST(Options, TheFirstBadOptionIsTheOneNamed) {
  const auto result = parse({"--bad", "--worse"});
  EXPECT_EQ(result.error, "velzor: --bad: unknown option (see --help)");
}

// A plain search for each name in the help text. The names that take a value are searched with
// their '=', so the help must show them in that form.
TEST(Options, UsageNamesEveryOption) {
  for (const char* name : {"--link=", "--drive=", "--serial=", "--script=", "--log=", "--record=", "--no-host-commands",
                           "--host-timeout=", "--web=", "--web-keys", "--web-token-file=", "--web-viewers=", "--help",
                           "--version"}) {
    EXPECT_NE(usageText().find(name), std::string::npos) << name;
  }
}

TEST(Options, TheWebConsolesAddressAndPort) {
  // An empty error means that the option must be accepted. In the rows with an error the address
  // and port are only fillers and are not compared.
  struct Case {
    const char* argument;
    std::string address;
    uint16_t port;
    std::string error;  // the start of the reason, after the option
  };
  // A port alone gets the loopback address 127.0.0.1. An IPv6 address loses its brackets, so
  // [::1]:65535 gives "::1" and 65535, while without brackets it is refused. 65535 is the highest
  // port and 65536 is one too many; 0 is accepted.
  const Case cases[] = {
      {"--web=8080", "127.0.0.1", 8080, ""},
      {"--web=0", "127.0.0.1", 0, ""},
      {"--web=0.0.0.0:80", "0.0.0.0", 80, ""},
      {"--web=[::1]:65535", "::1", 65535, ""},
      {"--web=65536", "", 0, "expected [ADDR:]PORT with PORT 0-65535"},
      {"--web=80x", "", 0, "expected [ADDR:]PORT with PORT 0-65535"},
      {"--web=1.2.3.4:", "", 0, "expected [ADDR:]PORT with PORT 0-65535"},
      {"--web=:80", "", 0, "expected [ADDR:]PORT (an IPv6 address in brackets"},
      {"--web=::1:80", "", 0, "expected [ADDR:]PORT (an IPv6 address in brackets"},
      {"--web=[]:80", "", 0, "expected [ADDR:]PORT (an IPv6 address in brackets"},
      {"--web", "", 0, "needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const auto result = parse({c.argument});
    if (c.error.empty()) {
      ASSERT_EQ(result.error, "");
      EXPECT_TRUE(result.options.web);
      EXPECT_EQ(result.options.webAddress, c.address);
      EXPECT_EQ(result.options.webPort, c.port);
    } else {
      // Position 0 means that the message starts with this text. Only the start is compared, so
      // the rest of the reason may change without touching the table.
      EXPECT_EQ(result.error.find("velzor: " + std::string(c.argument) + ": " + c.error), 0u) << result.error;
    }
  }
  // 128 viewers is the highest number taken: 129 is refused a few lines below.
  const auto all = parse({"--web=0", "--web-keys", "--web-token-file=t", "--web-viewers=128"});
  ASSERT_EQ(all.error, "");
  EXPECT_TRUE(all.options.webKeys);
  EXPECT_EQ(all.options.webTokenFile, "t");
  EXPECT_EQ(all.options.webViewers, 128);
  EXPECT_FALSE(parse({}).options.web);
  EXPECT_EQ(parse({"--web=0", "--web-viewers=129"}).error.find("velzor: --web-viewers=129: expected a number of viewers"), 0u);
  // The number 3 is in range, so the refusal comes only from the missing --web.
  EXPECT_EQ(parse({"--web-viewers=3"}).error, "velzor: --web-viewers=3: needs --web=[ADDR:]PORT (see --help)");
}

}  // namespace
}  // namespace velzor
