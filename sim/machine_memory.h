#pragma once
// The machine's memory: 8M words of 72 bits (a tag byte and 64 data bits), zero at power-on.
// Pages are allocated on first write, so an untouched memory costs almost nothing, and each
// counts its non-zero data words, so the processor finds the next instruction word quickly.
#include <algorithm>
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

// Whether bits holds an odd number of ones. The compiler's parity is a few instructions inline
// (the host processor's parity flag); the library's population count costs a call on a host
// processor without one, and a fold by hand of the 64 bits costs twice the instructions.
constexpr bool oddOnes(uint64_t bits) { return __builtin_parityll(bits); }

// The tag byte with both check bits set for odd parity over their groups.
constexpr uint8_t tagWithCheckBits(uint8_t tag, uint64_t data) {
  using namespace imap;
  uint8_t result = tag & static_cast<uint8_t>(~(kTagLowCheckBit | kTagHighCheckBit));
  // A check bit is set when its group holds an even number of ones without it.
  if (oddOnes(data & 0xFFFFFFFFu) == oddOnes(result & kTagLowGroup)) result |= kTagLowCheckBit;
  if (oddOnes(data >> 32) == oddOnes(result & kTagHighGroup)) result |= kTagHighCheckBit;
  return result;
}

class MachineMemory {
 public:
  MachineWord read(uint32_t address) const {
    address &= kAddressMask;
    const Page* page = pages_[address >> kPageBits].get();
    if (!page) return {};
    const uint32_t offset = address & kOffsetMask;
    return {page->tag[offset], page->data[offset]};
  }
  // The data word at address, as the processor fetches it: the page of the last fetch is kept
  // at hand (a page once allocated stays where it is).
  uint64_t fetch(uint32_t address) const {
    address &= kAddressMask;
    const uint32_t index = address >> kPageBits;
    if (index != fetchIndex_) {
      const Page* page = pages_[index].get();
      if (!page) return 0;  // not kept: a write may allocate it
      fetchPage_ = page;
      fetchIndex_ = index;
    }
    return fetchPage_->data[address & kOffsetMask];
  }
  void write(uint32_t address, MachineWord word) {
    address &= kAddressMask;
    Page* page = pages_[address >> kPageBits].get();
    if (!page) {
      if (word == MachineWord{}) return;  // a zero word on an untouched page changes nothing
      page = allocate(address >> kPageBits);
    }
    const uint32_t offset = address & kOffsetMask;
    page->nonZeroWords -= page->data[offset] != 0 ? 1 : 0;
    page->nonZeroWords += word.data != 0 ? 1 : 0;
    page->tag[offset] = word.tag;
    page->data[offset] = word.data;
  }
  // Pages in use; a write to a fresh page adds one.
  int pagesInUse() const;
  // The same words at every address (a page never written holds zero words).
  bool operator==(const MachineMemory& other) const;

  // The first address from `from` up to `end` (exclusive, at most kMemoryWords) whose data word
  // `wanted` picks, or end. Pages never written and pages whose data words are all 0 are passed
  // whole, so wanted(0) must be false.
  template <class Wanted>
  uint32_t findData(uint32_t from, uint32_t end, Wanted wanted) const {
    while (from < end) {
      const uint32_t pageEnd = std::min(end, (from | kOffsetMask) + 1);
      const Page* page = pages_[from >> kPageBits].get();
      if (page && page->nonZeroWords > 0) {
        for (uint32_t address = from; address < pageEnd; ++address) {
          if (wanted(page->data[address & kOffsetMask])) return address;
        }
      }
      from = pageEnd;
    }
    return end;
  }

 private:
  static constexpr int kPageBits = 12;
  static constexpr uint32_t kPageWords = 1u << kPageBits;
  static constexpr uint32_t kOffsetMask = kPageWords - 1;
  static constexpr uint32_t kPages = kMemoryWords / kPageWords;
  struct Page {
    std::array<uint64_t, kPageWords> data{};
    std::array<uint8_t, kPageWords> tag{};
    uint32_t nonZeroWords = 0;  // data words other than 0
  };
  Page* allocate(uint32_t index);

  std::array<std::unique_ptr<Page>, kPages> pages_;
  mutable const Page* fetchPage_ = nullptr;  // the page numbered fetchIndex_, never a missing one
  mutable uint32_t fetchIndex_ = kPages;
};

}  // namespace velzor::sim
