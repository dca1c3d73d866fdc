#pragma once
// The stop report: the reasons for a halt on the bottom row, written when the machine stops.
namespace velzor {

struct Console;

void reportStop(Console& console);

}  // namespace velzor
