#include "sim/machine_memory.h"

#include <bit>

namespace velzor::sim {

namespace {

constexpr bool evenOnes(uint64_t bits, uint8_t tagBits) {
  return (std::popcount(bits) + std::popcount(tagBits)) % 2 == 0;
}

}  // namespace

uint8_t tagWithCheckBits(uint8_t tag, uint64_t data) {
  using namespace imap;
  uint8_t result = tag & static_cast<uint8_t>(~(kTagLowCheckBit | kTagHighCheckBit));
  if (evenOnes(data & 0xFFFFFFFFu, result & kTagLowGroup)) result |= kTagLowCheckBit;
  if (evenOnes(data >> 32, result & kTagHighGroup)) result |= kTagHighCheckBit;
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

bool MachineMemory::operator==(const MachineMemory& other) const {
  static const Page kZeroPage{};
  for (uint32_t i = 0; i < kPages; ++i) {
    const Page& mine = pages_[i] ? *pages_[i] : kZeroPage;
    const Page& theirs = other.pages_[i] ? *other.pages_[i] : kZeroPage;
    if (&mine != &theirs && (mine.data != theirs.data || mine.tag != theirs.tag)) return false;
  }
  return true;
}

int MachineMemory::pagesInUse() const {
  int count = 0;
  for (const auto& page : pages_) count += page ? 1 : 0;
  return count;
}

}  // namespace velzor::sim
