#pragma once
// A pseudo-terminal pair for the serial terminal's tests: the console writes to the slave's
// path as to a serial device; the test reads what arrived on the master side.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace velzor::test {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* name = ptsname(master_);
    if (name == nullptr) return;
    slavePath_ = name;
    // Held open, so the master keeps what was sent after the console lets the slave go.
    slave_ = open(name, O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ready() const { return master_ >= 0 && slave_ >= 0; }
  const std::string& slavePath() const { return slavePath_; }
  int slave() const { return slave_; }

  // Everything that has arrived, until nothing more comes for quietMilliseconds (the kernel
  // hands a pseudo-terminal's bytes over a little later than they were written).
  std::string take(int quietMilliseconds = 50) {
    std::string arrived;
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, quietMilliseconds) > 0 && (p.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      arrived.append(buffer, static_cast<size_t>(n));
    }
    return arrived;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace velzor::test
