#include "platform/linux/shell_command_processor.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/console_stream.h"
#include "platform/cp866.h"

extern char** environ;

namespace velzor {

namespace {

// How often the relay looks whether the command has ended while its output stays open.
constexpr int kEndCheckMilliseconds = 50;
// All that an ended command can have left unread in its pipe (Linux's default pipe size).
constexpr std::size_t kPipeCapacityBytes = 65536;
// How long a command that is to end at once may take over it before it is killed.
constexpr int kEndGraceMilliseconds = 300;
constexpr int kEndPollMilliseconds = 10;
// What DOS wrote when Ctrl+C interrupted a program.
constexpr std::string_view kInterruptEcho = "^C\n";

// The line in the host's UTF-8. Control characters stay what they are (a tab separates
// words); they are no glyphs here.
std::string hostLine(std::string_view cp866Line) {
  std::string line;
  for (char c : cp866Line) {
    if (static_cast<unsigned char>(c) < 0x80) {
      line += c;
    } else {
      line += cellGlyphUtf8(static_cast<uint8_t>(c));
    }
  }
  return line;
}

// How many leading bytes of text end on a whole UTF-8 character; the rest waits for more.
std::size_t completeUtf8Length(std::string_view text) {
  std::size_t start = text.size();
  for (int back = 1; back <= 3 && back <= static_cast<int>(text.size()); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) start = text.size() - back;
    break;
  }
  return start;
}

void reap(pid_t child) {
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Whether the command has ended, left unreaped so that its process group cannot be reused yet;
// block: wait for it.
bool endedUnreaped(pid_t child, bool block = false) {
  siginfo_t info{};
  for (;;) {
    const int result = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    if (result < 0 && errno == EINTR) continue;
    return result < 0 || info.si_pid == child;
  }
}

// Whether a process of the group still runs (an ended one waiting to be reaped does not), as
// /proc lists the processes' groups: "PID (NAME) STATE PARENT GROUP ...".
bool groupRuns(pid_t group) {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return false;
  bool runs = false;
  for (const dirent* entry = readdir(processes); entry != nullptr && !runs; entry = readdir(processes)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t nameEnd = line.rfind(") ");
    char state = 0;
    long parent = 0;
    long processGroup = 0;
    runs = nameEnd != std::string::npos &&
           std::sscanf(line.c_str() + nameEnd + 2, "%c %ld %ld", &state, &parent, &processGroup) == 3 &&
           processGroup == group && state != 'Z';
  }
  closedir(processes);
  return runs;
}

// The process group of the command running in a group of its own, 0 while none runs.
volatile std::sig_atomic_t runningGroup = 0;

// Signals the command's whole process group, and wakes what of it is stopped so it can act.
void signalCommand(pid_t child, int signal) {
  kill(-child, signal);
  kill(-child, SIGCONT);
}

// Asks the command's whole group to end, kills what is left of it after the grace, and reaps
// the command.
void endCommand(pid_t child) {
  signalCommand(child, SIGTERM);
  for (int waited = 0; waited < kEndGraceMilliseconds && groupRuns(child); waited += kEndPollMilliseconds) {
    poll(nullptr, 0, kEndPollMilliseconds);
  }
  kill(-child, SIGKILL);
  reap(child);
}

// The signals that interrupt and end a command act on it even when the console was started
// with them ignored (as a shell starts a job in the background, or script mode ignores SIGPIPE).
// The command gets a session of its own, and so a process group numbered by its process that
// they are sent to, and no controlling terminal.
void setStartAttributes(posix_spawnattr_t& attributes) {
  posix_spawnattr_init(&attributes);
  sigset_t defaultSignals;
  sigemptyset(&defaultSignals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaultSignals, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID));
}

// What the screen and the log show of a command that ran past the time allowed.
std::string limitReport(std::chrono::milliseconds limit) {
  char seconds[32];
  const auto end = std::to_chars(seconds, seconds + sizeof seconds, std::chrono::duration<double>(limit).count()).ptr;
  return "Команда остановлена: идёт дольше " + std::string(seconds, end) + " с (--host-timeout)";
}

}  // namespace

void ShellCommandProcessor::presentOutput() const {
  if (present_) present_();
}

CommandInterrupt ShellCommandProcessor::askedInterrupt() const {
  return askInterrupt_ ? askInterrupt_() : CommandInterrupt::None;
}

void ShellCommandProcessor::echoInterrupt(ConsoleStream& output) const {
  output.writeMessage(kInterruptEcho);
  presentOutput();
}

