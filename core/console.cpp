#include "core/console.h"

#include "core/machine_monitor.h"
#include "core/main_loop.h"

namespace velzor {

bool Console::pollHalted() {
  mainLoop.lastPollResult = pollMachine(*this, monitor, runClock);
  return mainLoop.lastPollResult;
}

void Console::heldSince(DosTime start) { takeOutHeldTime(runClock, start, pc.clock.now()); }

void Console::frameNumberDrawn() { mainLoop.emptyLineCount = 0; }

}  // namespace velzor
