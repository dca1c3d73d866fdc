// The clocks: DOS time and BIOS ticks from milliseconds, the virtual clock of script mode and
// the host clock's agreement with itself.
#include <gtest/gtest.h>

#include "platform/clocks.h"
#include "platform/linux/wall_clock.h"

namespace velzor {
namespace {

struct TimeCase {
  uint64_t milliseconds;
  int32_t seconds;
  int hundredths;
  uint32_t ticks;
};

TEST(Clocks, VirtualClockGivesDosTimeAndTicks) {
  const TimeCase cases[] = {
      {0, 0, 0, 0},
      {9, 0, 0, 0},
      {10, 0, 1, 0},
      {54, 0, 5, 0},
      {55, 0, 5, 1},  // one tick is 54.9 ms
      {999, 0, 99, 18},
      {65'300, 65, 30, 1188},
      {3'600'000, 3600, 0, 65543},
      {86'400'000, 86400, 0, 0},  // the tick count starts again at midnight
  };
  for (const auto& c : cases) {
    VirtualClock clock;
    clock.advance(c.milliseconds);
    EXPECT_EQ(clock.now().seconds, c.seconds) << c.milliseconds;
    EXPECT_EQ(clock.now().hundredths, c.hundredths) << c.milliseconds;
    EXPECT_EQ(clock.biosTicks(), c.ticks) << c.milliseconds;
  }
}

TEST(Clocks, TicksGiveSecondsTheConsolesWay) {
  // The console turns ticks into seconds as ticks x 10 / 182.
  for (uint64_t seconds : {1u, 10u, 59u, 600u, 3599u}) {
    VirtualClock clock;
    clock.advance(seconds * 1000);
    EXPECT_NEAR(clock.biosTicks() * 10 / 182, seconds, 1 + seconds / 1000) << seconds;
  }
}

TEST(Clocks, WallClockMovesForwardInHundredths) {
  WallClock clock;
  const DosTime first = clock.now();
  DosTime later = first;
  while (later.seconds == first.seconds && later.hundredths == first.hundredths) later = clock.now();
  EXPECT_GE(later.seconds * 100 + later.hundredths, first.seconds * 100 + first.hundredths);
  EXPECT_GE(later.hundredths, 0);
  EXPECT_LT(later.hundredths, 100);
  EXPECT_LT(clock.biosTicks(), kBiosTicksPerDay);
}

}  // namespace
}  // namespace velzor
