#pragma once
// The off-screen copy of the 80 x 25 text screen, laid out like video memory, the two
// attributes of blank cells, and the mirror that may show the screen elsewhere too.
#include <array>
#include <cstdint>

#include "platform/video_memory.h"

namespace velzor {

inline constexpr int kFrameAreaBytes = 3680;   // rows 1-23
inline constexpr int kRowBytes = 160;          // row 1, the one help leaves to the frame
inline constexpr int kStatusRowsOffset = 3680; // start of row 24
inline constexpr int kStatusRowsBytes = 320;   // rows 24-25

struct ScreenImage {
  std::array<uint8_t, kScreenBytes> bytes{};
};

struct Attributes {
  uint16_t frameAttribute = 0x0E;
  uint16_t statusAttribute = 0x26;
};

// The cells of bytes [from, to) of the image blank, in one attribute.
inline void blankCells(ScreenImage& screen, int from, int to, uint16_t attribute) {
  for (int offset = from; offset < to; offset += 2) {
    screen.bytes[static_cast<std::size_t>(offset)] = ' ';
    screen.bytes[static_cast<std::size_t>(offset) + 1] = static_cast<uint8_t>(attribute);
  }
}

// A second screen that gets what the console presents: the serial terminal that ПУЛЬТ attaches.
class ScreenMirror {
 public:
  virtual ~ScreenMirror() = default;
  virtual void sendStatusRows(const ScreenImage& screen) = 0;  // rows 24 and 25
  virtual void sendFrameArea(const ScreenImage& screen) = 0;   // rows 2-25, instead of the PC's frame area
  virtual void sendInputCursor() = 0;                          // after the prompt
};

// Byte offset of cell (row, column), both counted from 1.
constexpr int cellOffset(int row, int column) { return ((row - 1) * kScreenColumns + (column - 1)) * 2; }

}  // namespace velzor
