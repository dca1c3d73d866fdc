#pragma once
// What the directive dispatcher shares with the handlers and the register-entry mode.
#include <cstdint>
#include <span>

#include "core/directive_row.h"

namespace velzor {

enum AfterAction : uint16_t { kConfirm = 0, kShowFrame = 1, kNothing = 2 };

struct DispatchState {
  std::span<const DirectiveRow> directives;  // the DirectiveTable, set at start-up
  uint16_t afterAction = kShowFrame;
  uint16_t dispatchResult = 0;
  int argCursor = 0;               // read position in CommandLine::text
  uint16_t registerEntryError = 0; // set by the register-entry mode
};

}  // namespace velzor
