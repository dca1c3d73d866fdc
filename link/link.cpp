#include "link/link.h"

#include <cstddef>

#include "link/interface_map.h"

namespace velzor {

namespace {

using imap::kControlInitialise;
using imap::kControlRest;
using imap::kControlStrobe;
using imap::kStatusReplyBit;

void strobePulse(PortIo& port) {
  port.out(kControlPort, kControlStrobe);
  port.out(kControlPort, kControlRest);
}

// A status sample with bit 5 clear is a logical 1: the interface complements its reply.
uint8_t replyBit(PortIo& port) { return (port.in(kStatusPort) & kStatusReplyBit) ? 0 : 1; }

}  // namespace

void linkStart(PortIo& port) {
  port.out(kControlPort, kControlInitialise);
  port.out(kControlPort, kControlRest);
}

void linkPutByte(PortIo& port, uint8_t byte) {
  port.out(kDataPort, static_cast<uint8_t>(byte ^ 0xFF));
  strobePulse(port);
}

uint8_t linkReadRegister(PortIo& port, uint8_t reg) {
  uint8_t value = 0;
  if (port.readRegisterAtOnce(reg, value)) return value;
  linkPutByte(port, reg);
  value = replyBit(port);
  for (int bit = 1; bit < 8; ++bit) {
    strobePulse(port);
    value = static_cast<uint8_t>(value | (replyBit(port) << bit));
  }
  return value;
}

void linkSelect(PortIo& port, uint8_t selector) {
  linkStart(port);
  linkPutByte(port, selector);
  linkPutByte(port, imap::kRegisterAccess);
}

uint8_t linkSelectAndRead(PortIo& port, uint8_t reg, uint8_t selector) {
  linkSelect(port, selector);
  return linkReadRegister(port, reg);
}

uint32_t linkReadField(PortIo& port, const imap::RegisterField& field) {
  const uint32_t group = (1u << field.bitsPerRegister) - 1;
  linkSelect(port, 0);
  uint32_t value = 0;
  for (int i = field.registers - 1; i >= 0; --i) {
    value = (value << field.bitsPerRegister) | (linkReadRegister(port, static_cast<uint8_t>(field.lowRegister + i)) & group);
  }
  return value;
}

void linkWriteRegister(PortIo& port, uint8_t reg, uint8_t value) {
  linkStart(port);
  linkPutByte(port, value);
  linkPutByte(port, imap::kRegisterAccess);
  linkPutByte(port, reg);
}

void linkSetControl(PortIo& port, uint8_t controlRegister, uint8_t value) {
  linkStart(port);
  linkPutByte(port, value);
  linkPutByte(port, controlRegister);
}

void linkReadBlock(PortIo& port, uint8_t* destination, uint8_t firstRegister, uint8_t count,
                   int destinationStep, int registerStep) {
  const int items = count == 0 ? 256 : count;
  uint8_t reg = firstRegister;
  for (int i = 0; i < items; ++i) {
    destination[static_cast<std::ptrdiff_t>(i) * destinationStep] = linkReadRegister(port, reg);
    reg = static_cast<uint8_t>(reg + registerStep);
  }
}

void linkWriteBlock(PortIo& port, const uint8_t* source, uint8_t firstRegister, uint16_t count,
                    int sourceStep, int registerStep) {
  const long items = count == 0 ? 65536L : count;
  uint8_t reg = firstRegister;
  for (long i = 0; i < items; ++i) {
    linkWriteRegister(port, reg, source[static_cast<std::ptrdiff_t>(i) * sourceStep]);
    reg = static_cast<uint8_t>(reg + registerStep);
  }
}

}  // namespace velzor
