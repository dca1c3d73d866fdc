#pragma once
// The machine state monitor: is the machine running or halted, the OS boot stages, the
// greeting and the two halt classifiers.
#include <cstdint>

namespace velzor {

struct ControlShadow;
struct FrameRecords;
struct MonitorState;
struct RunClock;
class PortIo;

// True when the machine is halted (the run clock starts again when it next runs). A halt
// without the halt bit is believed only when the registers stand still.
bool pollMachine(FrameRecords& console, MonitorState& monitor, RunClock& runClock);
// True when the halt was a planned boot stop and the machine runs again.
bool stepBoot(FrameRecords& console, MonitorState& monitor, RunClock& runClock);
// True for a СТОП halt; the latches because the stop's kind is read with the AIND latch bit set.
bool isStopHalt(PortIo& port, ControlShadow& latches);
// True for the normal end of a test program.
bool isTestEndHalt(PortIo& port);

}  // namespace velzor
