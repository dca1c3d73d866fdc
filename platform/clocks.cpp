#include "platform/clocks.h"

#include <cstdio>

namespace velzor {

std::string VirtualClock::stamp() const {
  const uint64_t hundredths = milliseconds_ / 10;
  char text[40];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu.%02llu", static_cast<unsigned long long>(hundredths / 360'000),
                static_cast<unsigned long long>(hundredths / 6000 % 60),
                static_cast<unsigned long long>(hundredths / 100 % 60), static_cast<unsigned long long>(hundredths % 100));
  return text;
}

}  // namespace velzor
