#pragma once
// The TransferBuffer: the room for blocks of memory words that start-up obtains and УСТ resizes.
#include <cstdint>
#include <vector>

#include "link/interface_map.h"

namespace velzor {

struct TransferBuffer {
  std::vector<uint8_t> bytes;            // 9 bytes (one MemoryWordRecord) per word
  uint32_t transferBufferWords = 0;
  uint32_t fallbackWords = 0;
};

inline constexpr uint32_t kInitialTransferWords = 2100;
// More words than the machine's memory holds are never needed in one transfer.
inline constexpr uint32_t kMaximumTransferWords = imap::kAddressMask + 1;
// The largest 16-bit count: the words of one block operation, the bytes of one file read or write.
inline constexpr uint32_t kLargestBlockCount = 0xFFFF;

}  // namespace velzor
