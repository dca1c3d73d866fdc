#pragma once
// The seven control latches, always written whole from the console's copies, and the loading
// registers for the АК, АЧ and ПКТ values (link/interface_map.h names them all).
#include <cstdint>

#include "link/interface_map.h"
#include "link/machine_word.h"
#include "platform/port_io.h"

namespace velzor {

// A command of the interface map in the short form (linkSetControl) or the long form
// (linkWriteRegister), as the map gives it.
void sendCommand(PortIo& port, imap::Command command);
void writeCommand(PortIo& port, imap::Command command);
void setLatchBits(PortIo& port, ControlShadow& shadow, int latch, uint8_t mask);
void clearLatchBits(PortIo& port, ControlShadow& shadow, int latch, uint8_t mask);
// The same for one named bit of the interface map.
void setLatchBit(PortIo& port, ControlShadow& shadow, imap::LatchBit bit);
void clearLatchBit(PortIo& port, ControlShadow& shadow, imap::LatchBit bit);
void loadLatch(PortIo& port, ControlShadow& shadow, int latch, uint8_t value);
uint8_t controlShadowByte(const ControlShadow& shadow, int latch);
// Rebuilds the copies from the read-back registers; writes no latch.
void resyncLatches(PortIo& port, ControlShadow& shadow);
// Loading register kAkRegister or kAchRegister, four bytes, most significant first.
void writeLongRegister(PortIo& port, uint8_t reg, uint32_t value);
void loadPktValue(PortIo& port, uint32_t value);
// The start command alone, as П, the keys, the boot and the frame display send it.
void sendStartCommand(PortIo& port);
// The address-compare (АК) stop bit.
void addressCompareStopOn(PortIo& port, ControlShadow& shadow);
void addressCompareStopOff(PortIo& port, ControlShadow& shadow);

// The loading registers writeLongRegister takes.
using imap::kAchRegister;
using imap::kAkRegister;

}  // namespace velzor
