#include "platform/linux/wall_clock.h"

#include <cstdio>
#include <ctime>

namespace velzor {

namespace {

// The host's time of day: the real-time clock's reading and its local calendar time.
struct TimeOfDay {
  timespec real{};
  tm local{};
};

TimeOfDay timeOfDay() {
  TimeOfDay t;
  clock_gettime(CLOCK_REALTIME, &t.real);
  localtime_r(&t.real.tv_sec, &t.local);
  return t;
}

uint64_t monotonicMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1'000'000;
}

}  // namespace

DosTime WallClock::now() { return dosTimeAt(monotonicMilliseconds()); }

uint32_t WallClock::millisecondsToNextTenth() { return millisecondsToNextTenthAt(monotonicMilliseconds()); }

uint32_t WallClock::biosTicks() {
  const TimeOfDay t = timeOfDay();
  const uint64_t seconds = static_cast<uint64_t>(t.local.tm_hour) * 3600 + t.local.tm_min * 60 + t.local.tm_sec;
  return biosTicksAt(seconds * 1000 + static_cast<uint64_t>(t.real.tv_nsec) / 1'000'000);
}

std::string WallClock::stamp() {
  const TimeOfDay t = timeOfDay();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", t.local.tm_year + 1900, t.local.tm_mon + 1,
                t.local.tm_mday, t.local.tm_hour, t.local.tm_min, t.local.tm_sec,
                static_cast<int>(t.real.tv_nsec / 10'000'000));
  return text;
}

}  // namespace velzor
