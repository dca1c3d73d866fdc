#pragma once
// Serial ports in memory: the line each port was set to and every byte it took. A port can be
// absent (it always reports a time-out) or time out on chosen status queries only.
#include <array>
#include <optional>
#include <set>
#include <string>

#include "platform/serial_ports.h"

namespace velzor::test {

class MemorySerialPorts : public SerialPorts {
 public:
  void initialise(int port, const LineSettings& line) override { lines.at(static_cast<size_t>(port)) = line; }
  SerialStatus status(int port) override {
    const bool timedOut = !present.at(static_cast<size_t>(port)) || timeOutOnQueries.contains(statusQueries);
    ++statusQueries;
    return timedOut ? SerialStatus::TimedOut : SerialStatus::Ready;
  }
  void send(int port, uint8_t byte) override { sent.at(static_cast<size_t>(port)).push_back(static_cast<char>(byte)); }

  std::array<std::optional<LineSettings>, kSerialPortCount> lines;
  std::array<bool, kSerialPortCount> present{true, true, true};
  std::set<long> timeOutOnQueries;  // status queries, counted from 0, that report a time-out
  long statusQueries = 0;
  std::array<std::string, kSerialPortCount> sent;
};

}  // namespace velzor::test
