#include "directives/machine_control.h"

#include "core/arguments.h"
#include "core/console.h"
#include "link/latches.h"
#include "link/link.h"

namespace velzor {

namespace {

constexpr uint8_t kStartRegister = 0xE9;
constexpr uint8_t kStartCommand = 0x08;
constexpr int kStopLatch = 1;
constexpr uint8_t kStopBit = 0x01;
constexpr int kCompareLatch = 2;
constexpr uint8_t kAddressCompareBit = 0x01;
constexpr int kFirstAkValue = 0;  // АК values 1-3 are entries 0-2 of the StopValueTable

void applyLatchStep(Console& console, const LatchStep& step) {
  if (step.mask == 0) return;
  if (step.operation == LatchOperation::Set) {
    setLatchBits(console.pc.port, console.latches, step.latch, step.mask);
  } else {
    clearLatchBits(console.pc.port, console.latches, step.latch, step.mask);
  }
}

}  // namespace

uint16_t latchDirective(Console& console, int row) {
  applyLatchStep(console, kLatchDirectives[row].first);
  applyLatchStep(console, kLatchDirectives[row].second);
  return 0;
}

uint16_t commandDirective(Console& console, int row) {
  const CommandDirectiveRow& r = kCommandDirectives[row];
  linkSetControl(console.pc.port, r.controlRegister, r.command);
  if (r.confirm) console.dispatch.afterAction = kConfirm;
  return 0;
}

void resetMachine(Console& console, int row) {
  const ResetDirectiveRow& r = kResetDirectives[row];
  linkWriteRegister(console.pc.port, r.value, kStartRegister);
  if (r.endsOs) console.monitor.osRunning = false;
  if (r.endsSignalWatch) console.monitor.osSignalWatch = false;
}

uint16_t resetDirective(Console& console, int row) {
  resetMachine(console, row);
  return 0;
}

void sendStartCommand(Console& console) { linkSetControl(console.pc.port, kStartRegister, kStartCommand); }

void startMachine(Console& console) {
  sendStartCommand(console);
  console.runClock.restartRequest = true;
  console.runClock.stopReportArmed = true;
  if (console.monitor.osRunning) console.monitor.osSignalWatch = true;
}

uint16_t startDirective(Console& console, int) {
  startMachine(console);
  return 0;
}

void releaseStop(Console& console) {
  clearLatchBits(console.pc.port, console.latches, kStopLatch, kStopBit);
  startMachine(console);
}

uint16_t releaseStopDirective(Console& console, int) {
  releaseStop(console);
  console.dispatch.afterAction = kConfirm;
  return 0;
}

void addressCompareStopOn(Console& console) {
  setLatchBits(console.pc.port, console.latches, kCompareLatch, kAddressCompareBit);
}

uint16_t addressCompareOn(Console& console, int) {
  addressCompareStopOn(console);
  const uint32_t k = readNumber(console, 8);
  if (k >= 1 && k <= 3) {
    writeLongRegister(console.pc.port, kAkRegister, console.stopValues.entry[kFirstAkValue + k - 1]);
  }
  return 0;
}

uint16_t addressCompareOff(Console& console, int) {
  if (console.monitor.bootState == 0) {
    clearLatchBits(console.pc.port, console.latches, kCompareLatch, kAddressCompareBit);
  }
  return 0;
}

}  // namespace velzor
