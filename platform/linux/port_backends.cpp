#include "platform/linux/port_backends.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace velzor {

namespace {

// No machine, or a machine that never answers: every status read gives the same byte, so the
// link reads every register as 0 (bit 5 set) or as 0xFF (bit 5 clear). Writes go nowhere.
class FixedStatusPort : public PortIo {
 public:
  explicit FixedStatusPort(uint8_t status) : status_(status) {}
  void out(uint16_t, uint8_t) override {}
  uint8_t in(uint16_t) override { return status_; }

 private:
  uint8_t status_;
};

// The kernel's ppdev ioctls for each of the three registers. For a PC-style port the kernel
// reads and writes the registers as they are (PPRSTATUS is the status register read raw,
// PPWCONTROL writes the four control lines raw), so no bit is inverted here.
struct PpdevRegister {
  uint16_t port;
  unsigned long read;
  unsigned long write;  // 0: the register cannot be written
};
constexpr std::array<PpdevRegister, 3> kPpdevRegisters = {{
    {kDataPort, PPRDATA, PPWDATA},
    {kStatusPort, PPRSTATUS, 0},
    {kControlPort, PPRCONTROL, PPWCONTROL},
}};

const PpdevRegister* ppdevRegister(uint16_t port) {
  for (const auto& r : kPpdevRegisters) {
    if (r.port == port) return &r;
  }
  return nullptr;
}

// The link has no error path: a failed ioctl reads as a floating bus.
class PpdevPort : public PortIo {
 public:
  PpdevPort(PortSystem& system, int fd) : system_(system), fd_(fd) {}
  ~PpdevPort() override {
    system_.ioctl(fd_, PPRELEASE, nullptr);
    system_.close(fd_);
  }
  PpdevPort(const PpdevPort&) = delete;
  PpdevPort& operator=(const PpdevPort&) = delete;

  void out(uint16_t port, uint8_t value) override {
    const PpdevRegister* r = ppdevRegister(port);
    if (r != nullptr && r->write != 0) system_.ioctl(fd_, r->write, &value);
  }
  uint8_t in(uint16_t port) override {
    const PpdevRegister* r = ppdevRegister(port);
    unsigned char value = 0xFF;
    if (r != nullptr) system_.ioctl(fd_, r->read, &value);
    return value;
  }

 private:
  PortSystem& system_;
  int fd_;
};

// The three registers moved to base, base+1, base+2; any other port is left alone.
class DirectPort : public PortIo {
 public:
  DirectPort(PortSystem& system, uint16_t base) : system_(system), base_(base) {}
  ~DirectPort() override { system_.ioperm(base_, 3, false); }
  DirectPort(const DirectPort&) = delete;
  DirectPort& operator=(const DirectPort&) = delete;

  void out(uint16_t port, uint8_t value) override {
    if (isLinkPort(port)) system_.outb(value, moved(port));
  }
  uint8_t in(uint16_t port) override { return isLinkPort(port) ? system_.inb(moved(port)) : 0xFF; }

 private:
  static bool isLinkPort(uint16_t port) { return port >= kDataPort && port <= kControlPort; }
  uint16_t moved(uint16_t port) const { return static_cast<uint16_t>(base_ + (port - kDataPort)); }

  PortSystem& system_;
  uint16_t base_;
};

PortIoChoice failure(std::string text) { return {nullptr, std::move(text)}; }

std::string systemError() { return std::strerror(errno); }

PortIoChoice openPpdev(std::string_view device, PortSystem& system) {
  const std::string path(device.empty() ? kDefaultParport : device);
  const int fd = system.open(path.c_str());
  if (fd < 0) return failure(path + ": " + systemError());
  if (system.ioctl(fd, PPCLAIM, nullptr) < 0) {
    std::string text = path + ": cannot claim the port: " + systemError();
    system.close(fd);
    return failure(std::move(text));
  }
  return {std::make_unique<PpdevPort>(system, fd), {}};
}

// A hexadecimal port address, with or without 0x.
bool parseIoportBase(std::string_view text, uint16_t& base) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFC) return false;
  base = static_cast<uint16_t>(value);
  return true;
}

