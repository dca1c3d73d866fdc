#include "sim/interface.h"

#include <bit>

namespace velzor::sim {

namespace {

// One read-back bit: which latch bit it shows.
struct ReadBackBit {
  uint8_t reg;
  uint8_t bit;
  int latch;
  uint8_t latchBit;
};

// The latch bits the interface reads back: each register bit and the latch bit it mirrors.
constexpr ReadBackBit kReadBack[] = {
    {0xE9, 0x10, 0, 0x01}, {0xE9, 0x40, 0, 0x02}, {0xE9, 0x80, 0, 0x04},
    {0xE9, 0x01, 1, 0x01}, {0xE9, 0x02, 1, 0x02}, {0xE9, 0x08, 1, 0x04},
    {0xEA, 0x01, 2, 0x01}, {0xEA, 0x02, 2, 0x02}, {0xEA, 0x04, 2, 0x04}, {0xEA, 0x08, 2, 0x08},
    {0xEA, 0x10, 3, 0x01}, {0xEA, 0x20, 3, 0x02}, {0xEB, 0x01, 3, 0x04}, {0xEB, 0x02, 3, 0x08},
    {0xEB, 0x10, 4, 0x02}, {0xEB, 0x08, 4, 0x04}, {0xEB, 0x04, 4, 0x08},
    {0xEC, 0x01, 5, 0x01}, {0xEC, 0x02, 5, 0x02}, {0xEC, 0x04, 5, 0x04}, {0xEC, 0x08, 5, 0x08},
    {0xEC, 0x10, 6, 0x01}, {0xEC, 0x20, 6, 0x02}, {0xEC, 0x40, 6, 0x04}, {0xEC, 0x80, 6, 0x08},
};
static_assert(std::size(kReadBack) == 25, "every latch bit the console sets is read back");

constexpr uint8_t kHaltedReadBack = 0x20;  // register 0xE9 bit 5: the processor is halted
constexpr uint8_t kStartCommand = 0x08;
constexpr uint8_t kPktCommand = 0x04;
constexpr uint8_t kGeneralReset = 0x03;
constexpr uint8_t kMachineReset = 0x02;
constexpr uint8_t kCycleStart = 0x01;
constexpr uint8_t kOperatorStopBit = 0x01;  // latch 1
constexpr uint8_t kAddressCompareBit = 0x01;  // latch 2
constexpr uint8_t kWordCompareBit = 0x02;     // latch 2
constexpr uint8_t kCompareWritesBit = 0x04;   // latch 2
constexpr uint32_t kWriteBit = 1u << 26;
constexpr uint8_t kRefusedCycle = 0x01;  // register 0xA1 under selector 3

}  // namespace

bool addressWordChecks(uint32_t word) {
  const int low = std::popcount(word & 0x3FFu) + std::popcount(word & (3u << 26));
  const int high = std::popcount(word & 0x7FFC00u) + std::popcount(word & (1u << 28));
  return low % 2 == 1 && high % 2 == 1;
}

uint8_t MaintenanceInterface::readRegister(uint8_t selector, uint8_t number) {
  if (number >= ireg::kStartCommands && number <= ireg::kGeneratorReadBack) return readBack(number);
  if (number < ireg::kStartCommands) return machine_.registers.read(selector, number);
  return 0;
}

uint8_t MaintenanceInterface::readBack(uint8_t number) const {
  uint8_t value = 0;
  for (const auto& bit : kReadBack) {
    if (bit.reg == number && (latches_[bit.latch] & bit.latchBit)) value |= bit.bit;
  }
  if (number == ireg::kStartCommands && !machine_.running()) value |= kHaltedReadBack;
  return value;
}

void MaintenanceInterface::writeRegister(uint8_t selector, uint8_t number, uint8_t value) {
  if (number < ireg::kStartCommands) {
    machine_.registers.write(selector, number, value);
  } else if (number == ireg::kStartCommands) {
    if (value == kGeneralReset || value == kMachineReset) machine_.reset(value == kGeneralReset);
  } else if (number == ireg::kCycleCommands) {
    if (value == kCycleStart) memoryCycle();
  } else if (number >= ireg::kFirstLatch && number < ireg::kFirstLatch + kLatchCount) {
    setLatch(number - ireg::kFirstLatch, value);
  } else {
    shiftIn(number, value);
  }
}

void MaintenanceInterface::setControl(uint8_t number, uint8_t value) {
  if (number >= ireg::kFirstLatch) {
    setLatch(number - ireg::kFirstLatch, value);
    return;
  }
  if (number != ireg::kStartCommands) return;  // 0xEA and 0xEB commands have no model
  if (value & kPktCommand) machine_.loadInstructionRegister(pkt_);
  if (value & kStartCommand) machine_.start();
}

uint32_t MaintenanceInterface::loadingRegister(uint8_t number) const {
  switch (number) {
    case ireg::kPkt: return pkt_;
    case ireg::kAk: return ak_;
    case ireg::kAch: return ach_;
    case ireg::kAddressWord: return addressWord_;
    default: return 0;
  }
}

void MaintenanceInterface::setLatch(int index, uint8_t value) {
  latches_[index] = value;
  applyStopSettings();
}

void MaintenanceInterface::shiftIn(uint8_t number, uint8_t value) {
  const auto shift = [value](uint32_t& reg) { reg = reg << 8 | value; };
  switch (number) {
    case ireg::kPkt: shift(pkt_); break;
    case ireg::kAk: shift(ak_); applyStopSettings(); break;
    case ireg::kAch: shift(ach_); applyStopSettings(); break;
    case ireg::kAddressWord: shift(addressWord_); break;
    case ireg::kDataWord:
      dataWord_.tag = static_cast<uint8_t>(dataWord_.data >> 56);
      dataWord_.data = dataWord_.data << 8 | value;
      break;
    default: break;  // no register behind this number
  }
}

void MaintenanceInterface::applyStopSettings() {
  StopSettings settings;
  settings.operatorStop = latches_[1] & kOperatorStopBit;
  settings.addressCompare = latches_[2] & kAddressCompareBit;
  settings.wordCompare = latches_[2] & kWordCompareBit;
  settings.compareWrites = latches_[2] & kCompareWritesBit;
  settings.akAddress = ak_;
  settings.achAddress = ach_;
  machine_.applyStopSettings(settings);
}

// The address word's check bits guard the cycle: a wrong one leaves memory alone.
void MaintenanceInterface::memoryCycle() {
  auto& registers = machine_.registers;
  const bool good = addressWordChecks(addressWord_);
  registers.write(reg::kMemorySelector, reg::kMemoryCycleStatus, good ? 0 : kRefusedCycle);
  if (!good) {
    ++refusedCycles_;
    return;
  }
  const uint32_t address = addressWord_ & kAddressMask;
  if (addressWord_ & kWriteBit) {
    machine_.memory.write(address, dataWord_);
    return;
  }
  const MachineWord word = machine_.memory.read(address);
  registers.write(reg::kMemorySelector, reg::kMemoryTag, word.tag);
  for (int i = 0; i < 8; ++i) {
    registers.write(reg::kMemorySelector, static_cast<uint8_t>(reg::kMemoryDataHigh - i),
                    static_cast<uint8_t>(word.data >> (56 - 8 * i)));
  }
}

}  // namespace velzor::sim
