#pragma once
// Start-up, the main loop and the run-time clock. The services it shares with the rest of the
// core are core/console_services.h.
#include <cstdint>

namespace velzor {

struct Console;
struct DosTime;
struct FrameRecords;
struct RunClock;

// The start-up sequence, then the main loop; ends only through ProgramExit.
[[noreturn]] void runConsole(Console& console);
void startUp(Console& console);
// What one pass of the loop met: a key that left the line unfinished, a finished line, a
// running machine (the clock ticked) or a halted one.
enum class PassEvent : uint8_t { kKeyTaken, kLineFinished, kRunning, kHalted };
// One pass of the loop: one key for the line editor, or one poll of the machine; the caller
// decides what a finished line and a halt mean.
PassEvent loopPass(Console& console);
// One pass of the main loop: a finished line is handled, a halt advances the boot or is reported.
void mainLoopPass(Console& console);
// A finished line goes to the register-entry mode (ended by a terminator), to the empty-line
// display, or to the dispatcher; the test runner's wait loop hands its lines on the same way.
void handleFinishedLine(Console& console);

// One tick of the run clock, started afresh when asked: its reading at row 25 when it changed,
// and the status rows for the serial terminal.
void idleTick(FrameRecords& console, RunClock& clock);
// The machine was held from start to now (a frame display read it): that is not running time.
void takeOutHeldTime(RunClock& clock, DosTime start, DosTime now);

}  // namespace velzor
