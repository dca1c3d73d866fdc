#pragma once
// The PC's first parallel port as the console sees it: three 8-bit ports.
// Backends (sim, zero, ones, ppdev, ioport) implement it; the link layer is its only user.
#include <cstdint>

namespace velzor {

inline constexpr uint16_t kDataPort = 0x378;     // written: the byte being sent, complemented
inline constexpr uint16_t kStatusPort = 0x379;   // read: bit 5 carries one reply bit, complemented
inline constexpr uint16_t kControlPort = 0x37A;  // written: 0x00, 0x04, 0x05 only

class PortIo {
 public:
  virtual ~PortIo() = default;
  virtual void out(uint16_t port, uint8_t value) = 0;
  virtual uint8_t in(uint16_t port) = 0;
  // A backend that models the interface may take a whole register read (the link's data byte
  // with its strobe, then eight status reads with seven strobes between them) in one step: it
  // gives the reply and returns true. Every other backend returns false, and the link makes the
  // accesses itself.
  virtual bool readRegisterAtOnce(uint8_t /*reg*/, uint8_t& /*reply*/) { return false; }
};

}  // namespace velzor
