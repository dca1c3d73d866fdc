#pragma once
// Memory words over the link: the address word with its check bits, single words and blocks.
// Areas are MemoryWordRecords (transfer layout) unless the name says display.
#include <cstdint>

#include "platform/port_io.h"

namespace velzor {

// The 32-bit address word for address (high bits dropped), with its check bits.
uint32_t addressWord(uint32_t address, bool write);

void readMemoryWord(PortIo& port, uint8_t* record, uint32_t address);
void readMemoryWordForDisplay(PortIo& port, uint8_t* word, uint32_t address);
void writeMemoryWord(PortIo& port, const uint8_t* record, uint32_t address);
void setCheckBits(uint8_t* record);
// count is 16-bit, 0 stands for 65536.
void readMemoryBlock(PortIo& port, uint8_t* records, uint32_t startAddress, uint16_t count);
void writeMemoryBlock(PortIo& port, const uint8_t* records, uint32_t startAddress, uint16_t count);
// Records of 8 data bytes, most significant first; count 0 stands for 256. Returns the last address.
uint16_t writeDataWords(PortIo& port, const uint8_t* dataRecords, uint16_t startAddress, uint8_t count);
// One data word with tag 0 and its check bits.
void writeDataWord(PortIo& port, uint32_t address, uint64_t data);

}  // namespace velzor
