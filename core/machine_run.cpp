#include "core/machine_run.h"

#include "core/console.h"
#include "link/latches.h"
#include "link/link.h"

namespace velzor {

namespace {

constexpr uint8_t kStartRegister = 0xE9;
constexpr int kStopLatch = 1;
constexpr uint8_t kStopBit = 0x01;

}  // namespace

void resetMachine(Console& console, int row) {
  const ResetDirectiveRow& r = kResetDirectives[row];
  linkWriteRegister(console.pc.port, r.value, kStartRegister);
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
  clearLatchBits(console.pc.port, console.latches, kStopLatch, kStopBit);
  startMachine(console);
}

}  // namespace velzor
