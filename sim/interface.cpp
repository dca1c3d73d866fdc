/*
 * Turns register reads and writes that arrive over the wire into actions on the simulated machine.
 * Numbers below kStartRegister reach the machine's own registers; the others give commands or fill
 * the latches and loading registers kept here. A memory cycle uses the address and data words as
 * they stand, so they must be shifted in before the cycle command. A change to a latch, ak_ or
 * ach_ hands the machine a fresh set of stop settings.
 */
#include "sim/interface.h"

namespace velzor::sim {

using namespace imap;

// The write bit counts in the low group, so turning a read into a write also changes the low check
// bit. A word of 0 has no ones and fails: a cycle before any address is loaded is refused.
bool addressWordChecks(uint32_t word) {
  return oddOnes(word & (kAddressLowGroup | kAddressWriteBit | kAddressLowCheckBit)) &&
         oddOnes(word & (kAddressHighGroup | kAddressHighCheckBit));
}

uint8_t MaintenanceInterface::readRegister(uint8_t selector, uint8_t number) {
  if (number >= kStartRegister && number <= kGeneratorReadBack) return readBack(number);
  if (number < kStartRegister) return machine_.registers.read(selector, number);
  return 0;
}

// Gathers one register's bits from the latches kReadBack assigns to it; the halted bit comes from
// the machine's state instead.
uint8_t MaintenanceInterface::readBack(uint8_t number) const {
  uint8_t value = 0;
  for (const auto& bit : kReadBack) {
    if (bit.reg == number && (latches_[bit.latch] & bit.latchBit)) value |= bit.bit;
  }
  if (number == kStartRegister && !machine_.running()) value |= kStartRegisterHalted;
  return value;
}

void MaintenanceInterface::writeRegister(uint8_t selector, uint8_t number, uint8_t value) {
  if (number < kStartRegister) {
    machine_.registers.write(selector, number, value);
  } else if (number == kStartRegister) {
    if (value == kGeneralReset.code || value == kMachineReset.code) machine_.reset(value == kGeneralReset.code);
  } else if (number == kCycleRegister) {
    if (value == kMemoryCycle.code) memoryCycle();
  } else if (number >= kFirstLatchRegister && number < kFirstLatchRegister + kLatchCount) {
    setLatch(number - kFirstLatchRegister, value);
  } else {
    shiftIn(number, value);
  }
}

void MaintenanceInterface::setControl(uint8_t number, uint8_t value) {
  if (number >= kFirstLatchRegister) {
    setLatch(number - kFirstLatchRegister, value);
    return;
  }
  if (number != kStartRegister) return;  // the panel and cycle commands have no model
  // One value may carry both bits: РК is loaded first, so the machine starts with it in place.
  if (value & kPktLoad.code) machine_.loadInstructionRegister(pkt_);
  if (value & kStart.code) machine_.start();
}

uint32_t MaintenanceInterface::loadingRegister(uint8_t number) const {
  switch (number) {
    case kPktRegister: return pkt_;
    case kAkRegister: return ak_;
    case kAchRegister: return ach_;
    case kAddressWordRegister: return addressWord_;
    default: return 0;
  }
}

void MaintenanceInterface::setLatch(int index, uint8_t value) {
  latches_[index] = value;
  applyStopSettings();
}

void MaintenanceInterface::shiftIn(uint8_t number, uint8_t value) {
  // Four writes replace a register whole, high byte first: 0x00, 0x12, 0x34, 0x56 leave
  // 0x00123456.
  const auto shift = [value](uint32_t& reg) { reg = reg << 8 | value; };
  switch (number) {
    case kPktRegister: shift(pkt_); break;
    case kAkRegister: shift(ak_); applyStopSettings(); break;
    case kAchRegister: shift(ach_); applyStopSettings(); break;
    case kAddressWordRegister: shift(addressWord_); break;
    case kDataWordRegister:
      // The byte about to leave the top of the data becomes the tag, so this must precede the
      // shift. Nine writes, tag first, fill the word.
      dataWord_.tag = static_cast<uint8_t>(dataWord_.data >> 56);
      dataWord_.data = dataWord_.data << 8 | value;
      break;
    default: break;  // no register behind this number
  }
}

void MaintenanceInterface::applyStopSettings() {
  StopSettings settings;
  settings.operatorStop = isSet(kOperatorStop);
  settings.addressCompare = isSet(kAddressCompareStop);
  settings.wordCompare = isSet(kWordCompareStop);
  settings.compareWrites = isSet(kCompareOnWrites);
  settings.akAddress = ak_;
  settings.achAddress = ach_;
  machine_.applyStopSettings(settings);
  for (const ModeBit& bit : kStopModeBits) machine_.registers.setBits(kStopModes, bit.shown, isSet(bit.latchBit));
}

// The address word's check bits guard the cycle: a wrong one leaves memory alone.
void MaintenanceInterface::memoryCycle() {
  auto& registers = machine_.registers;
  const bool good = addressWordChecks(addressWord_);
  // Written for a good cycle too, which clears an earlier refusal.
  registers.write(kMemorySelector, kMemoryCycleStatus, good ? 0 : kMemoryCycleRefused);
  if (!good) {
    ++refusedCycles_;
    return;
  }
  const uint32_t address = addressWord_ & kAddressMask;
  if (addressWord_ & kAddressWriteBit) {
    machine_.memory.write(address, dataWord_);
    return;
  }
  const MachineWord word = machine_.memory.read(address);
  registers.write(kMemorySelector, kMemoryTag, word.tag);
  for (int i = 0; i < 8; ++i) {
    registers.write(kMemorySelector, static_cast<uint8_t>(kMemoryData.highRegister() - i),
                    static_cast<uint8_t>(word.data >> (56 - 8 * i)));
  }
}

}  // namespace velzor::sim
