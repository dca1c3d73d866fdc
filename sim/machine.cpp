#include "sim/machine.h"

#include "sim/instruction_set.h"

namespace velzor::sim {

namespace {

constexpr uint8_t kAddressCompareStop = 0x04;  // register 0x4B
constexpr uint8_t kResetGroup = 0x10;          // register 0x7E
constexpr uint8_t kWordCompareGroup = 0x20;    // register 0x7E
constexpr uint8_t kWriteHit = 0x40;            // register 0x7C
constexpr uint8_t kReadHit = 0x80;             // register 0x7C
constexpr uint8_t kOsSignalBit = 0x40;         // register 0x82

}  // namespace

Machine::Machine() { registers.writeField(kSchasField, instructionAddress_); }

void Machine::setRunning(bool running) {
  running_ = running;
  registers.setBits(reg::kRunStatus, reg::kRunStatusHalted, !running);
  if (!running) registers.write(0, reg::kActivity, 0);
}

// The stops of the 0x7E groups (reset, word compare) leave the halt bit clear: the machine
// stands, and only its registers standing still tell the console so.
void Machine::groupStop(uint8_t group) {
  setRunning(false);
  registers.setBits(reg::kRunStatus, reg::kRunStatusHalted, false);
  registers.setBits(reg::kStopGroups, group, true);
}

void Machine::clearStopReasons() {
  registers.setBits(reg::kStopStatus, kAddressCompareStop, false);
  registers.setBits(reg::kStopGroups, kResetGroup | kWordCompareGroup, false);
  registers.setBits(reg::kCompareHits, kWriteHit | kReadHit, false);
}

void Machine::start() {
  if (running_) return;
  leavingStop_ = registers.read(0, reg::kStopStatus) & kAddressCompareStop;
  clearStopReasons();
  singleStep_ = stops_.operatorStop;
  setRunning(true);
}

void Machine::halt() {
  if (running_) setRunning(false);
}

void Machine::reset(bool general) {
  clearStopReasons();
  groupStop(kResetGroup);
  registers.setBits(reg::kOsSignal, kOsSignalBit, false);
  registers.writeField(kRkField, 0);
  if (!general) return;
  instructionAddress_ = kResetAddress;
  registers.writeField(kSchasField, instructionAddress_);
  registers.writeSm(0);
}

void Machine::applyStopSettings(const StopSettings& settings) {
  stops_ = settings;
  registers.writeField(kAkField, settings.akAddress);
  registers.writeField(kAchField, settings.achAddress);
  if (settings.operatorStop) halt();
}

void Machine::loadInstructionRegister(uint32_t value) { registers.writeField(kRkField, value); }

uint64_t Machine::run(uint64_t count) {
  uint64_t done = 0;
  while (running_ && done < count) {
    step();
    ++done;
  }
  return done;
}

void Machine::step() {
  const uint32_t address = instructionAddress_;
  registers.writeField(kSchasField, address);
  if (stops_.addressCompare && !leavingStop_ && address == (stops_.akAddress & kAddressMask)) {
    registers.setBits(reg::kStopStatus, kAddressCompareStop, true);
    setRunning(false);
    return;
  }
  leavingStop_ = false;
  registers.writeField(kRrField, address);
  const uint64_t word = memory.read(address).data;
  instructionAddress_ = (address + 1) & kAddressMask;
  registers.writeField(kRkField, word >> 32);
  ++cycles_;
  registers.write(0, reg::kActivity, static_cast<uint8_t>(cycles_));
  if ((word >> 56) == kInstructionMark) execute(word);
  if (singleStep_) halt();
}

void Machine::execute(uint64_t word) {
  const auto a = static_cast<uint8_t>(word >> 40);
  const auto b = static_cast<uint8_t>(word >> 32);
  const auto n = static_cast<uint32_t>(word);
  switch (static_cast<Operation>((word >> 48) & 0xFF)) {
    case Operation::kStop:
      registers.writeField(kRkField, kStopInstruction | (n & kStopCodeMask));
      halt();
      break;
    case Operation::kJump:
      instructionAddress_ = n & kAddressMask;
      break;
    case Operation::kSignal:
      registers.setBits(reg::kOsSignal, kOsSignalBit, true);
      break;
    case Operation::kSet:
      registers.write(b, a, static_cast<uint8_t>(n));
      break;
    case Operation::kLoad:
      registers.writeSm(memory.read(n).data);
      access(n & kAddressMask, false);
      break;
    case Operation::kStore: {
      const uint64_t sm = registers.readSm();
      memory.write(n, {tagWithCheckBits(0, sm), sm});
      access(n & kAddressMask, true);
      break;
    }
    case Operation::kLoop: {
      const uint64_t sm = registers.readSm();
      const uint64_t left = sm == 0 ? 0 : sm - 1;
      registers.writeSm(left);
      if (left != 0) instructionAddress_ = n & kAddressMask;
      break;
    }
    case Operation::kJumpNonZero:
      if (registers.readSm() != 0) instructionAddress_ = n & kAddressMask;
      break;
    case Operation::kCopy:
      copy(n);
      break;
  }
}

// The second word of the instruction names the source and the destination; the words move
// whole, tags included, without the word compare.
void Machine::copy(uint32_t count) {
  const uint64_t addresses = memory.read(instructionAddress_).data;
  instructionAddress_ = (instructionAddress_ + 1) & kAddressMask;
  const auto source = static_cast<uint32_t>(addresses >> 32);
  const auto destination = static_cast<uint32_t>(addresses);
  for (uint32_t i = 0; i < count && i < kMemoryWords; ++i) {
    memory.write((destination + i) & kAddressMask, memory.read((source + i) & kAddressMask));
  }
  if (count != 0) registers.writeField(kRrField, (destination + count - 1) & kAddressMask);
}

// A data access shows in РР like a fetch; a word-compare hit halts after the access.
void Machine::access(uint32_t address, bool write) {
  registers.writeField(kRrField, address);
  if (!stops_.wordCompare || address != (stops_.achAddress & kAddressMask)) return;
  if (write != stops_.compareWrites) return;
  registers.setBits(reg::kCompareHits, write ? kWriteHit : kReadHit, true);
  groupStop(kWordCompareGroup);
}

}  // namespace velzor::sim
