/*
 * Answers a command line with one fixed message, its cursor sequence joined at compile time, and
 * returns true, leaving the error string untouched.
 */
#include "platform/refusing_command_processor.h"

#include "platform/console_stream.h"
#include "platform/cp866_text.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

constexpr auto kRefused = textAt(Place::kMessage, "Команды DOS запрещены (--no-host-commands)");

}  // namespace

bool RefusingCommandProcessor::run(std::string_view, ConsoleStream& output, std::string&) {
  output.write(kRefused.view());
  return true;
}

}  // namespace velzor
