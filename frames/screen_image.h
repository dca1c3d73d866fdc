#pragma once
// The off-screen copy of the 80 x 25 text screen, laid out like video memory, and the two
// attributes of blank cells.
#include <array>
#include <cstdint>

#include "platform/video_memory.h"

namespace velzor {

inline constexpr int kFrameAreaBytes = 3680;   // rows 1-23
inline constexpr int kStatusRowsOffset = 3680; // start of row 24
inline constexpr int kStatusRowsBytes = 320;   // rows 24-25

struct ScreenImage {
  std::array<uint8_t, kScreenBytes> bytes{};
};

struct Attributes {
  uint16_t frameAttribute = 0x0E;
  uint16_t statusAttribute = 0x26;
};

// Byte offset of cell (row, column), both counted from 1.
constexpr int cellOffset(int row, int column) { return ((row - 1) * kScreenColumns + (column - 1)) * 2; }

}  // namespace velzor
