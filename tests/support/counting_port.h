#pragma once
// A PortIo that passes every access on to another and counts them: how many accesses a frame
// display or a transfer makes, and so how long it takes on the real wire.
#include <cstdint>

#include "platform/port_io.h"

namespace velzor::test {

// One access costs about a microsecond on the PC's parallel port.
inline constexpr double kWireSecondsPerAccess = 1e-6;

class CountingPort : public PortIo {
 public:
  explicit CountingPort(PortIo& target) : target_(target) {}
  void out(uint16_t port, uint8_t value) override {
    ++accesses;
    target_.out(port, value);
  }
  uint8_t in(uint16_t port) override {
    ++accesses;
    return target_.in(port);
  }

  uint64_t accesses = 0;

 private:
  PortIo& target_;
};

}  // namespace velzor::test
