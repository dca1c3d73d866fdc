#pragma once
// The seven control latches (registers 0xF1-0xF7), always written whole from the console's
// copies, and the loading registers for the АК, АЧ and ПКТ values.
#include <cstdint>

#include "link/machine_word.h"
#include "platform/port_io.h"

namespace velzor {

void setLatchBits(PortIo& port, ControlShadow& shadow, int latch, uint8_t mask);
void clearLatchBits(PortIo& port, ControlShadow& shadow, int latch, uint8_t mask);
void loadLatch(PortIo& port, ControlShadow& shadow, int latch, uint8_t value);
uint8_t controlShadowByte(const ControlShadow& shadow, int latch);
// Rebuilds the copies from the read-back registers; writes no latch.
void resyncLatches(PortIo& port, ControlShadow& shadow);
// Loading register 0xFA (АК) or 0xFB (АЧ), four bytes, most significant first.
void writeLongRegister(PortIo& port, uint8_t reg, uint32_t value);
void loadPktValue(PortIo& port, uint32_t value);
// The start command alone (0x08 to 0xE9), as П, the keys, the boot and the frame display send it.
void sendStartCommand(PortIo& port);
// The АК stop bit (latch 2, bit 0).
void addressCompareStopOn(PortIo& port, ControlShadow& shadow);
void addressCompareStopOff(PortIo& port, ControlShadow& shadow);

inline constexpr uint8_t kAkRegister = 0xFA;
inline constexpr uint8_t kAchRegister = 0xFB;
inline constexpr uint8_t kPktRegister = 0xF9;
inline constexpr uint8_t kFirstLatchRegister = 0xF1;

}  // namespace velzor
