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
  // After a read's data byte and the status read of its reply bit 0, a backend that models the
  // interface may clock out bits 1-7 (seven strobes, each with its status read) in one step: it
  // fills in the whole reply and returns true. Every other backend returns false, and the link
  // makes those accesses itself.
  virtual bool clockOutReply(uint8_t& /*reply*/) { return false; }
};

}  // namespace velzor
