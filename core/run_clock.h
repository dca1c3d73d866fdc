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
  bool lastPollResult = false;  // the last poll found the machine halted
  // How long the next keyboard question may wait for a key: nothing after a key, so the machine
  // is looked at first; after a poll, until the clock's next tenth or the next look at a halted
  // machine.
  uint32_t idleMilliseconds = 0;
};

}  // namespace velzor
