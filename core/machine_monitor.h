#pragma once
// The machine state monitor: is the machine running or halted, the OS boot stages, the
// greeting and the two halt classifiers.
#include <cstdint>

namespace velzor {

struct Console;

// True when the machine is halted. A halt without the halt bit is believed only when the
// registers stand still.
bool pollMachine(Console& console);
// True when the halt was a planned boot stop and the machine runs again.
bool stepBoot(Console& console);
// True for a СТОП halt.
bool isStopHalt(Console& console);
// True for the normal end of a test program.
bool isTestEndHalt(Console& console);
// A register read through the console's link, plain or under a selector.
uint8_t readPlain(Console& console, uint8_t reg);
uint8_t readSelected(Console& console, uint8_t reg, uint8_t selector);

}  // namespace velzor
