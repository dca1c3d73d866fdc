#pragma once
// The directive dispatcher: finds the directive that begins the CommandLine, runs it, reports
// its result and performs the after-action.
#include <cstdint>
#include <string_view>

namespace velzor {

class CommandProcessor;
class ConsoleStream;
struct Console;

// Takes the whole Console: the handlers it runs do (DirectiveHandler).
void dispatchDirective(Console& console);
// "Такой директивы нету еще!..." on row 25.
void reportNoDirective(ConsoleStream& stream);
// A line typed after a leading blank goes to the command processor (COMSPEC).
void runDosCommand(CommandProcessor& commands, ConsoleStream& stream, std::string_view line);

}  // namespace velzor
