#pragma once
// The maintenance interface: the command registers and their latch read-back, the seven control
// latches, the loading registers and the memory cycle, as link/interface_map.h lays them out.
#include <array>
#include <cstdint>

#include "link/interface_map.h"
#include "sim/machine.h"
#include "sim/wire.h"

namespace velzor::sim {

class MaintenanceInterface : public WireTarget {
 public:
  explicit MaintenanceInterface(Machine& machine) : machine_(machine) {}

  uint8_t readRegister(uint8_t selector, uint8_t number) override;
  void writeRegister(uint8_t selector, uint8_t number, uint8_t value) override;
  void setControl(uint8_t number, uint8_t value) override;

  uint8_t latch(int index) const { return latches_[index]; }
  uint32_t loadingRegister(uint8_t number) const;
  MachineWord dataWord() const { return dataWord_; }
  // Memory cycles refused for a wrong address check bit.
  uint64_t refusedCycles() const { return refusedCycles_; }

 private:
  uint8_t readBack(uint8_t number) const;
  bool isSet(imap::LatchBit bit) const { return latches_[bit.latch] & bit.mask; }
  void setLatch(int index, uint8_t value);
  void shiftIn(uint8_t number, uint8_t value);
  void memoryCycle();
  void applyStopSettings();

  Machine& machine_;
  std::array<uint8_t, imap::kLatchCount> latches_{};
  uint32_t pkt_ = 0;
  uint32_t ak_ = 0;
  uint32_t ach_ = 0;
  uint32_t addressWord_ = 0;
  MachineWord dataWord_;
  uint64_t refusedCycles_ = 0;
};

// True when both check bits of a memory address word give odd parity over their groups.
bool addressWordChecks(uint32_t word);

}  // namespace velzor::sim
