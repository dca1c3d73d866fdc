#pragma once
// The machine registers as the maintenance interface reads them: 0x00-0xE8, each with a value
// per selector, except the processor's own registers, which read the same under every selector.
#include <array>
#include <cstddef>
#include <cstdint>

#include "link/interface_map.h"

namespace velzor::sim {

// Where the processor publishes its registers is link/interface_map.h; docs/simulator.md has
// the full map.
using imap::RegisterField;

// The registers the processor moves at every instruction, and the fields that show them.
enum class Counter : uint8_t { kSchas, kRr, kRk, kActivity };
inline constexpr RegisterField kCounterFields[] = {imap::kSchas, imap::kRr, imap::kRk, {imap::kActivity, 1, 8}};

// Every read and write sees the counters and СМ as the processor last set them: each is kept as
// an integer and written into its registers only at the next access to the register file, so an
// instruction costs no register writes. A write into an СМ register (the technician, the link,
// the instruction set) is taken back into the integer, which the processor reads.
class MachineRegisters {
 public:
  MachineRegisters();
  uint8_t read(uint8_t selector, uint8_t number) const;
  void write(uint8_t selector, uint8_t number, uint8_t value);
  void setBits(uint8_t number, uint8_t mask, bool on);
  uint64_t readField(RegisterField field) const;
  void writeField(RegisterField field, uint64_t value);
  uint64_t readSm() const { return sm_; }
  void writeSm(uint64_t value) {
    sm_ = value;
    smUnpublished_ = true;
  }
  static bool sharedBySelectors(uint8_t number);

  // The counter's registers show value from the next access on.
  void setCounter(Counter counter, uint32_t value) {
    const auto index = static_cast<std::size_t>(counter);
    counters_[index] = value;
    unpublished_ |= 1u << index;
  }
  // All four at once, as every instruction sets them.
  void setCounters(uint32_t schas, uint32_t rr, uint32_t rk, uint8_t activity) {
    counters_ = {schas, rr, rk, activity};
    unpublished_ = kAllCounters;
  }

 private:
  void publish() const {
    if (unpublished_ != 0 || smUnpublished_) publishCounters();
  }
  void publishCounters() const;
  uint64_t smFromRegisters() const;

  // Written by reads too, when they publish the counters (all of them shared registers).
  mutable std::array<uint8_t, 256> shared_{};
  std::array<std::array<uint8_t, 256>, 256> bySelector_{};
  static constexpr uint32_t kAllCounters = (1u << std::size(kCounterFields)) - 1;
  std::array<uint32_t, std::size(kCounterFields)> counters_{};
  uint64_t sm_ = 0;
  mutable uint32_t unpublished_ = 0;  // one bit per Counter
  mutable bool smUnpublished_ = false;
};

}  // namespace velzor::sim
