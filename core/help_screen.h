#pragma once
// Help on the screen (Shift+F1, a key the PC console never used): the directives with their
// arguments and a line of what each does, from the DirectiveTable's help column, then the keys,
// over rows 2-23. PgUp and PgDn page it; any other key puts the rows back as they were.
// Nothing goes to the machine, and the status rows stay.
#include <string>
#include <vector>

namespace velzor {

struct Console;

// The help's lines (UTF-8), the directives in alphabetical order, then the keys.
std::vector<std::string> helpLines(const Console& console);
// Shows the help and takes keys until one that is no PgUp or PgDn.
void showHelp(Console& console);

}  // namespace velzor
