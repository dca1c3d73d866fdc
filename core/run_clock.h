#pragma once
// The elapsed-run-time clock at row 25, column 69 and the rest of the main loop's state.
#include <cstdint>

namespace velzor {

struct RunClock {
  int32_t baseSeconds = 0;
  uint16_t baseTenths = 0;
  uint16_t lastShownTenths = 120;
  bool restartRequest = true;
  bool stopReportArmed = true;
};

struct MainLoopState {
  uint16_t emptyLineCount = 0;
  uint16_t lastPollResult = 0;  // 1 halted, 0 running
};

}  // namespace velzor
