#pragma once
// The TransferBuffer: the room for blocks of memory words that start-up obtains and УСТ resizes.
#include <cstdint>
#include <vector>

namespace velzor {

struct TransferBuffer {
  std::vector<uint8_t> bytes;            // 9 bytes (one MemoryWordRecord) per word
  uint32_t transferBufferWords = 0;
  uint32_t fallbackWords = 0;
};

inline constexpr uint32_t kInitialTransferWords = 2100;
// A save needs the header and a word before its first chunk: the fewest words УСТ ДСТП takes
// and a save works with.
inline constexpr uint32_t kMinimumTransferWords = 3;
// More words than the machine's memory holds are never needed in one transfer.
inline constexpr uint32_t kMaximumTransferWords = 0x800000;

}  // namespace velzor
