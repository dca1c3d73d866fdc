#include "platform/linux/termios_serial_ports.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

namespace velzor {

namespace {

struct Speed {
  int baud;
  speed_t code;
};
// The rates the BIOS serial service can set.
constexpr Speed kSpeeds[] = {{110, B110},   {150, B150},   {300, B300},   {600, B600},
                             {1200, B1200}, {2400, B2400}, {4800, B4800}, {9600, B9600}};
constexpr tcflag_t kCharacterSizes[] = {CS5, CS6, CS7, CS8};  // 5-8 data bits

// Raw: every byte goes out as it is, and modem lines and flow control hold nothing back.
bool setLine(termios& t, const LineSettings& line) {
  const Speed* speed = nullptr;
  for (const Speed& s : kSpeeds) {
    if (s.baud == line.baud) speed = &s;
  }
  if (speed == nullptr || line.dataBits < 5 || line.dataBits > 8 || line.stopBits < 1 || line.stopBits > 2) return false;
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | kCharacterSizes[line.dataBits - 5];
  if (line.parity != Parity::None) t.c_cflag |= PARENB;
  if (line.parity == Parity::Odd) t.c_cflag |= PARODD;
  if (line.stopBits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return cfsetispeed(&t, speed->code) == 0 && cfsetospeed(&t, speed->code) == 0;
}

// Room for a byte within timeoutMilliseconds; a signal does not lengthen the wait.
bool waitForRoom(int fd, int timeoutMilliseconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLOUT, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
    if (ready > 0) return (p.revents & POLLOUT) != 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
    if (ready == 0 || errno != EINTR || left <= 0) return false;
  }
}

// The line has sent everything queued on it, waiting at most timeoutMilliseconds.
bool drained(int fd, int timeoutMilliseconds) {
  constexpr int kStepMilliseconds = 10;
  for (int waited = 0;; waited += kStepMilliseconds) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued == 0) return true;
    if (waited >= timeoutMilliseconds) return false;
    poll(nullptr, 0, kStepMilliseconds);
  }
}

}  // namespace

TermiosSerialPorts::TermiosSerialPorts(std::array<std::string, kSerialPortCount> devices) {
  for (int port = 0; port < kSerialPortCount; ++port) devices_[static_cast<size_t>(port)].path = std::move(devices[static_cast<size_t>(port)]);
}

TermiosSerialPorts::~TermiosSerialPorts() { closeAll(); }

void TermiosSerialPorts::closeAll() {
  for (Device& d : devices_) close(d);
}

TermiosSerialPorts::Device* TermiosSerialPorts::device(int port) {
  return port >= 0 && port < kSerialPortCount ? &devices_[static_cast<size_t>(port)] : nullptr;
}

// Bytes still queued get a moment to go out; what a stalled line has not taken by then is
// dropped, so it cannot hold up the end of the program.
void TermiosSerialPorts::close(Device& d) {
  if (d.fd < 0) return;
  if (!drained(d.fd, kCloseDrainMilliseconds)) tcflush(d.fd, TCOFLUSH);
  tcsetattr(d.fd, TCSANOW, &d.found);
  ::close(d.fd);
  d.fd = -1;
}

void TermiosSerialPorts::initialise(int port, const LineSettings& line) {
  Device* d = device(port);
  if (d == nullptr) return;
  d->timedOut = false;
  if (d->fd < 0) {
    d->fd = ::open(d->path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (d->fd < 0) return;
    if (tcgetattr(d->fd, &d->found) != 0) {
      ::close(d->fd);  // no terminal: nothing to put back
      d->fd = -1;
      return;
    }
  }
  termios t = d->found;
  if (!setLine(t, line) || tcsetattr(d->fd, TCSANOW, &t) != 0) close(*d);
}

SerialStatus TermiosSerialPorts::status(int port) {
  Device* d = device(port);
  if (d == nullptr || d->fd < 0) return SerialStatus::TimedOut;
  if (d->timedOut && !waitForRoom(d->fd, 0)) return SerialStatus::TimedOut;
  d->timedOut = false;
  return SerialStatus::Ready;
}

void TermiosSerialPorts::send(int port, uint8_t byte) {
  Device* d = device(port);
  if (d == nullptr || d->fd < 0) return;
  d->timedOut = !waitForRoom(d->fd, kSendTimeoutMilliseconds) || ::write(d->fd, &byte, 1) != 1;
}

}  // namespace velzor
