#pragma once
// The clocks' common arithmetic and the virtual clock that moves only when script mode moves it,
// so a script's run is the same every time; the host's clock is platform/linux/wall_clock.h.
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace velzor {

// The BIOS counts 0x1800B0 ticks a day (about 18.2 a second).
inline constexpr uint64_t kBiosTicksPerDay = 0x1800B0;
inline constexpr uint64_t kMillisecondsPerDay = 86'400'000;

constexpr uint32_t biosTicksAt(uint64_t millisecondsSinceMidnight) {
  return static_cast<uint32_t>((millisecondsSinceMidnight % kMillisecondsPerDay) * kBiosTicksPerDay / kMillisecondsPerDay);
}
static_assert(biosTicksAt(1000) == 18 && biosTicksAt(kMillisecondsPerDay - 1) == kBiosTicksPerDay - 1);

constexpr DosTime dosTimeAt(uint64_t milliseconds) {
  return {static_cast<int32_t>(milliseconds / 1000), static_cast<int>(milliseconds % 1000 / 10)};
}

constexpr uint32_t millisecondsToNextTenthAt(uint64_t milliseconds) {
  return static_cast<uint32_t>(100 - milliseconds % 100);
}
static_assert(millisecondsToNextTenthAt(12'300) == 100 && millisecondsToNextTenthAt(12'399) == 1);

// Starts at midnight of day 0 and moves only through advance().
class VirtualClock : public Clock {
 public:
  DosTime now() override { return dosTimeAt(milliseconds_); }
  uint32_t biosTicks() override { return biosTicksAt(milliseconds_); }
  uint32_t millisecondsToNextTenth() override { return millisecondsToNextTenthAt(milliseconds_); }
  void advance(uint64_t milliseconds) { milliseconds_ += milliseconds; }
  uint64_t milliseconds() const { return milliseconds_; }
  // The time since the start, as a log shows it: 00:00:01.50 (the hours go on past 99).
  std::string stamp() const;

 private:
  uint64_t milliseconds_ = 0;
};

}  // namespace velzor
