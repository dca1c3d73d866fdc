#include "core/machine_run.h"

#include "core/monitor_state.h"
#include "core/run_clock.h"
#include "link/latches.h"

namespace velzor {

void resetMachine(PortIo& port, MonitorState& monitor, int row) {
  const ResetDirectiveRow& r = kResetDirectives[row];
  writeCommand(port, r.command);
  if (r.endsOs) monitor.osRunning = false;
  if (r.endsSignalWatch) monitor.osSignalWatch = false;
}

void startMachine(PortIo& port, RunClock& runClock, MonitorState& monitor) {
  sendStartCommand(port);
  runClock.restartRequest = true;
  runClock.stopReportArmed = true;
  if (monitor.osRunning) monitor.osSignalWatch = true;
}

void releaseStop(PortIo& port, ControlShadow& latches, RunClock& runClock, MonitorState& monitor) {
  clearLatchBit(port, latches, imap::kOperatorStop);
  startMachine(port, runClock, monitor);
}

}  // namespace velzor
