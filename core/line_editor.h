#pragma once
// The command line on row 24: one key per call, echoed and stored upper-cased; function keys
// act at once. A finished line goes to the dispatcher or, after a terminator, to the
// register-entry mode.
#include <cstdint>

namespace velzor {

class CommandHistory;
class LineHistory;
struct Console;
struct FrameDisplayState;
struct FrameRecords;
struct FrameSelection;

// Takes exactly one key; true when it finished a line.
bool lineEditor(Console& console);
uint8_t upperCase866(uint8_t c);
// The lines kept from earlier runs, for Up and Down.
void loadRecalledLines(CommandHistory& recalled, LineHistory* kept);
// The first character of a new line clears the old messages.
void startLine(FrameRecords& console);
// Sets DisplayFormat and asks the next frame display to rebuild the whole frame.
void setDisplayFormat(FrameSelection& selection, FrameDisplayState& frameDisplay, uint16_t format);

}  // namespace velzor
