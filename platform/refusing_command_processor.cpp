#include "platform/refusing_command_processor.h"

#include "platform/console_stream.h"
#include "platform/cp866_text.h"

namespace velzor {

namespace {

constexpr auto kRefused = cp866Text("\x1b[25;1HКоманды DOS запрещены (--no-host-commands)");

}  // namespace

bool RefusingCommandProcessor::run(std::string_view, ConsoleStream& output, std::string&) {
  output.write(kRefused.view());
  return true;
}

}  // namespace velzor
