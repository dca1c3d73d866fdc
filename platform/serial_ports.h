#pragma once
// The PC's serial ports 0-2 as the BIOS serial service (INT 14h) offers them: set a port's line,
// ask its status without waiting, send one byte. The console only ever sends.
#include <cstdint>

namespace velzor {

inline constexpr int kSerialPortCount = 3;

enum class Parity : uint8_t { None, Odd, Even };

struct LineSettings {
  int baud = 9600;
  int dataBits = 8;
  Parity parity = Parity::None;
  int stopBits = 2;

  friend constexpr bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Bit 15 of the BIOS status word: the port is absent, not ready, or did not take a byte in time.
enum class SerialStatus : uint8_t { Ready, TimedOut };

class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  // INT 14h function 0. A port that cannot be set up reports TimedOut from then on.
  virtual void initialise(int port, const LineSettings& line) = 0;
  // INT 14h function 3: never waits.
  virtual SerialStatus status(int port) = 0;
  // INT 14h function 1: waits at most a short time for the port to take the byte, else drops it
  // and the port reports TimedOut until it can take bytes again.
  virtual void send(int port, uint8_t byte) = 0;
};

}  // namespace velzor
