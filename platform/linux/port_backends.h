#pragma once
// The PortIo backends chosen by --link: zero, ones, ppdev[:DEVICE], ioport[:ADDRESS], and sim,
// which the program's entry supplies. Every host call goes through PortSystem, so a test can
// check that each out() and in() becomes the right ioctl or port instruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/port_io.h"

namespace velzor {

// The host calls the hardware backends make. Each returns what the C library returns and sets
// errno as it does.
class PortSystem {
 public:
  virtual ~PortSystem() = default;
  virtual int open(const char* path) = 0;  // read and write
  virtual int ioctl(int fd, unsigned long request, unsigned char* argument) = 0;
  virtual int close(int fd) = 0;
  virtual int ioperm(unsigned long from, unsigned long count, bool on) = 0;
  virtual void outb(uint8_t value, uint16_t port) = 0;
  virtual uint8_t inb(uint16_t port) = 0;
};

// The real calls: open(2), ioctl(2), close(2), ioperm(2), inb/outb.
class HostPortSystem : public PortSystem {
 public:
  int open(const char* path) override;
  int ioctl(int fd, unsigned long request, unsigned char* argument) override;
  int close(int fd) override;
  int ioperm(unsigned long from, unsigned long count, bool on) override;
  void outb(uint8_t value, uint16_t port) override;
  uint8_t inb(uint16_t port) override;
};

inline constexpr std::string_view kDefaultParport = "/dev/parport0";
inline constexpr uint16_t kDefaultIoportBase = kDataPort;

struct PortIoChoice {
  std::unique_ptr<PortIo> port;  // null when error is set
  std::string error;             // one line naming the backend or device
};

// Makes the backend that a --link value names ("sim", "zero", "ones", "ppdev:/dev/parport1",
// "ioport:0x278"). "sim" calls makeSimulator, which the program's entry supplies, because the
// simulator lives above the platform.
PortIoChoice makePortIo(std::string_view link, PortSystem& system,
                        const std::function<std::unique_ptr<PortIo>()>& makeSimulator);

}  // namespace velzor
