#pragma once
// The one way from the console's ScreenImage to the PC's screen: the frame area (rows 1-23),
// the status rows (24-25) and the cursor. The serial terminal's mirror adds its transfer here,
// so that every row the console presents, and every cursor move, reaches it too.
#include "platform/screen_places.h"

namespace velzor {

struct FrameRecords;

void presentFrameArea(FrameRecords& console);
void presentStatusRows(FrameRecords& console);
// The status rows as the PC's screen shows them, back into the image: what the console output
// wrote there stays when a status description is drawn over them.
void takeStatusRowsFromScreen(FrameRecords& console);
void setCursor(FrameRecords& console, ScreenPlace at);

}  // namespace velzor
