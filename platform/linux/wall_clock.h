#pragma once
// The host's clock behind Clock in interactive use.
#include <cstdint>
#include <string>

#include "platform/clocks.h"

namespace velzor {

// Seconds count from an arbitrary fixed moment (the host's monotonic clock, which setting the
// date does not move); ticks count from local midnight, as the BIOS's do.
class WallClock : public Clock {
 public:
  DosTime now() override;
  uint32_t biosTicks() override;
  // The local date and time, as a log shows it: 2025-01-05 14:02:11.52.
  static std::string stamp();
  uint32_t millisecondsToNextTenth() override;
};

}  // namespace velzor
