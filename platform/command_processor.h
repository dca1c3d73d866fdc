#pragma once
// The DOS command processor (COMSPEC): on Linux $COMSPEC if set, else /bin/sh -c. The command's
// output goes through the console stream, as on the PC.
#include <string>
#include <string_view>

namespace velzor {

class ConsoleStream;

// What the operator or the host asks of a command while it runs.
enum class CommandInterrupt {
  None,
  Interrupt,  // Ctrl+C or Ctrl+Break: "^C", SIGINT; a second one kills the command
  End,        // the console is ending: the command ends at once (SIGTERM, then SIGKILL)
};

class CommandProcessor {
 public:
  virtual ~CommandProcessor() = default;
  // Runs a line (code page 866). Returns false when the command processor could not be
  // started, with the library's error text in error; the command's exit status is not looked at.
  virtual bool run(std::string_view cp866Line, ConsoleStream& output, std::string& error) = 0;
};

}  // namespace velzor
