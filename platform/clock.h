#pragma once
// DOS date and time and the BIOS tick count: the wall clock in interactive use, a virtual
// clock in script mode.
#include <cstdint>

namespace velzor {

struct DosTime {
  int32_t seconds = 0;  // whole seconds since a fixed epoch
  int hundredths = 0;   // 0-99
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DosTime now() = 0;
  // Ticks of 18.2 Hz since midnight (ticks x 10 / 182 gives seconds).
  virtual uint32_t biosTicks() = 0;
  // Milliseconds (1-100) until the tenths of now() next change: how long a console that shows
  // tenths of a second has nothing to show.
  virtual uint32_t millisecondsToNextTenth() = 0;
};

}  // namespace velzor
