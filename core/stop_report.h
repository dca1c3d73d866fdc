#pragma once
// The stop report: the reasons for a halt on the bottom row, written when the machine stops.
namespace velzor {

struct FrameRecords;
struct MonitorState;

// The monitor says whether the OS runs (its СТОП shows the OS stop frame) and ends a boot.
void reportStop(FrameRecords& console, MonitorState& monitor);

}  // namespace velzor
