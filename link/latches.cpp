#include "link/latches.h"

#include "link/link.h"

namespace velzor {

namespace {

void writeLatch(PortIo& port, const ControlShadow& shadow, int latch) {
  linkSetControl(port, imap::latchRegister(latch), shadow.latch[latch]);
}

}  // namespace

void sendCommand(PortIo& port, imap::Command command) { linkSetControl(port, command.reg, command.code); }

void writeCommand(PortIo& port, imap::Command command) { linkWriteRegister(port, command.reg, command.code); }

void setLatchBits(PortIo& port, ControlShadow& shadow, int latch, uint8_t mask) {
  shadow.latch[latch] |= mask;
  writeLatch(port, shadow, latch);
}

void clearLatchBits(PortIo& port, ControlShadow& shadow, int latch, uint8_t mask) {
  shadow.latch[latch] &= static_cast<uint8_t>(~mask);
  writeLatch(port, shadow, latch);
}

void loadLatch(PortIo& port, ControlShadow& shadow, int latch, uint8_t value) {
  shadow.latch[latch] = value;
  writeLatch(port, shadow, latch);
}

uint8_t controlShadowByte(const ControlShadow& shadow, int latch) { return shadow.latch[latch]; }

void setLatchBit(PortIo& port, ControlShadow& shadow, imap::LatchBit bit) {
  setLatchBits(port, shadow, bit.latch, bit.mask);
}

void clearLatchBit(PortIo& port, ControlShadow& shadow, imap::LatchBit bit) {
  clearLatchBits(port, shadow, bit.latch, bit.mask);
}

void resyncLatches(PortIo& port, ControlShadow& shadow) {
  for (const uint8_t reg : imap::kReadBackOrder) {
    const uint8_t value = linkSelectAndRead(port, reg, 0);
    for (const imap::ReadBackBit& bit : imap::kReadBack) {
      if (bit.reg == reg && (value & bit.bit)) shadow.latch[bit.latch] |= bit.latchBit;
    }
  }
}

void writeLongRegister(PortIo& port, uint8_t reg, uint32_t value) {
  // Held least significant first, as the value lies in memory; sent from the top byte down.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  linkWriteBlock(port, bytes + 3, reg, 4, -1, 0);
}

void loadPktValue(PortIo& port, uint32_t value) {
  writeLongRegister(port, imap::kPktRegister, value);
  sendCommand(port, imap::kPktLoad);
}

void sendStartCommand(PortIo& port) { sendCommand(port, imap::kStart); }

void addressCompareStopOn(PortIo& port, ControlShadow& shadow) { setLatchBit(port, shadow, imap::kAddressCompareStop); }

void addressCompareStopOff(PortIo& port, ControlShadow& shadow) {
  clearLatchBit(port, shadow, imap::kAddressCompareStop);
}

}  // namespace velzor
