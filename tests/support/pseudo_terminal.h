#pragma once
// A pseudo-terminal for tests of the terminal frontend: a child runs on its slave side as on an
// operator's terminal (its controlling terminal, standard input, output and error), the test
// types on the master side and reads what the child draws. The test keeps the slave open so it
// can read the terminal's modes after the child has ended. The serial terminal's tests open the
// slave as a serial device instead and take what the console sent there. The test is its
// children's subreaper: what they leave running (a host command's job in the background, in a
// session of its own) comes back to it rather than to init, so it can be found and ended.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace velzor::test {

// A process as /proc/PID/stat shows it.
struct ProcessEntry {
  pid_t process = 0;
  char state = 0;
  pid_t parent = 0;
  pid_t session = 0;
};

// Every process that still runs (zombies waiting to be reaped aside).
inline std::vector<ProcessEntry> runningProcesses() {
  std::vector<ProcessEntry> running;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return running;
  for (dirent* entry = readdir(proc); entry != nullptr; entry = readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(") ") == std::string::npos) continue;
    std::istringstream fields(line.substr(line.rfind(") ") + 2));
    ProcessEntry e{static_cast<pid_t>(std::atoi(entry->d_name))};
    pid_t group = 0;
    fields >> e.state >> e.parent >> group >> e.session;
    if (e.state != 'Z') running.push_back(e);
  }
  closedir(proc);
  return running;
}

// The processes of a session that still run.
inline std::vector<pid_t> runningInSession(pid_t session) {
  std::vector<pid_t> running;
  for (const ProcessEntry& e : runningProcesses()) {
    if (e.session == session) running.push_back(e.process);
  }
  return running;
}

// The running processes that descend from ancestor, whatever session they are in.
inline std::vector<pid_t> runningDescendants(pid_t ancestor) {
  const std::vector<ProcessEntry> running = runningProcesses();
  std::map<pid_t, pid_t> parents;
  for (const ProcessEntry& e : running) parents[e.process] = e.parent;
  std::vector<pid_t> descendants;
  for (const ProcessEntry& e : running) {
    for (pid_t p = e.parent; p > 0;) {
      if (p == ancestor) {
        descendants.push_back(e.process);
        break;
      }
      const auto up = parents.find(p);
      if (up == parents.end() || up->second == p) break;
      p = up->second;
    }
  }
  return descendants;
}

// The children of this test started by a PseudoTerminal and not yet reaped.
inline std::set<pid_t>& pseudoTerminalChildren() {
  static std::set<pid_t> children;
  return children;
}

// What the pseudo-terminals' children left running that came back to this test, their subreaper.
inline std::vector<pid_t> orphansOfThisTest() {
  std::vector<pid_t> orphans;
  for (const ProcessEntry& e : runningProcesses()) {
    if (e.parent == getpid() && !pseudoTerminalChildren().contains(e.process)) orphans.push_back(e.process);
  }
  return orphans;
}

