#include "frames/screen_output.h"

#include <algorithm>

#include "frames/frame_records.h"

namespace velzor {

// While a terminal is attached the frame goes to it, and the PC's frame area stays as it was.
void presentFrameArea(FrameRecords& console) {
  if (console.mirror) {
    console.mirror->sendFrameArea(console.screen);
  } else {
    const bool underHelp = console.frameDisplay.helpOver;
    console.frameDisplay.drawnUnderHelp = console.frameDisplay.drawnUnderHelp || underHelp;
    std::copy_n(console.screen.bytes.begin(), underHelp ? kRowBytes : kFrameAreaBytes, console.pc.video.bytes.begin());
  }
}

void presentStatusRows(FrameRecords& console) {
  if (console.mirror) console.mirror->sendStatusRows(console.screen);
  std::copy_n(console.screen.bytes.begin() + kStatusRowsOffset, kStatusRowsBytes,
              console.pc.video.bytes.begin() + kStatusRowsOffset);
}

void takeStatusRowsFromScreen(FrameRecords& console) {
  std::copy_n(console.pc.video.bytes.begin() + kStatusRowsOffset, kStatusRowsBytes,
              console.screen.bytes.begin() + kStatusRowsOffset);
}

// The PC's video memory counts from 0.
void setCursor(FrameRecords& console, ScreenPlace at) { console.pc.video.setCursor(at.row - 1, at.column - 1); }

}  // namespace velzor
