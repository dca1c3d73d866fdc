#include "platform/linux/wall_clock.h"

#include <cstdio>
#include <ctime>

namespace velzor {

namespace {

uint64_t monotonicMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1'000'000;
}

}  // namespace

DosTime WallClock::now() { return dosTimeAt(monotonicMilliseconds()); }

uint32_t WallClock::millisecondsToNextTenth() { return millisecondsToNextTenthAt(monotonicMilliseconds()); }

uint32_t WallClock::biosTicks() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  tm local{};
  localtime_r(&t.tv_sec, &local);
  const uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec;
  return biosTicksAt(seconds * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1'000'000);
}

std::string WallClock::stamp() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  tm local{};
  localtime_r(&t.tv_sec, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(t.tv_nsec / 10'000'000));
  return text;
}

}  // namespace velzor
