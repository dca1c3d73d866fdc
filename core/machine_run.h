#pragma once
// Starting, releasing and resetting the machine with what the run clock and the machine monitor
// must know of it: what П, АР and У0 do, for the directives and the keys that act as them.
#include <cstdint>
#include <string_view>

#include "link/interface_map.h"

namespace velzor {

struct Console;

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
void startMachine(Console& console);
// ОР off, then startMachine.
void releaseStop(Console& console);
// row: of kResetDirectives.
void resetMachine(Console& console, int row);

}  // namespace velzor
