#pragma once
// The command processor of a console that may not run host commands (--no-host-commands, for
// scripts and recordings received from elsewhere): every line is refused with a message on
// row 25, and nothing is started.
#include "platform/command_processor.h"

namespace velzor {

class RefusingCommandProcessor final : public CommandProcessor {
 public:
  bool run(std::string_view cp866Line, ConsoleStream& output, std::string& error) override;
};

}  // namespace velzor