// The name of the program a process runs (at most its first 15 characters), as /proc gives it.
inline std::string programOf(pid_t process) {
  std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

class PseudoTerminal {
 public:
  PseudoTerminal(int columns = 82, int rows = 27) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slaveName_ = ptsname(master_);
    slave_ = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    if (slave_ >= 0) ioctl(slave_, TIOCSWINSZ, &size);
  }
  // Ends the child and whatever it left running, in its session or elsewhere.
  ~PseudoTerminal() {
    if (session_ > 0) {
      for (pid_t process : runningInSession(session_)) kill(process, SIGKILL);
    }
    if (child_ > 0) {
      for (pid_t process : runningDescendants(child_)) kill(process, SIGKILL);
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
      pseudoTerminalChildren().erase(child_);
    }
    for (pid_t orphan : orphansOfThisTest()) {
      kill(orphan, SIGKILL);
      waitpid(orphan, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ready() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  // The slave side's path, for a program that opens it as a device (a serial port).
  const std::string& slavePath() const { return slaveName_; }
  pid_t child() const { return child_; }
  pid_t session() const { return session_; }
  const std::string& output() const { return output_; }

  // Forks; the child runs body on the slave side, in a session of its own, and then ends.
  void start(const std::function<void()>& body) {
    child_ = fork();
    session_ = child_;
    if (child_ > 0) pseudoTerminalChildren().insert(child_);
    if (child_ != 0) return;
    setsid();
    const int terminal = ::open(slaveName_.c_str(), O_RDWR);  // becomes the controlling terminal
    for (int fd = 0; fd <= 2; ++fd) dup2(terminal, fd);
    body();
    _exit(127);
  }

  // A variable of the program's environment, set when run starts it.
  void setEnvironment(const std::string& name, const std::string& value) { environment_.emplace_back(name, value); }
  // The user's own files of a program run here (settings, recalled lines) are under this
  // directory, not the user's, unless setEnvironment names others.
  const std::filesystem::path& userFiles() const { return userFiles_.path; }

  // Runs a program on the slave side with a terminal type; no core files are left behind.
  void run(const std::string& term, const std::vector<std::string>& arguments) {
    start([&] {
      setenv("TERM", term.c_str(), 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("XDG_CONFIG_HOME", (userFiles_.path / "config").c_str(), 1);
      setenv("XDG_STATE_HOME", (userFiles_.path / "state").c_str(), 1);
      for (const auto& [name, value] : environment_) setenv(name.c_str(), value.c_str(), 1);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      std::vector<char*> argv;
      for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
    });
  }

  // The terminal's size changes, as when its window is dragged: the child gets SIGWINCH.
  void resize(int columns, int rows) {
    const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    ioctl(slave_, TIOCSWINSZ, &size);
  }

  void type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads what the child has drawn, waiting up to milliseconds for the first bytes.
  void drain(int milliseconds) {
    pollfd readable{master_, POLLIN, 0};
    for (int wait = milliseconds; poll(&readable, 1, wait) > 0; wait = 0) {
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // What has arrived since the last take, read until nothing more comes for quietMilliseconds
  // (the kernel hands a pseudo-terminal's bytes over a little after they were written).
  std::string take(int quietMilliseconds = 50) {
    pollfd readable{master_, POLLIN, 0};
    while (poll(&readable, 1, quietMilliseconds) > 0 && (readable.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    std::string arrived = output_.substr(taken_);
    taken_ = output_.size();
    return arrived;
  }

  // Whether text appears in what the child draws from now on within the deadline.
  bool awaitOutput(std::string_view text, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    const std::size_t from = mark_;
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= end) return false;
      drain(20);
    }
    mark_ = output_.find(text, from) + text.size();
    return true;
  }

  // Whether a process that the child started runs program within the deadline; what the child
  // draws meanwhile is read.
  bool awaitProgram(std::string_view program, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      for (pid_t process : runningDescendants(child_)) {
        if (programOf(process) == program) return true;
      }
      if (std::chrono::steady_clock::now() >= end) return false;
      drain(20);
    }
  }

  // What the children left running once something has come back to this test within the
  // deadline (a shell that has printed its last line may not have ended yet), else nothing.
  std::vector<pid_t> awaitOrphans(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      std::vector<pid_t> orphans = orphansOfThisTest();
      if (!orphans.empty() || std::chrono::steady_clock::now() >= end) return orphans;
      drain(20);
    }
  }

  // The child's wait status once it has ended within the deadline, else -1 (it is left running).
  int awaitExit(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        pseudoTerminalChildren().erase(child_);
        child_ = 0;
        drain(0);
        return status;
      }
      if (std::chrono::steady_clock::now() >= end) return -1;
      drain(20);
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
  pid_t child_ = 0;
  pid_t session_ = 0;  // the child's, numbered by it
  std::string output_;
  std::size_t mark_ = 0;
  std::size_t taken_ = 0;  // of output_, by take
  TemporaryDirectory userFiles_{"velzor-user"};
  std::vector<std::pair<std::string, std::string>> environment_;
};

}  // namespace velzor::test
