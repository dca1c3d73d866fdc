#pragma once
// Showing a frame: the machine is stopped for the reading (unless the frame may be read while it
// runs), the fields are drawn into the ScreenImage and rows 1-23 are presented.

namespace velzor {

struct FrameRecords;

void showFrame(FrameRecords& console, int frameNumber);

}  // namespace velzor
