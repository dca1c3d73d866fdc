#include "sim/machine.h"

#include "link/interface_map.h"
#include "sim/instruction_set.h"

namespace velzor::sim {

using namespace imap;

// Power-on is a general reset: the machine stands as after У0, not with an unexplained halt.
Machine::Machine() { reset(true); }

void Machine::setRunning(bool running) {
  running_ = running;
  registers.setBits(kRunStatus, kRunStatusHalted, !running);
  if (!running) registers.write(0, kActivity, 0);
}

// The stops of the kStopGroups groups (reset, word compare) leave the halt bit clear: the machine
// stands, and only its registers standing still tell the console so.
void Machine::groupStop(uint8_t group) {
  setRunning(false);
  registers.setBits(kRunStatus, kRunStatusHalted, false);
  registers.setBits(kStopGroups, group, true);
}

void Machine::clearStopReasons() {
  registers.setBits(kStopStatus, kStopStatusAddressCompare, false);
  registers.setBits(kStopGroups, kStopGroupReset | kStopGroupWordCompare, false);
  registers.setBits(kCompareHits, kCompareHitOnWrite | kCompareHitOnRead, false);
}

void Machine::start() {
  if (running_) return;
  leavingStop_ = registers.read(0, kStopStatus) & kStopStatusAddressCompare;
  clearStopReasons();
  singleStep_ = stops_.operatorStop;
  setRunning(true);
}

void Machine::halt() {
  if (running_) setRunning(false);
}

void Machine::reset(bool general) {
  clearStopReasons();
  groupStop(kStopGroupReset);
  registers.setBits(kOsSignal, kOsSignalRaised, false);
  registers.writeField(kRk, 0);
  if (!general) return;
  instructionAddress_ = kResetAddress;
  registers.writeField(kSchas, instructionAddress_);
  registers.writeSm(0);
}

void Machine::applyStopSettings(const StopSettings& settings) {
  stops_ = settings;
  registers.writeField(kAk, settings.akAddress);
  registers.writeField(kAch, settings.achAddress);
  if (settings.operatorStop) halt();
}

void Machine::loadInstructionRegister(uint32_t value) { registers.writeField(kRk, value); }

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
  registers.writeField(kSchas, address);
  if (stops_.addressCompare && !leavingStop_ && address == (stops_.akAddress & kAddressMask)) {
    registers.setBits(kStopStatus, kStopStatusAddressCompare, true);
    setRunning(false);
    return;
  }
  leavingStop_ = false;
  registers.writeField(kRr, address);
  const uint64_t word = memory.read(address).data;
  instructionAddress_ = (address + 1) & kAddressMask;
  registers.writeField(kRk, word >> 32);
  ++cycles_;
  registers.write(0, kActivity, static_cast<uint8_t>(cycles_));
  if ((word >> 56) == kInstructionMark) execute(word);
  if (singleStep_) halt();
}

void Machine::execute(uint64_t word) {
  const auto a = static_cast<uint8_t>(word >> 40);
  const auto b = static_cast<uint8_t>(word >> 32);
  const auto n = static_cast<uint32_t>(word);
  switch (static_cast<Operation>((word >> 48) & 0xFF)) {
    case Operation::kStop:
      registers.writeField(kRk, kStopInstruction | (n & 0xFF));
      halt();
      break;
    case Operation::kJump:
      instructionAddress_ = n & kAddressMask;
      break;
    case Operation::kSignal:
      registers.setBits(kOsSignal, kOsSignalRaised, true);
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
  }
}

// A data access shows in РР like a fetch; a word-compare hit halts after the access.
void Machine::access(uint32_t address, bool write) {
  registers.writeField(kRr, address);
  if (!stops_.wordCompare || address != (stops_.achAddress & kAddressMask)) return;
  if (write != stops_.compareWrites) return;
  registers.setBits(kCompareHits, write ? kCompareHitOnWrite : kCompareHitOnRead, true);
  groupStop(kStopGroupWordCompare);
}

}  // namespace velzor::sim
