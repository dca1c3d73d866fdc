#include "core/machine_run.h"

#include "core/console.h"
#include "link/latches.h"

namespace velzor {

void resetMachine(Console& console, int row) {
  const ResetDirectiveRow& r = kResetDirectives[row];
  writeCommand(console.pc.port, r.command);
  if (r.endsOs) console.monitor.osRunning = false;
  if (r.endsSignalWatch) console.monitor.osSignalWatch = false;
}

void startMachine(Console& console) {
  sendStartCommand(console.pc.port);
  console.runClock.restartRequest = true;
  console.runClock.stopReportArmed = true;
  if (console.monitor.osRunning) console.monitor.osSignalWatch = true;
}

void releaseStop(Console& console) {
  clearLatchBit(console.pc.port, console.latches, imap::kOperatorStop);
  startMachine(console);
}

}  // namespace velzor
