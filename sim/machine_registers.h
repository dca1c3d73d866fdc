#pragma once
// The machine registers as the maintenance interface reads them: 0x00-0xE8, each with a value
// per selector, except the processor's own registers, which read the same under every selector.
#include <array>
#include <cstdint>

#include "link/interface_map.h"

namespace velzor::sim {

// Where the processor publishes its registers is link/interface_map.h; docs/simulator.md has
// the full map.
using imap::RegisterField;

class MachineRegisters {
 public:
  MachineRegisters();
  uint8_t read(uint8_t selector, uint8_t number) const;
  void write(uint8_t selector, uint8_t number, uint8_t value);
  void setBits(uint8_t number, uint8_t mask, bool on);
  uint64_t readField(RegisterField field) const;
  void writeField(RegisterField field, uint64_t value);
  uint64_t readSm() const;
  void writeSm(uint64_t value);
  static bool sharedBySelectors(uint8_t number);

 private:
  std::array<uint8_t, 256> shared_{};
  std::array<std::array<uint8_t, 256>, 256> bySelector_{};
};

}  // namespace velzor::sim
