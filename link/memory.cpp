#include "link/memory.h"

#include <bit>

#include "link/link.h"
#include "link/machine_word.h"

namespace velzor {

namespace {

constexpr uint32_t kAddressMask = 0x7FFFFF;
constexpr uint32_t kWriteBit = 1u << 26;
constexpr uint32_t kLowCheckBit = 1u << 27;
constexpr uint32_t kHighCheckBit = 1u << 28;
constexpr uint8_t kAddressRegister = 0xFC;
constexpr uint8_t kDataRegister = 0xFE;
constexpr uint8_t kCycleRegister = 0xEB;
constexpr uint8_t kCycleStart = 0x01;
constexpr uint8_t kMemorySelector = 3;
constexpr uint8_t kTagRegister = 0xA0;
constexpr uint8_t kDataHighRegister = 0x8F;
constexpr int kDataBytes = 8;
constexpr uint8_t kTagLowCheck = 0x20;
constexpr uint8_t kTagHighCheck = 0x40;
constexpr uint8_t kTagLowGroup = 0x07;
constexpr uint8_t kTagHighGroup = 0x18;

constexpr bool evenOnes(uint32_t bits) { return std::popcount(bits) % 2 == 0; }

void sendAddressWord(PortIo& port, uint32_t address, bool write) {
  const uint32_t w = addressWord(address, write);
  for (int shift = 24; shift >= 0; shift -= 8) {
    linkWriteRegister(port, static_cast<uint8_t>(w >> shift), kAddressRegister);
  }
  linkWriteRegister(port, kCycleStart, kCycleRegister);
}

// The tag from 0xA0 and the data from 0x8F down to 0x88, stored from first onward by step.
void readWordBytes(PortIo& port, uint8_t* first, int step, uint32_t address) {
  sendAddressWord(port, address, false);
  linkSelect(port, kMemorySelector);
  first[0] = linkReadRegister(port, kTagRegister);
  linkReadBlock(port, first + step, kDataHighRegister, kDataBytes, step, -1);
}

uint32_t countOnes(const uint8_t* bytes, int count) {
  uint32_t ones = 0;
  for (int i = 0; i < count; ++i) ones += static_cast<uint32_t>(std::popcount(bytes[i]));
  return ones;
}

}  // namespace

uint32_t addressWord(uint32_t address, bool write) {
  uint32_t w = address & kAddressMask;
  if (evenOnes(w & 0x7FFC00)) w |= kHighCheckBit;
  if (evenOnes(w & 0x3FF)) w |= kLowCheckBit;
  if (write) w = (w | kWriteBit) ^ kLowCheckBit;
  return w;
}

void readMemoryWord(PortIo& port, uint8_t* record, uint32_t address) {
  readWordBytes(port, record, +1, address);
}

void readMemoryWordForDisplay(PortIo& port, uint8_t* word, uint32_t address) {
  readWordBytes(port, word + kDataBytes, -1, address);
}

void writeMemoryWord(PortIo& port, const uint8_t* record, uint32_t address) {
  linkWriteBlock(port, record, kDataRegister, kMemoryWordRecordBytes, +1, 0);
  sendAddressWord(port, address, true);
}

void setCheckBits(uint8_t* record) {
  uint8_t tag = record[0] & static_cast<uint8_t>(~(kTagLowCheck | kTagHighCheck));
  const uint32_t low = countOnes(record + 5, 4) + static_cast<uint32_t>(std::popcount<uint8_t>(tag & kTagLowGroup));
  const uint32_t high = countOnes(record + 1, 4) + static_cast<uint32_t>(std::popcount<uint8_t>(tag & kTagHighGroup));
  if (low % 2 == 0) tag |= kTagLowCheck;
  if (high % 2 == 0) tag |= kTagHighCheck;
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
