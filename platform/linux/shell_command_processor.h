#pragma once
// The DOS command processor on Linux: $COMSPEC if set, else /bin/sh, given "-c" and the line
// as the operator typed it (the console keeps its case for this).
// The command reads nothing (its input is /dev/null, the console keeps the keyboard) and what
// it writes to standard output and standard error comes onto the console screen. It runs in a
// session of its own: it has no controlling terminal (opening /dev/tty fails at once), and an
// interrupt sent to its process group reaches all of it and nothing else. What it leaves
// running (a job in the background) is ended with the console.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_processor.h"

namespace velzor {

// Kills the process group of the command that runs in a group of its own, if one runs: what a
// crash of the console does before it ends, so that nothing it ran outlives it. Only
// async-signal-safe calls, for a signal handler.
void killRunningCommand();

class ShellCommandProcessor : public CommandProcessor {
 public:
  ShellCommandProcessor() = default;
  // Ends the process groups that the commands left running.
  ~ShellCommandProcessor() override;
  ShellCommandProcessor(const ShellCommandProcessor&) = delete;
  ShellCommandProcessor& operator=(const ShellCommandProcessor&) = delete;

  bool run(std::string_view cp866Line, ConsoleStream& output, std::string& error) override;
  // Called after each piece of output has reached the console stream, so a frontend can show
  // a long command's output as it comes, as the PC's screen did.
  void onOutput(std::function<void()> present) { present_ = std::move(present); }
  // Asked before a command starts (it is not started when either is asked) and while it runs,
  // after each piece of output and at least every 50 ms. Interrupt and End are sent to the
  // command's own process group.
  void onInterrupt(std::function<CommandInterrupt()> ask) { askInterrupt_ = std::move(ask); }
  // Called after every command that was started, however it ended: what the command may have
  // done to the console's terminal is undone there.
  void onEnded(std::function<void()> ended) { ended_ = std::move(ended); }
  // A command still running after limit is ended at once, and reported as a message after its
  // output.
  void limitTime(std::chrono::milliseconds limit) { limit_ = limit; }

 private:
  void relayOutput(int fd, pid_t child, ConsoleStream& output);
  CommandInterrupt askedInterrupt() const;
  void echoInterrupt(ConsoleStream& output) const;
  bool actOnInterrupt(pid_t child, int& interrupts, ConsoleStream& output) const;
  bool stoppedByLimit(pid_t child, std::chrono::steady_clock::time_point started, ConsoleStream& output) const;
  bool stoppedBeforeStart(ConsoleStream& output) const;
  void presentOutput() const;
  void settleEnded(pid_t child);
  void forgetEmptyGroups();

  std::function<void()> present_;
  std::function<CommandInterrupt()> askInterrupt_;
  std::function<void()> ended_;
  std::optional<std::chrono::milliseconds> limit_;  // none: a command runs as long as it runs
  // The leaders, ended and kept unreaped so that their group's number cannot be given to
  // another, of the groups in which something ran on when its command ended.
  std::vector<pid_t> leftRunning_;
};

}  // namespace velzor
