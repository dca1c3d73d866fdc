#pragma once
// The directive dispatcher: finds the directive that begins the CommandLine, runs it, reports
// its result and performs the after-action.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/directive_table.h"

namespace velzor {

struct Console;

// The rows are the DirectiveTable unless the caller names others.
void dispatchDirective(Console& console, std::span<const DirectiveRow> table = directiveTable());
// "Такой директивы нету еще!..." on row 25.
void reportNoDirective(Console& console);
// A line typed after a leading blank goes to the command processor (COMSPEC).
void runDosCommand(Console& console, std::string_view line);

}  // namespace velzor
