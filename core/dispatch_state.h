#pragma once
// What the directive dispatcher shares with the handlers and the register-entry mode.
#include <cstdint>

namespace velzor {

enum AfterAction : uint16_t { kConfirm = 0, kShowFrame = 1, kNothing = 2 };

// dispatchResult of a line with a register-entry error that names no directive.
inline constexpr uint16_t kNotADirective = 10;

struct DispatchState {
  uint16_t afterAction = kShowFrame;
  uint16_t dispatchResult = 0;
  int argCursor = 0;               // read position in CommandLine::text
  uint16_t registerEntryError = 0; // set by the register-entry mode
};

}  // namespace velzor
