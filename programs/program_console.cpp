/*
 * Hands the core its callbacks into the layers above it, and turns the Console each callback
 * receives back into the ProgramConsole that register entry works on.
 */
#include "programs/program_console.h"

#include "programs/directive_table.h"

namespace velzor {

namespace {

void registerEntryLine(Console& console) { handleEntryLine(programConsole(console)); }
void redrawEntry(Console& console) { redrawOpenEntry(programConsole(console)); }

}  // namespace

ProgramConsole::ProgramConsole(const Platform& services)
    : DirectiveConsole(services, UpperLayers{directiveTable(), registerEntryLine, redrawEntry}) {}

ProgramConsole& programConsole(Console& console) { return static_cast<ProgramConsole&>(console); }

}  // namespace velzor
