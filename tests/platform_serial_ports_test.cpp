// The serial ports on Linux, on a pseudo-terminal: the line they set, the status that never
// waits, a stalled terminal passed over, and the line given back at the end.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/termios_serial_ports.h"
#include "tests/support/pseudo_terminal.h"

namespace velzor {
namespace {

using namespace test;

constexpr LineSettings kLine{9600, 8, Parity::None, 2};

TEST(PlatformSerialPorts, BytesReachTheDevice) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ready());
  TermiosSerialPorts ports({"", pty.slavePath(), ""});
  ports.initialise(1, kLine);
  for (char c : std::string("\x1bH\x80\xff")) {
    ASSERT_EQ(ports.status(1), SerialStatus::Ready);
    ports.send(1, static_cast<uint8_t>(c));
  }
  EXPECT_EQ(pty.take(), "\x1bH\x80\xff") << "raw: nothing added or changed";
}

TEST(PlatformSerialPorts, APortThatCannotBeSetUpTimesOut) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ready());
  struct Case {
    std::string device;
    LineSettings line;
  };
  const Case cases[] = {
      {"/nonexistent/ttyS0", kLine},
      {"/dev/null", kLine},  // no terminal
      {"", kLine},
      {pty.slavePath(), LineSettings{12345, 8, Parity::None, 2}},
      {pty.slavePath(), LineSettings{9600, 9, Parity::None, 2}},
  };
  for (const Case& c : cases) {
    TermiosSerialPorts ports({c.device, c.device, c.device});
    EXPECT_EQ(ports.status(0), SerialStatus::TimedOut) << c.device << ": not set up yet";
    ports.initialise(0, c.line);
    EXPECT_EQ(ports.status(0), SerialStatus::TimedOut) << c.device;
    ports.send(0, 'x');
  }
  EXPECT_EQ(pty.take(), "");
  TermiosSerialPorts ports({pty.slavePath(), "", ""});
  for (int port : {-1, 3}) {
    ports.initialise(port, kLine);
    EXPECT_EQ(ports.status(port), SerialStatus::TimedOut) << port;
    ports.send(port, 'x');
  }
}

// Nobody reads the terminal: once a byte has found no room in time the port reports a time-out
// at once, until the terminal takes bytes again.
TEST(PlatformSerialPorts, AStalledTerminalIsPassedOverAndTakenUpAgain) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ready());
  TermiosSerialPorts ports({pty.slavePath(), "", ""});
  ports.initialise(0, kLine);
  long sent = 0;
  constexpr long kMoreThanAnyBuffer = 1L << 22;
  while (sent < kMoreThanAnyBuffer && ports.status(0) == SerialStatus::Ready) {
    ports.send(0, 'x');
    ++sent;
  }
  ASSERT_LT(sent, kMoreThanAnyBuffer);
  EXPECT_EQ(ports.status(0), SerialStatus::TimedOut);
  EXPECT_FALSE(pty.take().empty());
  EXPECT_EQ(ports.status(0), SerialStatus::Ready);
  ports.send(0, 'y');
  EXPECT_EQ(pty.take(), "y");
}

TEST(PlatformSerialPorts, TheDeviceGetsItsLineBackAtTheEnd) {
  PseudoTerminal pty;
  ASSERT_TRUE(pty.ready());
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  {
    TermiosSerialPorts ports({pty.slavePath(), "", ""});
    ports.initialise(0, kLine);
    // Set again: the line first found is the one given back. (A pseudo-terminal keeps 8 data
    // bits and no parity whatever it is told.)
    ports.initialise(0, LineSettings{1200, 8, Parity::None, 1});
    termios set{};
    ASSERT_EQ(tcgetattr(pty.slave(), &set), 0);
    EXPECT_EQ(cfgetospeed(&set), B1200);
    EXPECT_EQ(set.c_cflag & CSTOPB, 0u);
    EXPECT_NE(set.c_lflag, before.c_lflag);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

}  // namespace
}  // namespace velzor
