#pragma once
// The machine behind the maintenance interface: memory, registers and a behavioural model of
// the processor (run and halt, the ОР stop, reset, the address- and word-compare stops).
#include <cstdint>

#include "sim/machine_memory.h"
#include "sim/machine_registers.h"

namespace velzor::sim {

// What the control latches and loading registers ask of the processor.
struct StopSettings {
  bool operatorStop = false;    // ОР: halt, and a start command runs one instruction
  bool addressCompare = false;  // ВАК: halt when the instruction address reaches АК
  bool wordCompare = false;     // ВАЧ: halt when a processor access reaches АЧ
  bool compareWrites = false;   // ВАЗ: the word compare watches writes instead of reads
  uint32_t akAddress = 0;
  uint32_t achAddress = 0;
};

// Where power-on, which is a general reset (У0), leaves the instruction address. Word 0 holds the
// program name, which is no simulator instruction: from there the machine runs through
// no-operations until something stops it.
inline constexpr uint32_t kResetAddress = 0;

class Machine {
 public:
  Machine();

  MachineMemory memory;
  MachineRegisters registers;

  bool running() const { return running_; }
  uint32_t instructionAddress() const { return instructionAddress_; }
  // The start command: a halted processor runs (one instruction only while ОР is set).
  void start();
  // A halt with no reason of its own (ОР, or the technician).
  void halt();
  // general: У0, which also sets the instruction address and clears СМ; otherwise У0М.
  void reset(bool general);
  void applyStopSettings(const StopSettings& settings);
  void loadInstructionRegister(uint32_t value);
  // Runs at most count instructions; returns how many ran.
  uint64_t run(uint64_t count);
  // Off, every no-operation and every round of an idle loop is stepped on its own: what passing
  // them whole must match.
  bool skipsNoOperations = true;
  // Instructions run since power-on, the no-operations and the rounds passed whole among them.
  uint64_t instructionCount() const { return cycles_; }
  // Rounds of idle loops passed whole since power-on.
  uint64_t idleRoundsPassed() const { return idleRoundsPassed_; }

 private:
  // A loop's head as the processor last jumped back to it: if it comes back to the same address
  // with СМ as it was and nothing written on the way, every round after is the same round.
  struct LoopWatch {
    bool armed = false;
    uint32_t head = 0;
    uint64_t sm = 0;
    uint64_t cycles = 0;  // the instruction count on arriving
    uint64_t period = 0;  // instructions in a round seen to repeat, else 0
  };

  bool step();
  uint64_t runNoOperations(uint64_t limit);
  uint64_t passIdleRounds(uint64_t limit);
  // A jump, taken; one back may close an idle loop's round.
  void jumpTo(uint32_t target) {
    target &= kAddressMask;
    const bool back = target < instructionAddress_;
    instructionAddress_ = target;
    if (back) watchLoop(target);
  }
  void watchLoop(uint32_t target);
  void retire(uint32_t last, uint64_t word, uint64_t count);
  void execute(uint64_t word);  // the instructions of a program's loops, inline
  void operate(uint64_t word);  // the others
  void access(uint32_t address, bool write);
  void copy(uint32_t count);
  void clearStopReasons();
  void setRunning(bool running);
  void groupStop(uint8_t group);

  StopSettings stops_;
  bool running_ = false;
  bool singleStep_ = false;
  bool leavingStop_ = false;  // started from an address-compare stop: its word runs uncompared
  uint32_t instructionAddress_ = kResetAddress;
  uint64_t cycles_ = 0;
  LoopWatch watch_;
  uint64_t idleRoundsPassed_ = 0;
};

}  // namespace velzor::sim
