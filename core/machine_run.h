#pragma once
// Starting, releasing and resetting the machine with what the run clock and the machine monitor
// must know of it: what П, АР and У0 do, for the directives and the keys that act as them.
#include <cstdint>
#include <string_view>

#include "link/interface_map.h"

namespace velzor {

class PortIo;
struct ControlShadow;
struct MonitorState;
struct RunClock;

struct ResetDirectiveRow {
  std::string_view name;
  imap::Command command;  // long form
  bool endsOs;
  bool endsSignalWatch;
};

inline constexpr ResetDirectiveRow kResetDirectives[] = {
    {"У0", imap::kGeneralReset, true, true},
    {"У0Б", imap::kGeneralReset, true, false},
    {"У0М", imap::kMachineReset, false, false},
};

// The start command; the run clock starts again and the stop report is armed.
void startMachine(PortIo& port, RunClock& runClock, MonitorState& monitor);
// ОР off, then startMachine.
void releaseStop(PortIo& port, ControlShadow& latches, RunClock& runClock, MonitorState& monitor);
// row: of kResetDirectives.
void resetMachine(PortIo& port, MonitorState& monitor, int row);

}  // namespace velzor
