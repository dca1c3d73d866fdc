#pragma once
// The console as the directives see it: the core's Console and what only the directives and
// the layers above them read. The programs' ProgramConsole (programs/program_console.h) adds
// its own records and is the one console ever made.
#include <cstdint>

#include "core/console.h"
#include "directives/adjustment_values.h"

namespace velzor {

struct DirectiveConsole : Console {
  AdjustmentValues adjustment;  // directives/adjustment: what one НАЛ leaves for the next
  uint16_t entryFormat = 0;     // 0-4, the register entry's format at its last opening; ПАМ starts from it

 protected:
  using Console::Console;
  ~DirectiveConsole() = default;
};

}  // namespace velzor
