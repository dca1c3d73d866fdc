#pragma once
// The machine state monitor: is the machine running or halted, the OS boot stages, the
// greeting and the two halt classifiers.
#include <cstdint>

namespace velzor {

struct Console;

// 1 halted, 0 running. A halt without the halt bit is believed only when the registers stand still.
uint16_t pollMachine(Console& console);
// 0 when the halt was a planned boot stop and the machine runs again, otherwise 1.
uint16_t stepBoot(Console& console);
// 0 for a СТОП halt, else 1.
uint16_t isStopHalt(Console& console);
// 1 for the normal end of a test program, else 0.
uint16_t isTestEndHalt(Console& console);
// The OsTag: "ТОРВИК1" and the two version characters at row 24, column 69.
void drawOsTag(Console& console);
// A register read through the console's link, plain or under a selector.
uint8_t readPlain(Console& console, uint8_t reg);
uint8_t readSelected(Console& console, uint8_t reg, uint8_t selector);

}  // namespace velzor
