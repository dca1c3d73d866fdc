#pragma once
// The machine's memory: 8M words of 72 bits (a tag byte and 64 data bits), zero at power-on.
// Pages are allocated on first write, so an untouched memory costs almost nothing.
#include <array>
#include <cstdint>
#include <memory>

#include "link/interface_map.h"

namespace velzor::sim {

using imap::kAddressMask;
inline constexpr uint32_t kMemoryWords = kAddressMask + 1;

struct MachineWord {
  uint8_t tag = 0;
  uint64_t data = 0;
  bool operator==(const MachineWord&) const = default;
};

// The tag byte with both check bits set for odd parity over their groups.
uint8_t tagWithCheckBits(uint8_t tag, uint64_t data);

class MachineMemory {
 public:
  MachineWord read(uint32_t address) const;
  void write(uint32_t address, MachineWord word);
  // Pages in use; a write to a fresh page adds one.
  int pagesInUse() const;

 private:
  static constexpr int kPageBits = 12;
  static constexpr uint32_t kPageWords = 1u << kPageBits;
  static constexpr uint32_t kPages = kMemoryWords / kPageWords;
  struct Page {
    std::array<uint64_t, kPageWords> data{};
    std::array<uint8_t, kPageWords> tag{};
  };
  std::array<std::unique_ptr<Page>, kPages> pages_;
};

}  // namespace velzor::sim
