#pragma once
// Colour text video memory (B800:0000): 80 x 25 cells, character byte then attribute byte,
// and the cursor of video page 0. The frontends draw from it.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velzor {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr std::size_t kScreenBytes = kScreenColumns * kScreenRows * 2;
// Light grey on black: what DOS writes in until a rendition changes it.
inline constexpr uint8_t kNormalAttribute = 0x07;

struct VideoMemory {
  std::array<uint8_t, kScreenBytes> bytes{};
  int cursorRow = 0;     // counted from 0
  int cursorColumn = 0;  // counted from 0

  // INT 10h function 2: row and column counted from 0, clamped onto the screen.
  void setCursor(int row, int column);
  uint8_t character(int row, int column) const { return bytes[(row * kScreenColumns + column) * 2]; }
  uint8_t attribute(int row, int column) const { return bytes[(row * kScreenColumns + column) * 2 + 1]; }
};

}  // namespace velzor
