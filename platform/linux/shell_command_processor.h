#pragma once
// The DOS command processor on Linux: $COMSPEC if set, else /bin/sh, given "-c" and the line
// as the operator typed it (the console keeps its case for this).
// The command reads nothing (its input is /dev/null, the console keeps the keyboard) and what
// it writes to standard output and standard error comes onto the console screen. Where the
// frontend watches for interrupts, it runs in a process group of its own, so that an interrupt
// reaches all of it and nothing else.
#include <sys/types.h>

#include <functional>

#include "platform/command_processor.h"

namespace velzor {

// What the operator or the host asks of a command while it runs.
enum class CommandInterrupt {
  None,
  Interrupt,  // Ctrl+C or Ctrl+Break: "^C", SIGINT; a second one kills the command
  End,        // the console is ending: the command ends at once (SIGTERM, then SIGKILL)
};

// Kills the process group of the command that runs in a group of its own, if one runs: what a
// crash of the console does before it ends, so that nothing it ran outlives it. Only
// async-signal-safe calls, for a signal handler.
void killRunningCommand();

class ShellCommandProcessor : public CommandProcessor {
 public:
  bool run(std::string_view cp866Line, ConsoleStream& output, std::string& error) override;
  // Called after each piece of output has reached the console stream, so a frontend can show
  // a long command's output as it comes, as the PC's screen did.
  void onOutput(std::function<void()> present) { present_ = std::move(present); }
  // Asked before a command starts (it is not started when either is asked) and while it runs,
  // after each piece of output and at least every 50 ms. Interrupt and End are sent to the
  // command's own process group.
  void onInterrupt(std::function<CommandInterrupt()> ask) { askInterrupt_ = std::move(ask); }

 private:
  void relayOutput(int fd, pid_t child, ConsoleStream& output) const;
  CommandInterrupt askedInterrupt() const;
  void echoInterrupt(ConsoleStream& output) const;
  bool actOnInterrupt(pid_t child, int& interrupts, ConsoleStream& output) const;
  bool stoppedBeforeStart(ConsoleStream& output) const;
  void presentOutput() const;

  std::function<void()> present_;
  std::function<CommandInterrupt()> askInterrupt_;
};

}  // namespace velzor
