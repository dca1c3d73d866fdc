#include "sim/machine.h"

#include <algorithm>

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

// Whatever came from outside since the last run (a word written, a register set, a start, the
// compare settings) may change a loop's course: the watch starts afresh in every run.
uint64_t Machine::run(uint64_t count) {
  uint64_t done = 0;
  watch_.armed = false;
  while (running_ && done < count) {
    const bool noOperation = step();
    ++done;
    if (watch_.period != 0) {
      done += passIdleRounds(count - done);
    } else if (noOperation && skipsNoOperations && done < count) {
      done += runNoOperations(count - done);
    }
  }
  return done;
}

// The jumps and the moves between СМ and memory, which a program's loops are made of, are
// compiled into the run loop itself; the rest cost a call, so that their code does not crowd
// the loop (this takes a quarter off a jump and off a load or a store).
inline void Machine::execute(uint64_t word) {
  const auto n = static_cast<uint32_t>(word);
  switch (operationOf(word)) {
    case Operation::kJump:
      jumpTo(n);
      break;
    case Operation::kJumpNonZero:
      if (registers.readSm() != 0) jumpTo(n);
      break;
    case Operation::kLoad:
      registers.writeSm(memory.read(n).data);
      access(n & kAddressMask, false);
      break;
    case Operation::kStore: {
      watch_.armed = false;
      const uint64_t sm = registers.readSm();
      memory.write(n, {tagWithCheckBits(0, sm), sm});
      access(n & kAddressMask, true);
      break;
    }
    default:
      operate(word);
      break;
  }
}

// Returns whether the word ran as a no-operation.
bool Machine::step() {
  const uint32_t address = instructionAddress_;
  if (stops_.addressCompare && !leavingStop_ && address == (stops_.akAddress & kAddressMask)) {
    registers.setCounter(Counter::kSchas, address);
    registers.setBits(kStopStatus, kStopStatusAddressCompare, true);
    setRunning(false);
    return false;
  }
  leavingStop_ = false;
  const uint64_t word = memory.fetch(address);
  retire(address, word, 1);
  const bool instruction = isInstructionWord(word);
  if (instruction) execute(word);
  if (singleStep_) halt();
  return !instruction;
}

// The no-operations from the instruction address on, at most limit of them, in one step: up to
// the address-compare stop, the next instruction word or the end of memory. Returns how many.
uint64_t Machine::runNoOperations(uint64_t limit) {
  if (!running_ || singleStep_ || leavingStop_) return 0;
  const uint32_t from = instructionAddress_;
  auto end = static_cast<uint32_t>(std::min<uint64_t>(kMemoryWords, from + limit));
  const uint32_t compare = stops_.akAddress & kAddressMask;
  if (stops_.addressCompare && compare >= from) end = std::min(end, compare);
  end = memory.findData(from, end, [](uint64_t word) { return isInstructionWord(word); });
  if (end == from) return 0;
  retire(end - 1, memory.read(end - 1).data, end - from);
  return end - from;
}

// The rounds of the loop seen to repeat that fit in limit, in one step: each round leaves the
// machine as the one before at the head, so only the instruction count moves. Returns how many
// instructions they were (none if the jump that closed the round also halted the machine).
uint64_t Machine::passIdleRounds(uint64_t limit) {
  const uint64_t period = watch_.period;
  watch_.period = 0;
  const uint64_t rounds = limit / period;
  if (rounds == 0 || !running_) return 0;
  cycles_ += rounds * period;
  idleRoundsPassed_ += rounds;
  registers.setCounter(Counter::kActivity, static_cast<uint8_t>(cycles_));
  return rounds * period;
}

// A jump back to where the last one went, with СМ as it was then and nothing written since,
// closes a round that will repeat until something from outside comes.
void Machine::watchLoop(uint32_t target) {
  if (!skipsNoOperations) return;
  const uint64_t sm = registers.readSm();
  if (watch_.armed && watch_.head == target && watch_.sm == sm) {
    watch_.period = cycles_ - watch_.cycles;
    watch_.cycles = cycles_;
    return;
  }
  watch_ = {true, target, sm, cycles_, 0};
}

// count words up to last have run, the last of them word: the counters show it.
void Machine::retire(uint32_t last, uint64_t word, uint64_t count) {
  instructionAddress_ = (last + 1) & kAddressMask;
  cycles_ += count;
  registers.setCounters(last, last, static_cast<uint32_t>(word >> 32), static_cast<uint8_t>(cycles_));
}

// Every instruction execute() leaves: a stop, a signal, a register set, a loop count, a copy.
void Machine::operate(uint64_t word) {
  const auto a = static_cast<uint8_t>(word >> 40);
  const auto b = static_cast<uint8_t>(word >> 32);
  const auto n = static_cast<uint32_t>(word);
  switch (operationOf(word)) {
    case Operation::kStop:
      watch_.armed = false;
      registers.writeField(kRk, kStopInstruction | (n & kStopCodeMask));
      halt();
      break;
    case Operation::kSignal:
      watch_.armed = false;
      registers.setBits(kOsSignal, kOsSignalRaised, true);
      break;
    case Operation::kSet:
      watch_.armed = false;
      registers.write(b, a, static_cast<uint8_t>(n));
      break;
    case Operation::kLoop: {
      const uint64_t sm = registers.readSm();
      const uint64_t left = sm == 0 ? 0 : sm - 1;
      registers.writeSm(left);
      if (left != 0) jumpTo(n);
      break;
    }
    case Operation::kCopy:
      watch_.armed = false;
      copy(n);
      break;
    case Operation::kJump:
    case Operation::kJumpNonZero:
    case Operation::kLoad:
    case Operation::kStore:  // taken by execute()
    default:                 // the codes no operation has run as words that do nothing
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
  if (count != 0) registers.setCounter(Counter::kRr, (destination + count - 1) & kAddressMask);
}

// A data access shows in РР like a fetch; a word-compare hit halts after the access.
void Machine::access(uint32_t address, bool write) {
  registers.setCounter(Counter::kRr, address);
  if (!stops_.wordCompare || address != (stops_.achAddress & kAddressMask)) return;
  if (write != stops_.compareWrites) return;
  registers.setBits(kCompareHits, write ? kCompareHitOnWrite : kCompareHitOnRead, true);
  groupStop(kStopGroupWordCompare);
}

}  // namespace velzor::sim