// Acts on what the operator or the host asks of the running command; true when it has been
// ended at once (and reaped).
bool ShellCommandProcessor::actOnInterrupt(pid_t child, int& interrupts, ConsoleStream& output) const {
  const CommandInterrupt asked = askedInterrupt();
  if (asked == CommandInterrupt::End) {
    endCommand(child);
    return true;
  }
  if (asked == CommandInterrupt::Interrupt) {
    signalCommand(child, interrupts++ == 0 ? SIGINT : SIGKILL);
    echoInterrupt(output);
  }
  return false;
}

// Ends the command once it has run for longer than allowed, with the report; whether it did.
bool ShellCommandProcessor::stoppedByLimit(pid_t child, std::chrono::steady_clock::time_point started,
                                           ConsoleStream& output) const {
  if (!limit_ || std::chrono::steady_clock::now() - started < *limit_) return false;
  endCommand(child);
  output.write("\n");
  output.writeMessage(cp866FromHostText(limitReport(*limit_)) + "\n");
  presentOutput();
  return true;
}

// Whether the command is interrupted or ended before it has started (a Ctrl+C typed with its
// Enter): then it is not started, so that nothing of it runs, and a shell that is starting
// cannot keep the SIGINT from the program it starts.
bool ShellCommandProcessor::stoppedBeforeStart(ConsoleStream& output) const {
  const CommandInterrupt asked = askedInterrupt();
  if (asked == CommandInterrupt::Interrupt) echoInterrupt(output);
  return asked != CommandInterrupt::None;
}

// Copies the command's output to the console as it comes, until the output closes or the
// command has ended and what it left in the pipe is read: a job it left running may hold the
// pipe open, and may go on writing.
void ShellCommandProcessor::relayOutput(int fd, pid_t child, ConsoleStream& output) {
  const auto started = std::chrono::steady_clock::now();
  std::string pending;
  char buffer[4096];
  bool commandEnded = false;
  int interrupts = 0;
  std::size_t readAfterEnd = 0;
  for (;;) {
    if (!commandEnded) commandEnded = endedUnreaped(child);
    if (!commandEnded && (actOnInterrupt(child, interrupts, output) || stoppedByLimit(child, started, output))) {
      return;
    }
    if (commandEnded && readAfterEnd >= kPipeCapacityBytes) break;
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, commandEnded ? 0 : kEndCheckMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && commandEnded) break;
    if (ready == 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (commandEnded) readAfterEnd += static_cast<std::size_t>(n);
    pending.append(buffer, static_cast<std::size_t>(n));
    const std::size_t complete = completeUtf8Length(pending);
    output.write(cp866FromHostText(std::string_view(pending).substr(0, complete)));
    pending.erase(0, complete);
    presentOutput();
  }
  output.write(cp866FromHostText(pending));
  if (!commandEnded) endedUnreaped(child, true);
  settleEnded(child);
}

// An ended command is reaped unless something of its group runs on; that group's leader stays
// unreaped, so the number the console will end the group by is still its own.
void ShellCommandProcessor::settleEnded(pid_t child) {
  if (groupRuns(child)) {
    leftRunning_.push_back(child);
  } else {
    reap(child);
  }
}

void ShellCommandProcessor::forgetEmptyGroups() {
  std::erase_if(leftRunning_, [](pid_t leader) {
    if (groupRuns(leader)) return false;
    reap(leader);
    return true;
  });
}

ShellCommandProcessor::~ShellCommandProcessor() {
  for (pid_t leader : leftRunning_) endCommand(leader);
}

bool ShellCommandProcessor::run(std::string_view cp866Line, ConsoleStream& output, std::string& error) {
  const char* comspec = std::getenv("COMSPEC");
  const std::string shell = comspec != nullptr && *comspec != '\0' ? comspec : "/bin/sh";
  const std::string line = hostLine(cp866Line);
  if (stoppedBeforeStart(output)) return true;
  forgetEmptyGroups();

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) < 0) {
    error = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  char* arguments[] = {const_cast<char*>(shell.c_str()), const_cast<char*>("-c"), const_cast<char*>(line.c_str()),
                       nullptr};
  posix_spawnattr_t attributes;
  setStartAttributes(attributes);
  pid_t child = 0;
  const int spawnError = posix_spawnp(&child, shell.c_str(), &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawnError != 0) {
    ::close(pipeEnds[0]);
    error = std::strerror(spawnError);
    return false;
  }
  runningGroup = child;
  relayOutput(pipeEnds[0], child, output);
  runningGroup = 0;
  ::close(pipeEnds[0]);
  if (ended_) ended_();
  return true;
}

void killRunningCommand() {
  if (runningGroup > 0) kill(-runningGroup, SIGKILL);
}

}  // namespace velzor
