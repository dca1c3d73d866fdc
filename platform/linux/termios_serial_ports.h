#pragma once
// The serial ports on Linux: one termios device per port (--serial, /dev/ttyS0-2 unless told),
// opened when the console first sets the port's line and kept open, never waited on for longer
// than kSendTimeoutMilliseconds per byte. A device that cannot be opened as a terminal with the
// line asked for reports TimedOut, as an absent port does on the PC.
#include <termios.h>

#include <array>
#include <string>

#include "platform/serial_ports.h"

namespace velzor {

// How long one byte may wait for room; at 9600 baud a byte leaves the line in about 1 ms.
inline constexpr int kSendTimeoutMilliseconds = 50;
// How long the end of the program waits for bytes still queued on a line.
inline constexpr int kCloseDrainMilliseconds = 1000;

class TermiosSerialPorts final : public SerialPorts {
 public:
  explicit TermiosSerialPorts(std::array<std::string, kSerialPortCount> devices);
  // Each device gets back the line it had when it was opened.
  ~TermiosSerialPorts() override;
  // Gives every device its line back and closes it now: before the console's own terminal is
  // given back, which may be one of them.
  void closeAll();
  TermiosSerialPorts(const TermiosSerialPorts&) = delete;
  TermiosSerialPorts& operator=(const TermiosSerialPorts&) = delete;

  void initialise(int port, const LineSettings& line) override;
  SerialStatus status(int port) override;
  void send(int port, uint8_t byte) override;

 private:
  struct Device {
    std::string path;
    int fd = -1;
    termios found{};        // the line as it was opened
    bool timedOut = false;  // the last byte found no room in time
  };
  Device* device(int port);
  void close(Device& device);

  std::array<Device, kSerialPortCount> devices_;
};

}  // namespace velzor
