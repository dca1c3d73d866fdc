#include "link/memory.h"

#include <bit>

#include "link/interface_map.h"
#include "link/latches.h"
#include "link/link.h"
#include "link/machine_word.h"

namespace velzor {

namespace {

constexpr int kDataBytes = imap::kMemoryData.registers;

constexpr bool evenOnes(uint32_t bits) { return std::popcount(bits) % 2 == 0; }

void sendAddressWord(PortIo& port, uint32_t address, bool write) {
  const uint32_t w = addressWord(address, write);
  for (int shift = 24; shift >= 0; shift -= 8) {
    linkWriteRegister(port, imap::kAddressWordRegister, static_cast<uint8_t>(w >> shift));
  }
  writeCommand(port, imap::kMemoryCycle);
}

// The tag and the data from the most significant byte down, stored from first onward by step.
void readWordBytes(PortIo& port, uint8_t* first, int step, uint32_t address) {
  sendAddressWord(port, address, false);
  linkSelect(port, imap::kMemorySelector);
  first[0] = linkReadRegister(port, imap::kMemoryTag);
  linkReadBlock(port, first + step, imap::kMemoryData.highRegister(), kDataBytes, step, -1);
}

uint32_t countOnes(const uint8_t* bytes, int count) {
  uint32_t ones = 0;
  for (int i = 0; i < count; ++i) ones += static_cast<uint32_t>(std::popcount(bytes[i]));
  return ones;
}

}  // namespace

uint32_t addressWord(uint32_t address, bool write) {
  using namespace imap;
  uint32_t w = address & kAddressMask;
  if (evenOnes(w & kAddressHighGroup)) w |= kAddressHighCheckBit;
  if (evenOnes(w & kAddressLowGroup)) w |= kAddressLowCheckBit;
  if (write) w = (w | kAddressWriteBit) ^ kAddressLowCheckBit;
  return w;
}

void readMemoryWord(PortIo& port, uint8_t* record, uint32_t address) {
  readWordBytes(port, record, +1, address);
}

void readMemoryWordForDisplay(PortIo& port, uint8_t* word, uint32_t address) {
  readWordBytes(port, word + kDataBytes, -1, address);
}

void writeMemoryWord(PortIo& port, const uint8_t* record, uint32_t address) {
  linkWriteBlock(port, record, imap::kDataWordRegister, kMemoryWordRecordBytes, +1, 0);
  sendAddressWord(port, address, true);
}

void setCheckBits(uint8_t* record) {
  using namespace imap;
  uint8_t tag = record[0] & static_cast<uint8_t>(~(kTagLowCheckBit | kTagHighCheckBit));
  const uint32_t low = countOnes(record + 5, 4) + static_cast<uint32_t>(std::popcount<uint8_t>(tag & kTagLowGroup));
  const uint32_t high = countOnes(record + 1, 4) + static_cast<uint32_t>(std::popcount<uint8_t>(tag & kTagHighGroup));
  if (low % 2 == 0) tag |= kTagLowCheckBit;
  if (high % 2 == 0) tag |= kTagHighCheckBit;
  record[0] = tag;
}

void readMemoryBlock(PortIo& port, uint8_t* records, uint32_t startAddress, uint16_t count) {
  const long words = count == 0 ? 65536L : count;
  for (long i = 0; i < words; ++i) {
    readMemoryWord(port, records + i * kMemoryWordRecordBytes, startAddress + static_cast<uint32_t>(i));
  }
}

void writeMemoryBlock(PortIo& port, const uint8_t* records, uint32_t startAddress, uint16_t count) {
  const long words = count == 0 ? 65536L : count;
  for (long i = 0; i < words; ++i) {
    writeMemoryWord(port, records + i * kMemoryWordRecordBytes, startAddress + static_cast<uint32_t>(i));
  }
}

uint16_t writeDataWords(PortIo& port, const uint8_t* dataRecords, uint16_t startAddress, uint8_t count) {
  const int words = count == 0 ? 256 : count;
  uint16_t address = startAddress;
  for (int i = 0; i < words; ++i) {
    if (i > 0) address = static_cast<uint16_t>(address + 1);
    uint8_t record[kMemoryWordRecordBytes]{};
    for (int b = 0; b < kDataBytes; ++b) record[1 + b] = dataRecords[i * kDataBytes + b];
    setCheckBits(record);
    writeMemoryWord(port, record, address);
  }
  return address;
}

void writeDataWord(PortIo& port, uint32_t address, uint64_t data) {
  uint8_t record[kMemoryWordRecordBytes]{};
  for (int b = 0; b < kDataBytes; ++b) record[1 + b] = static_cast<uint8_t>(data >> (8 * (kDataBytes - 1 - b)));
  setCheckBits(record);
  writeMemoryWord(port, record, address);
}

}  // namespace velzor
