// The link backends: each out() and in() must become the right ioctl or port instruction with
// the right value, and a missing device or a refusal must stop with one line naming it.
#include <gtest/gtest.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/linux/port_backends.h"

namespace velzor {
namespace {

// Equality compares all three fields, so an expected call that leaves some out must match their
// defaults: {"close"} means request 0 and value -1.
struct SystemCall {
  std::string name;
  unsigned long request = 0;  // ioctl request, or the port of inb/outb, or ioperm's first port
  int value = -1;             // the byte passed or answered; ioperm's on flag
  bool operator==(const SystemCall&) const = default;
};

// Google Test prints the calls with this when a comparison fails. Both numbers come out in
// hexadecimal, so a value of -1 shows as ffffffff.
std::ostream& operator<<(std::ostream& out, const SystemCall& c) {
  return out << c.name << "(" << std::hex << c.request << ", " << c.value << ")";
}

// Stands in for the kernel: it touches no device, writes down each call in order and answers from
// its fields. A test sets an error field to an errno value before makePortIo to have that step
// refused, then compares the calls with what it expected.
class FakePortSystem : public PortSystem {
 public:
  int open(const char* path) override {
    calls.push_back({std::string("open ") + path});
    return failWith(openError, 7);
  }
  int ioctl(int, unsigned long request, unsigned char* argument) override {
    // The answer is stored before the call is written down, so a read is recorded with the byte it
    // handed out and a write with the byte it was given. Requests without an argument, such as the
    // claim, are recorded with -1.
    if (request == PPRSTATUS || request == PPRDATA || request == PPRCONTROL) *argument = answer;
    calls.push_back({"ioctl", request, argument != nullptr ? *argument : -1});
    return failWith(request == PPCLAIM ? claimError : 0, 0);
  }
  int close(int) override {
    calls.push_back({"close"});
    return 0;
  }
  int ioperm(unsigned long from, unsigned long count, bool on) override {
    // The number of ports becomes part of the name, so asking for three is "ioperm3". The flag is
    // kept as 1 or 0.
    calls.push_back({"ioperm" + std::to_string(count), from, on});
    // Only asking for the ports can fail; giving them back succeeds even when permError is set.
    return failWith(on ? permError : 0, 0);
  }
  void outb(uint8_t value, uint16_t port) override { calls.push_back({"outb", port, value}); }
  uint8_t inb(uint16_t port) override {
    calls.push_back({"inb", port, answer});
    return answer;
  }

  // Follows the convention of system calls: -1 with the reason in errno, or the success value. The
  // callers record the call first, so nothing they do afterwards can overwrite errno.
  int failWith(int error, int success) {
    if (error == 0) return success;
    errno = error;
    return -1;
  }

