#pragma once
// The DOS command processor on Linux: $COMSPEC if set, else /bin/sh, given "-c" and the line
// as the operator typed it (the console keeps its case for this).
// The command reads nothing (its input is /dev/null, the console keeps the keyboard) and what
// it writes to standard output and standard error comes onto the console screen.
#include <functional>

#include "platform/command_processor.h"

namespace velzor {

class ShellCommandProcessor : public CommandProcessor {
 public:
  bool run(std::string_view cp866Line, ConsoleStream& output, std::string& error) override;
  // Called after each piece of output has reached the console stream, so a frontend can show
  // a long command's output as it comes, as the PC's screen did.
  void onOutput(std::function<void()> present) { present_ = std::move(present); }

 private:
  std::function<void()> present_;
};

}  // namespace velzor
