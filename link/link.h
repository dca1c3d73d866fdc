#pragma once
// The parallel-port link to the maintenance interface. Every operation is a fixed sequence of
// port accesses; no delay, no ready signal, no retry. Bytes are complemented on the wire.
//
// One register read on the wire (register 0x49):
//   data  0xB6 (0x49 complemented), control 0x05, control 0x04, status -> reply bit 0
//   7 x { control 0x05, control 0x04, status -> reply bits 1..7 }
//   value = complement of the assembled bits (status bit 5 set contributes a 0)
#include <cstdint>

#include "link/interface_map.h"
#include "platform/port_io.h"

namespace velzor {

void linkStart(PortIo& port);
void linkPutByte(PortIo& port, uint8_t byte);
uint8_t linkReadRegister(PortIo& port, uint8_t reg);
void linkSelect(PortIo& port, uint8_t selector);
uint8_t linkSelectAndRead(PortIo& port, uint8_t reg, uint8_t selector);
// A value spread over registers, read under selector 0 from its highest register down.
uint32_t linkReadField(PortIo& port, const imap::RegisterField& field);
void linkWriteRegister(PortIo& port, uint8_t reg, uint8_t value);
void linkSetControl(PortIo& port, uint8_t controlRegister, uint8_t value);
// count is 8-bit, 0 stands for 256.
void linkReadBlock(PortIo& port, uint8_t* destination, uint8_t firstRegister, uint8_t count,
                   int destinationStep, int registerStep);
// count is 16-bit, 0 stands for 65536.
void linkWriteBlock(PortIo& port, const uint8_t* source, uint8_t firstRegister, uint16_t count,
                    int sourceStep, int registerStep);

}  // namespace velzor
