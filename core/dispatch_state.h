#pragma once
// What the directive dispatcher shares with the handlers and the register-entry mode.
#include <cstdint>

namespace velzor {

// What a handler reports; the dispatcher turns it into a message on row 25.
enum class DirectiveResult : uint8_t {
  Done,
  FirstOutOfRange,   // "Невеpный диапазон в 1-ом паp-pе"
  SecondOutOfRange,  // "Невеpный диапазон во 2-ом паp-pе"
  SecondBelowFirst,  // "Паpаметp 2 < паpаметp 1"
  ParameterError,    // "Ошибка паpаметpа"
  Silent,            // no message and no after-action
};

// What the dispatcher does after a handler that returned Done; a handler may set it.
enum AfterAction : uint8_t { kConfirm = 0, kShowFrame = 1, kNothing = 2 };

// What the register-entry mode reads after it handed the dispatcher a line.
enum DispatchResult : uint8_t { kDispatched = 0, kNoDirective = 10 };

struct DispatchState {
  AfterAction afterAction = kShowFrame;
  DispatchResult dispatchResult = kDispatched;
  int argCursor = 0;               // read position in CommandLine::text
  uint16_t registerEntryError = 0; // set by the register-entry mode
};

}  // namespace velzor
