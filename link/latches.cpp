#include "link/latches.h"

#include "link/link.h"

namespace velzor {

namespace {

constexpr uint8_t kStartRegister = 0xE9;
constexpr uint8_t kPktLoadCommand = 0x04;
constexpr uint8_t kStartCommand = 0x08;
constexpr int kCompareLatch = 2;
constexpr uint8_t kAddressCompareBit = 0x01;

void writeLatch(PortIo& port, const ControlShadow& shadow, int latch) {
  linkSetControl(port, static_cast<uint8_t>(kFirstLatchRegister + latch), shadow.latch[latch]);
}

// One read-back bit and the latch bit it mirrors.
struct ReadBack {
  uint8_t registerBit;
  int latch;
  uint8_t latchBit;
};

struct ReadBackRegister {
  uint8_t reg;
  ReadBack bits[8];  // unused rows have registerBit 0
};

// Read in this order; the columns are the read-back column of the latch table.
constexpr ReadBackRegister kReadBack[] = {
    {0xEB, {{0x04, 4, 0x08}, {0x08, 4, 0x04}, {0x10, 4, 0x02}, {0x01, 3, 0x04}, {0x02, 3, 0x08}}},
    {0xEA,
     {{0x01, 2, 0x01}, {0x02, 2, 0x02}, {0x04, 2, 0x04}, {0x08, 2, 0x08}, {0x10, 3, 0x01}, {0x20, 3, 0x02}}},
    {0xE9,
     {{0x10, 0, 0x01}, {0x40, 0, 0x02}, {0x80, 0, 0x04}, {0x01, 1, 0x01}, {0x02, 1, 0x02}, {0x08, 1, 0x04}}},
    {0xEC,
     {{0x01, 5, 0x01}, {0x02, 5, 0x02}, {0x04, 5, 0x04}, {0x08, 5, 0x08},
      {0x10, 6, 0x01}, {0x20, 6, 0x02}, {0x40, 6, 0x04}, {0x80, 6, 0x08}}},
};

}  // namespace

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

void resyncLatches(PortIo& port, ControlShadow& shadow) {
  for (const auto& source : kReadBack) {
    const uint8_t value = linkSelectAndRead(port, source.reg, 0);
    for (const ReadBack& bit : source.bits) {
      if (value & bit.registerBit) shadow.latch[bit.latch] |= bit.latchBit;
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
  writeLongRegister(port, kPktRegister, value);
  linkSetControl(port, kStartRegister, kPktLoadCommand);
}

void sendStartCommand(PortIo& port) { linkSetControl(port, kStartRegister, kStartCommand); }

void addressCompareStopOn(PortIo& port, ControlShadow& shadow) {
  setLatchBits(port, shadow, kCompareLatch, kAddressCompareBit);
}

void addressCompareStopOff(PortIo& port, ControlShadow& shadow) {
  clearLatchBits(port, shadow, kCompareLatch, kAddressCompareBit);
}

}  // namespace velzor
