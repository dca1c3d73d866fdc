#pragma once
// Start-up, the main loop, the run-time clock and the small services used all over the console:
// the program name in memory word 0, the prompt, the Г mark and the DOS keyboard flag.
#include <cstdint>
#include <string_view>

#include "core/transfer_buffer.h"

namespace velzor {

struct Console;
struct RunClock;
struct DosTime;

// The start-up sequence, then the main loop; ends only through ProgramExit.
[[noreturn]] void runConsole(Console& console);
void startUp(Console& console);
// One pass of the main loop: one key for the line editor, or one poll of the machine.
void mainLoopPass(Console& console);
// A finished line goes to the register-entry mode (ended by a terminator), to the empty-line
// display, or to the dispatcher; the test runner's wait loop hands its lines on the same way.
void handleFinishedLine(Console& console);

void idleTick(Console& console);
// The machine was held from start to now (a frame display read it): that is not running time.
void takeOutHeldTime(RunClock& clock, DosTime start, DosTime now);
// Obtains 9 x transferBufferWords bytes; on failure keeps the previous buffer and falls back
// to its word count. Returns false on failure.
bool allocateTransferBuffer(Console& console);
void showProgramName(Console& console);
// Writes at most 8 characters (code page 866), blank-padded, into memory word 0.
void writeProgramName(Console& console, std::string_view name);
void showPrompt(Console& console);
// Every cell of the ScreenImage a blank in the status attribute.
void blankScreenImage(Console& console);
void updateGeneratorMark(Console& console);
void setDosKeyboardFlag(Console& console, bool on);

}  // namespace velzor
