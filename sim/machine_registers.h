#pragma once
// The machine registers as the maintenance interface reads them: 0x00-0xE8, each with a value
// per selector, except the processor's own registers, which read the same under every selector.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velzor::sim {

// Where the processor publishes its registers; docs/simulator.md has the full map.
namespace reg {
inline constexpr uint8_t kActivity = 0x40;     // moves while the processor runs, 0 at a halt
inline constexpr uint8_t kRunStatus = 0x49;    // bit 6 halted (СТОП, АК, ОР), bit 5 no channel fault
inline constexpr uint8_t kStopStatus = 0x4B;   // bit 2 halted by the address compare
inline constexpr uint8_t kRkLow = 0x50;        // РК, 0x53 most significant, 8 bits each
inline constexpr uint8_t kAkLow = 0x60;        // АК, 0x63 most significant, 7 bits each
inline constexpr uint8_t kAchLow = 0x64;       // АЧ, 0x67 most significant, 7 bits each
inline constexpr uint8_t kSchasLow = 0x68;     // СЧАС, 0x6B most significant, 7 bits each
inline constexpr uint8_t kRrLow = 0x70;        // РР, the last memory address, 7 bits each
inline constexpr uint8_t kCompareHits = 0x7C;  // bit 6 word compare on a write, bit 7 on a read
inline constexpr uint8_t kStopGroups = 0x7E;   // halts without the halt bit: bit 4 reset, bit 5 word compare
inline constexpr uint8_t kOsSignal = 0x82;     // bit 6 the OS's С signal
inline constexpr uint8_t kStopStatusSelector = 0x19;
inline constexpr uint8_t kMemorySelector = 3;
inline constexpr uint8_t kMemoryDataHigh = 0x8F;  // 0x8F..0x88 under selector 3
inline constexpr uint8_t kMemoryTag = 0xA0;       // under selector 3
inline constexpr uint8_t kMemoryCycleStatus = 0xA1;  // under selector 3: bit 0 address check failed
inline constexpr uint8_t kRunStatusHalted = 0x40;
inline constexpr uint8_t kRunStatusNoChannelFault = 0x20;
}  // namespace reg

// A value spread over consecutive registers, most significant group in the highest register,
// bitsPerRegister low bits of each: how the frames read АК, АЧ, СЧАС, РР and РК.
struct RegisterField {
  uint8_t lowRegister;
  int registers;
  int bitsPerRegister;
};

inline constexpr RegisterField kRkField{reg::kRkLow, 4, 8};
inline constexpr RegisterField kAkField{reg::kAkLow, 4, 7};
inline constexpr RegisterField kAchField{reg::kAchLow, 4, 7};
inline constexpr RegisterField kSchasField{reg::kSchasLow, 4, 7};
inline constexpr RegisterField kRrField{reg::kRrLow, 4, 7};
inline constexpr RegisterField kActivityField{reg::kActivity, 1, 8};

// The registers the processor moves at every instruction, and the fields that show them.
enum class Counter : uint8_t { kSchas, kRr, kRk, kActivity };
inline constexpr RegisterField kCounterFields[] = {kSchasField, kRrField, kRkField, kActivityField};

// СМ as four fields, least significant first: 0x00-0x07 (6 bits each), 0x1B (5), 0x3D (3), 0x3E (8).
inline constexpr RegisterField kSmFields[] = {{0x00, 8, 6}, {0x1B, 1, 5}, {0x3D, 1, 3}, {0x3E, 1, 8}};
static_assert(6 * 8 + 5 + 3 + 8 == 64, "СМ fields cover the 64 data bits");

// Every read and write sees the counters as the processor last set them: a counter is kept as
// an integer and written into its registers only at the next access to the register file, so an
// instruction costs no register writes.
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
    if (unpublished_ != 0) publishCounters();
  }
  void publishCounters() const;

  // Written by reads too, when they publish the counters (all of them shared registers).
  mutable std::array<uint8_t, 256> shared_{};
  std::array<std::array<uint8_t, 256>, 256> bySelector_{};
  static constexpr uint32_t kAllCounters = (1u << std::size(kCounterFields)) - 1;
  std::array<uint32_t, std::size(kCounterFields)> counters_{};
  mutable uint32_t unpublished_ = 0;  // one bit per Counter
};

}  // namespace velzor::sim
