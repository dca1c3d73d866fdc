#pragma once
// The machine at the other end of the cable when none is attached: the maintenance interface
// and the machine behind PortIo, in simulated time.
//
// Time: every port access costs kAccessNanos of machine time, and the clock's progress since
// the last look (every kClockCheckAccesses accesses) is added, bounded so that a long pause
// costs the host little. The running processor executes one instruction per
// kInstructionNanos of that time. With the virtual clock of script mode (deterministic) the
// same traffic gives the same machine; interactively the wall clock lets the machine move on
// between polls without a host core of its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/port_io.h"
#include "sim/interface.h"
#include "sim/machine.h"
#include "sim/wire.h"

namespace velzor::sim {

inline constexpr uint64_t kAccessNanos = 1000;
inline constexpr uint64_t kInstructionNanos = 1000;
inline constexpr int kClockCheckAccesses = 32;
inline constexpr uint64_t kScriptCatchUpNanos = 100'000'000;      // 0.1 s of virtual time
// Longer than the console's longest sleep between looks, so the machine keeps up with the wall clock.
inline constexpr uint64_t kInteractiveCatchUpNanos = 250'000'000;  // 0.25 s of wall time

class Simulator : public PortIo {
 public:
  Simulator(Clock& clock, bool deterministic);

  void out(uint16_t port, uint8_t value) override {
    advance(1);
    wire_.out(port, value);
  }
  uint8_t in(uint16_t port) override {
    advance(1);
    return wire_.in(port);
  }
  // The read's machine time passes as if its accesses came one by one.
  bool readRegisterAtOnce(uint8_t reg, uint8_t& reply) override;

  // A technician's action at the machine; "" when done, else what was wrong.
  //   reg R S V    machine register R under selector S := V
  //   mem A V      memory word A := the 64-bit value V, tag 0 with its check bits
  //   halt / run   stop the processor / give the start command
  std::string command(std::string_view text);

  // Commits any transaction still waiting for its next access; inspection does it first.
  void settle() { wire_.settle(); }
  Machine& machine() {
    settle();
    return machine_;
  }
  const MaintenanceInterface& interface() const { return interface_; }
  const Wire& wire() const { return wire_; }

 private:
  // The time of accesses (at most kClockCheckAccesses) that leave the wire alone: the machine
  // runs as far as it would have run between them one by one, nothing reaching it on the way.
  // A halted machine banks no time.
  void advance(int accesses) {
    uint64_t nanos = static_cast<uint64_t>(accesses) * kAccessNanos;
    accessesSinceClock_ += accesses;
    if (accessesSinceClock_ >= kClockCheckAccesses) {
      accessesSinceClock_ -= kClockCheckAccesses;
      nanos += clockCatchUpNanos();
    }
    if (machine_.running()) machine_.run(nanos / kInstructionNanos);
  }
  uint64_t clockCatchUpNanos();

  Clock& clock_;
  bool deterministic_;
  Machine machine_;
  MaintenanceInterface interface_{machine_};
  Wire wire_{interface_};
  int accessesSinceClock_ = 0;
  int64_t lastClockHundredths_;
};

}  // namespace velzor::sim
