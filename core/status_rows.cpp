#include "core/status_rows.h"

#include "frames/frame_records.h"
#include "frames/interpreter.h"
#include "frames/screen_output.h"

namespace velzor {

namespace {

constexpr int kStatusRowsFirstCell = kStatusRowsOffset / 2;
constexpr int kScreenCells = kScreenColumns * kScreenRows;
constexpr int kClockOffset = cellOffset(placeOf(Place::kClock).row, placeOf(Place::kClock).column);
constexpr int kClockBytes = cellOffset(25, 81) - kClockOffset;

}  // namespace

void drawStatusRows(FrameRecords& console, const uint8_t* description) {
  if (description[0] == kKeepStatusRows) {
    ++description;
  } else {
    blankCells(console.screen, kStatusRowsOffset, kStatusRowsOffset + kStatusRowsBytes, console.attributes.statusAttribute);
  }
  console.draw.currentAttribute = console.attributes.statusAttribute;
  drawDescription(console, description, kStatusRowsFirstCell, CellArray{console.screen.bytes.data(), kScreenCells});
  presentStatusRows(console);
}

void refreshStatusRows(FrameRecords& console, const uint8_t* description) {
  takeStatusRowsFromScreen(console);
  drawStatusRows(console, description);
}

void takeClockFromScreen(FrameRecords& console) {
  const auto first = console.pc.video.bytes.begin() + kClockOffset;
  std::copy(first, first + kClockBytes, console.screen.bytes.begin() + kClockOffset);
}

void placeInputCursor(FrameRecords& console) {
  if (console.mirror) console.mirror->sendInputCursor();
  setCursor(console, placeOf(Place::kInput));
}

}  // namespace velzor
