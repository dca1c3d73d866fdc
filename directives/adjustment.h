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
#include "directives/adjustment_values.h"
#include "platform/platform.h"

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

// ask puts its questions and its banner on the stream, reads the answers into the values and
// may make a first operation over the port; operate is the link operation of one repetition.
struct AdjustmentProcedure {
  std::string_view name;  // the operation word, code page 866
  void (*ask)(FormattedInput& input, ConsoleStream& stream, PortIo& port, AdjustmentValues& values,
              const std::string& word);
  void (*operate)(PortIo& port, const AdjustmentValues& values);
};

// СБРОС, ЧТ, ЗП, ЗПП and ЗПАК.
std::span<const AdjustmentProcedure> adjustmentProcedures();

// НАЛ: the dialogue, then the loop until a key waits. The platform gives the console stream,
// the formatted input, the port, the clock and the keyboard; of the console's records it
// uses only the values.
AdjustmentEnd runAdjustment(Platform& pc, AdjustmentValues& values);
DirectiveResult adjustmentDirective(DirectiveConsole& console, int);

// One turn of the loop: the operation once over the port, then the pause (clock, keyboard).
void repeatOnce(Platform& pc, const AdjustmentValues& values, const AdjustmentProcedure& procedure);

}  // namespace velzor
