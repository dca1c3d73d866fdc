#pragma once
// НАЛ, the adjustment procedures: one elementary link operation, asked for in a dialogue on
// the console, then repeated without end so that a technician can watch its signals with
// instruments, until a key is pressed; that key is left for the line editor.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/dispatch_state.h"

namespace velzor {

struct DirectiveConsole;

// How НАЛ ended. Either way the dispatcher shows no message and no frame, so the procedure's
// text stays on the screen.
enum class AdjustmentEnd : uint8_t {
  NoSuchProcedure,  // the operation word is none of the five
  Stopped,          // a key has stopped the loop
};

// The operation word is kept up to this many characters; a longer one names no procedure.
inline constexpr std::size_t kOperationWordCharacters = 5;

// One pause unit is a hundredth of a second, the step of the DOS clock. After each repetition
// the loop pauses ЗАДЕРЖКА / 2 units (none when that is 0 or less); a key cuts the pause short.
inline constexpr int kPauseUnitHundredths = 1;

struct AdjustmentProcedure {
  std::string_view name;                                   // the operation word, code page 866
  void (*ask)(DirectiveConsole& console, const std::string& word);  // its questions and its banner
  void (*operate)(DirectiveConsole& console);                       // the link operation of one repetition
};

// СБРОС, ЧТ, ЗП, ЗПП and ЗПАК.
std::span<const AdjustmentProcedure> adjustmentProcedures();

// НАЛ: the dialogue, then the loop until a key waits.
AdjustmentEnd runAdjustment(DirectiveConsole& console);
DirectiveResult adjustmentDirective(DirectiveConsole& console, int);

// One turn of the loop: the operation once, then the pause.
void repeatOnce(DirectiveConsole& console, const AdjustmentProcedure& procedure);

}  // namespace velzor
