#pragma once
// The directive dispatcher: finds the directive that begins the CommandLine, runs it, reports
// its result and performs the after-action.
#include <cstdint>
#include <string_view>

namespace velzor {

struct Console;

void dispatchDirective(Console& console);
// "Такой директивы нету еще!..." on row 25.
void reportNoDirective(Console& console);
// A line typed after a leading blank goes to the command processor (COMSPEC).
void runDosCommand(Console& console, std::string_view line);

}  // namespace velzor