  std::vector<SystemCall> calls;
  uint8_t answer = 0x5A;
  int openError = 0;
  int claimError = 0;
  int permError = 0;
};

// For links that need no simulator. Its null pointer means that a link which fell back on it would
// fail the tests that expect a port.
std::unique_ptr<PortIo> noSimulator() { return nullptr; }

TEST(PortBackends, PpdevClaimsTranslatesEveryAccessAndReleases) {
  // The inner block destroys the port before the calls are compared, so the release and the close
  // are on record too.
  FakePortSystem system;
  {
    auto choice = makePortIo("ppdev:/dev/parport1", system, noSimulator);
    ASSERT_TRUE(choice.port) << choice.error;
    choice.port->out(kDataPort, 0xB6);
    choice.port->out(kControlPort, 0x05);
    choice.port->out(kControlPort, 0x00);
    choice.port->out(kStatusPort, 0x12);  // read-only: nothing reaches the kernel
    EXPECT_EQ(choice.port->in(kStatusPort), 0x5A);
    EXPECT_EQ(choice.port->in(kDataPort), 0x5A);
  }
  // The order matters: the claim comes before the first access and the release before the close.
  // The write of 0x12 to the status port has no entry.
  const std::vector<SystemCall> expected = {
      {"open /dev/parport1"},       {"ioctl", PPCLAIM, -1},      {"ioctl", PPWDATA, 0xB6},
      {"ioctl", PPWCONTROL, 0x05},  {"ioctl", PPWCONTROL, 0x00}, {"ioctl", PPRSTATUS, 0x5A},
      {"ioctl", PPRDATA, 0x5A},     {"ioctl", PPRELEASE, -1},    {"close"},
  };
  EXPECT_EQ(system.calls, expected);
}

// The byte must come through with no bit inverted or masked: 0xDF stays 0xDF.
TEST(PortBackends, StatusBitsPassAsTheKernelReadsThem) {
  for (int status : {0x00, 0x20, 0x78, 0x87, 0xDF, 0xFF}) {
    FakePortSystem system;
    system.answer = static_cast<uint8_t>(status);
    auto choice = makePortIo("ppdev", system, noSimulator);
    ASSERT_TRUE(choice.port);
    EXPECT_EQ(choice.port->in(kStatusPort), status);
  }
}

TEST(PortBackends, PpdevDefaultsToTheFirstParallelPort) {
  for (const char* link : {"ppdev", "ppdev:"}) {
    FakePortSystem system;
    // The port is a temporary that is gone by the end of this statement, so its release and close
    // are recorded as well. Only the first call is looked at.
    ASSERT_TRUE(makePortIo(link, system, noSimulator).port);
    EXPECT_EQ(system.calls.front().name, "open /dev/parport0") << link;
  }
}

// Data, status and control lie at the base plus 0, 1 and 2: with 0x278 that is 0x278, 0x279 and
// 0x27A.
TEST(PortBackends, IoportMovesTheThreeRegistersToItsBase) {
  FakePortSystem system;
  {
    auto choice = makePortIo("ioport:0x278", system, noSimulator);
    ASSERT_TRUE(choice.port) << choice.error;
    choice.port->out(kDataPort, 0x3C);
    choice.port->out(kControlPort, 0x04);
    EXPECT_EQ(choice.port->in(kStatusPort), 0x5A);
    choice.port->out(0x80, 0x01);  // not a link port: never touched
  }
  // Access to the three ports is asked for before the first instruction and given back when the
  // port is destroyed. The write to 0x80 leaves no entry.
  const std::vector<SystemCall> expected = {
      {"ioperm3", 0x278, 1}, {"outb", 0x278, 0x3C}, {"outb", 0x27A, 0x04}, {"inb", 0x279, 0x5A}, {"ioperm3", 0x278, 0},
  };
  EXPECT_EQ(system.calls, expected);
}

// Only a parallel port's base is driven: the PC's three and a PCI card's from 0x1000 up. Three
// writes anywhere else could reach a serial port, a disk controller, the video card, the
// interrupt controllers or the PCI configuration.
TEST(PortBackends, IoportTakesOnlyParallelPortBases) {
  // The address is repeated in the message as it was typed after the colon.
  const auto refused = [](const char* base) {
    return std::string("base ") + base +
           " is no parallel port's: the link takes 0x278, 0x378, 0x3BC or a PCI card's base from 0x1000 up";
  };
  // Addresses are hexadecimal with or without 0x, as 3BC shows. The low bases must match exactly,
  // so 0x277 and 0x279 are refused on either side of 0x278. 0xFFF lies just below the range for
  // cards, and 0xFFFC still leaves room for three ports under 0x10000.
  const struct {
    const char* link;
    std::string error;  // empty: taken
  } cases[] = {
      {"ioport:0x278", ""},   {"ioport:0x378", ""},   {"ioport:3BC", ""},     {"ioport:0x1000", ""},
      {"ioport:0xE010", ""},  {"ioport:0xFFFC", ""},
      {"ioport:0x3F8", refused("0x3F8")},   // COM1
      {"ioport:0x2F8", refused("0x2F8")},   // COM2
      {"ioport:0x1F0", refused("0x1F0")},   // the first disk controller
      {"ioport:0x170", refused("0x170")},   // the second
      {"ioport:0x3C0", refused("0x3C0")},   // video
      {"ioport:0x3D4", refused("0x3D4")},
      {"ioport:0x0", refused("0x0")},       // DMA
      {"ioport:0x20", refused("0x20")},     // interrupt controller
      {"ioport:0x60", refused("0x60")},     // keyboard controller
      {"ioport:0xCF8", refused("0xCF8")},   // PCI configuration
      {"ioport:0x277", refused("0x277")},   {"ioport:0x279", refused("0x279")},
      {"ioport:0x37A", refused("0x37A")},   {"ioport:0x3BD", refused("0x3BD")},
      {"ioport:0xFFF", refused("0xFFF")},
  };
  for (const auto& c : cases) {
    FakePortSystem system;
    const auto choice = makePortIo(c.link, system, noSimulator);
    EXPECT_EQ(choice.error, c.error) << c.link;
    EXPECT_EQ(static_cast<bool>(choice.port), c.error.empty()) << c.link;
    EXPECT_EQ(system.calls.empty(), !c.error.empty()) << c.link;  // a refused base is never opened
  }
}

TEST(PortBackends, IoportDefaultsToLpt1) {
  FakePortSystem system;
  auto choice = makePortIo("ioport", system, noSimulator);
  ASSERT_TRUE(choice.port);
  choice.port->out(kDataPort, 0x01);
  // The port is still alive here, so the record holds just these two calls and not yet the one
  // that gives access back.
  EXPECT_EQ(system.calls[0], (SystemCall{"ioperm3", 0x378, 1}));
  EXPECT_EQ(system.calls[1], (SystemCall{"outb", 0x378, 0x01}));
}

// The member pointer picks which step of the fake is refused. callNames then shows how far the
// backend got and what it undid.
struct FailureCase {
  const char* link;
  int FakePortSystem::*error;
  std::string message;
  std::vector<std::string> callNames;
};

TEST(PortBackends, RefusalsStopWithOneLineNamingTheDevice) {
  // What is undone depends on the step that failed. After a refused open there is nothing to
  // close; after a refused claim the device is closed but not released, as it was never claimed.
  const FailureCase cases[] = {
      {"ppdev", &FakePortSystem::openError, "/dev/parport0: No such file or directory", {"open /dev/parport0"}},
      {"ppdev:/dev/parport3", &FakePortSystem::claimError, "/dev/parport3: cannot claim the port: Device or resource busy",
       {"open /dev/parport3", "ioctl", "close"}},
      {"ioport:378", &FakePortSystem::permError,
       "ports 0x378: Operation not permitted (direct port access needs CAP_SYS_RAWIO or root)", {"ioperm3"}},
  };
  // Matched to the cases by position, so a new case needs its errno at the same place here.
  const int errors[] = {ENOENT, EBUSY, EPERM};
  int i = 0;
  for (const auto& c : cases) {
    FakePortSystem system;
    system.*c.error = errors[i++];
    const auto choice = makePortIo(c.link, system, noSimulator);
    EXPECT_FALSE(choice.port) << c.link;
    EXPECT_EQ(choice.error, c.message);
    EXPECT_EQ(choice.error.find('\n'), std::string::npos);
    std::vector<std::string> names;
    for (const auto& call : system.calls) names.push_back(call.name);
    EXPECT_EQ(names, c.callNames) << c.link;
  }
}

// Only a refusal of the permission says what would grant it; any other failure is the library's text.
TEST(PortBackends, IoportNamesThePermissionOnlyWhenItWasRefused) {
  // EPERM and EACCES both count as a refused permission and get the hint about CAP_SYS_RAWIO; the
  // other two get only the error text.
  const struct {
    int error;
    std::string message;
  } cases[] = {
      {EPERM, "ports 0x378: Operation not permitted (direct port access needs CAP_SYS_RAWIO or root)"},
      {EACCES, "ports 0x378: Permission denied (direct port access needs CAP_SYS_RAWIO or root)"},
      {ENOSYS, "ports 0x378: Function not implemented"},
      {EINVAL, "ports 0x378: Invalid argument"},
  };
  for (const auto& c : cases) {
    FakePortSystem system;
    system.permError = c.error;
    const auto choice = makePortIo("ioport", system, noSimulator);
    EXPECT_FALSE(choice.port);
    EXPECT_EQ(choice.error, c.message);
  }
}

// 0xFF is written before the status is read, which shows that a write does not change the answer.
// One fake serves both links, and its record must still be empty at the end.
TEST(PortBackends, FixedLinksReadTheirStatusAndIgnoreWrites) {
  FakePortSystem system;
  const struct {
    const char* link;
    uint8_t status;
  } cases[] = {{"zero", 0x20}, {"ones", 0x00}};
  for (const auto& c : cases) {
    auto choice = makePortIo(c.link, system, noSimulator);
    ASSERT_TRUE(choice.port);
    choice.port->out(kDataPort, 0xFF);
    EXPECT_EQ(choice.port->in(kStatusPort), c.status) << c.link;
  }
  EXPECT_TRUE(system.calls.empty());
}

// Answers 0x42 at any address, a value that neither the fake system (0x5A) nor the fixed links
// give, so the test can tell that the port came from the caller's function.
class MarkedPort : public PortIo {
 public:
  void out(uint16_t, uint8_t) override {}
  uint8_t in(uint16_t) override { return 0x42; }
};

TEST(PortBackends, SimIsMadeByTheCaller) {
  FakePortSystem system;
  const auto choice = makePortIo("sim", system, [] { return std::make_unique<MarkedPort>(); });
  ASSERT_TRUE(choice.port);
  EXPECT_EQ(choice.port->in(kStatusPort), 0x42);
}

TEST(PortBackends, UnknownOrMalformedLinksAreRefused) {
  struct Case {
    const char* link;
    std::string error;
  };
  const std::string links = " (sim, zero, ones, ppdev[:DEVICE], ioport[:ADDRESS])";
  // Only ppdev and ioport take something after a colon: "zero:" is unknown even with nothing
  // behind it. 0x10000 is one past the highest 16-bit address, and -1 is refused instead of
  // wrapping round to 0xFFFF.
  const Case cases[] = {
      {"", "unknown link \"\"" + links},
      {"lpt", "unknown link \"lpt\"" + links},
      {"sim:1", "unknown link \"sim:1\"" + links},
      {"zero:", "unknown link \"zero:\"" + links},
      {"ioport:0xZZ", "\"0xZZ\" is no port address (e.g. 0x378)"},
      {"ioport:0x10000", "\"0x10000\" is no port address (e.g. 0x378)"},
      {"ioport:-1", "\"-1\" is no port address (e.g. 0x378)"},
  };
  for (const Case& c : cases) {
    FakePortSystem system;
    const auto choice = makePortIo(c.link, system, noSimulator);
    EXPECT_FALSE(choice.port) << c.link;
    EXPECT_EQ(choice.error, c.error) << c.link;
    // The link is checked before the system is asked for anything, so a refusal leaves no trace.
    EXPECT_TRUE(system.calls.empty()) << c.link;
  }
}

}  // namespace
}  // namespace velzor

namespace velzor {
namespace {

// Uses the real system calls instead of the fake, so the open fails in the kernel and the message
// carries the host's own error text. It needs no parallel port, only that the path does not exist.
TEST(PortBackends, AMissingDeviceOnThisHostIsNamed) {
  HostPortSystem system;
  const auto choice = makePortIo("ppdev:/nonexistent/parport9", system, noSimulator);
  EXPECT_FALSE(choice.port);
  EXPECT_EQ(choice.error, "/nonexistent/parport9: No such file or directory");
}

}  // namespace
}  // namespace velzor
