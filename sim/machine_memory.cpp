#include "sim/machine_memory.h"

#include <bit>

namespace velzor::sim {

namespace {

constexpr uint8_t kLowCheck = 0x20;
constexpr uint8_t kHighCheck = 0x40;
constexpr uint8_t kLowTagGroup = 0x07;
constexpr uint8_t kHighTagGroup = 0x18;

constexpr bool evenOnes(uint64_t bits, uint8_t tagBits) {
  return (std::popcount(bits) + std::popcount(tagBits)) % 2 == 0;
}

}  // namespace

uint8_t tagWithCheckBits(uint8_t tag, uint64_t data) {
  uint8_t result = tag & static_cast<uint8_t>(~(kLowCheck | kHighCheck));
  if (evenOnes(data & 0xFFFFFFFFu, result & kLowTagGroup)) result |= kLowCheck;
  if (evenOnes(data >> 32, result & kHighTagGroup)) result |= kHighCheck;
  return result;
}

void MachineMemory::write(uint32_t address, MachineWord word) {
  address &= kAddressMask;
  auto& page = pages_[address >> kPageBits];
  if (!page) {
    if (word == MachineWord{}) return;  // a zero word on an untouched page changes nothing
    page = std::make_unique<Page>();
  }
  const uint32_t offset = address & kOffsetMask;
  page->nonZeroWords -= page->data[offset] != 0 ? 1 : 0;
  page->nonZeroWords += word.data != 0 ? 1 : 0;
  page->tag[offset] = word.tag;
  page->data[offset] = word.data;
}

int MachineMemory::pagesInUse() const {
  int count = 0;
  for (const auto& page : pages_) count += page ? 1 : 0;
  return count;
}

}  // namespace velzor::sim