// The bases a parallel port sits at: the PC's three (0x278, 0x378, 0x3BC) and a PCI or PCIe
// card's, which the firmware puts from 0x1000 up. Every other port below 0x1000 belongs to the
// PC's own devices (serial ports, disk controllers, video, interrupt controllers, PCI
// configuration), where the link's three writes could do harm.
struct ParallelPortBases {
  uint16_t first;
  uint16_t last;
};
constexpr std::array<ParallelPortBases, 4> kParallelPortBases = {{
    {0x278, 0x278}, {0x378, 0x378}, {0x3BC, 0x3BC}, {0x1000, 0xFFFC},
}};

std::string hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// "" when base is one a parallel port sits at, else why it is refused.
std::string refusedBase(uint16_t base) {
  for (const auto& bases : kParallelPortBases) {
    if (base >= bases.first && base <= bases.last) return {};
  }
  return "base " + hex(base) +
         " is no parallel port's: the link takes 0x278, 0x378, 0x3BC or a PCI card's base from 0x1000 up";
}

// What grants direct port access, said only when the kernel refused it for want of permission.
const char* permissionHint(int error) {
  return error == EPERM || error == EACCES ? " (direct port access needs CAP_SYS_RAWIO or root)" : "";
}

PortIoChoice openIoport(std::string_view address, PortSystem& system) {
  uint16_t base = kDefaultIoportBase;
  if (!address.empty() && !parseIoportBase(address, base)) {
    return failure(std::string("\"").append(address).append("\" is no port address (e.g. 0x378)"));
  }
  if (std::string refused = refusedBase(base); !refused.empty()) return failure(std::move(refused));
  if (system.ioperm(base, 3, true) < 0) {
    const int error = errno;
    return failure("ports " + hex(base) + ": " + std::strerror(error) + permissionHint(error));
  }
  return {std::make_unique<DirectPort>(system, base), {}};
}

}  // namespace

int HostPortSystem::open(const char* path) { return ::open(path, O_RDWR | O_CLOEXEC); }
int HostPortSystem::ioctl(int fd, unsigned long request, unsigned char* argument) {
  return ::ioctl(fd, request, argument);
}
int HostPortSystem::close(int fd) { return ::close(fd); }
#if defined(__x86_64__) || defined(__i386__)
int HostPortSystem::ioperm(unsigned long from, unsigned long count, bool on) { return ::ioperm(from, count, on ? 1 : 0); }
void HostPortSystem::outb(uint8_t value, uint16_t port) { ::outb(value, port); }
uint8_t HostPortSystem::inb(uint16_t port) { return ::inb(port); }
#else
// Only the PC's processors have port instructions.
int HostPortSystem::ioperm(unsigned long, unsigned long, bool) {
  errno = ENOSYS;
  return -1;
}
void HostPortSystem::outb(uint8_t, uint16_t) {}
uint8_t HostPortSystem::inb(uint16_t) { return 0xFF; }
#endif

PortIoChoice makePortIo(std::string_view link, PortSystem& system,
                        const std::function<std::unique_ptr<PortIo>()>& makeSimulator) {
  const std::size_t colon = link.find(':');
  const std::string_view name = link.substr(0, colon);
  const std::string_view argument = colon == std::string_view::npos ? std::string_view() : link.substr(colon + 1);
  const bool hasArgument = colon != std::string_view::npos;
  if (name == "ppdev") return openPpdev(argument, system);
  if (name == "ioport") return openIoport(argument, system);
  if (!hasArgument && name == "sim") return {makeSimulator(), {}};
  if (!hasArgument && name == "zero") return {std::make_unique<FixedStatusPort>(0x20), {}};
  if (!hasArgument && name == "ones") return {std::make_unique<FixedStatusPort>(0x00), {}};
  return failure("unknown link \"" + std::string(link) + "\" (sim, zero, ones, ppdev[:DEVICE], ioport[:ADDRESS])");
}

}  // namespace velzor
