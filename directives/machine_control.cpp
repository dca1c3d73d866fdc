#include "directives/machine_control.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/main_loop.h"
#include "link/link.h"

namespace velzor {

namespace {

constexpr uint8_t kStartRegister = 0xE9;
constexpr uint8_t kStartCommand = 0x08;
constexpr int kStopLatch = 1;
constexpr uint8_t kStopBit = 0x01;

void applyLatchStep(Console& console, const LatchStep& step) {
  if (step.mask == 0) return;
  if (step.operation == LatchOperation::Set) {
    setLatchBits(console.pc.port, console.latches, step.latch, step.mask);
  } else {
    clearLatchBits(console.pc.port, console.latches, step.latch, step.mask);
  }
}

void compareStopOn(Console& console, int stop) {
  setLatchBits(console.pc.port, console.latches, kCompareLatch, kCompareStops[stop].latchBit);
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

void addressCompareStopOn(Console& console) { compareStopOn(console, kAddressCompare); }

uint16_t compareAddressDirective(Console& console, int stop) {
  writeLongRegister(console.pc.port, kCompareStops[stop].loadingRegister, readOctalOrHex(console));
  return 0;
}

uint16_t compareStopDirective(Console& console, int stop) {
  const CompareStopRow& row = kCompareStops[stop];
  compareStopOn(console, stop);
  const uint32_t k = readNumber(console, 8);
  if (k >= 1 && k <= kLastCompareValue) {
    writeLongRegister(console.pc.port, row.loadingRegister, console.stopValues.entry[row.firstValue + k - 1]);
  }
  return 0;
}

uint16_t addressCompareOff(Console& console, int) {
  if (console.monitor.bootState == 0) {
    clearLatchBits(console.pc.port, console.latches, kCompareLatch, kCompareStops[kAddressCompare].latchBit);
  }
  return 0;
}

uint16_t pktDirective(Console& console, int) {
  const uint32_t k = readNumber(console, 8);
  if (k >= 1 && k <= kLastPktValue) {
    loadPktValue(console.pc.port, console.stopValues.entry[kFirstPktValue + k - 1]);
  } else {
    linkSetControl(console.pc.port, kStartRegister, kPktCommand);
  }
  setLatchBits(console.pc.port, console.latches, kStopLatch, kStopBit);
  return 0;
}

// Latch 6 is written before the period is checked: a refused period leaves the new mode.
uint16_t generatorDirective(Console& console, int) {
  const auto mode = static_cast<uint16_t>(readDecimalInPlace(console));
  if (mode > kLastGeneratorMode) return 1;
  int& cursor = console.dispatch.argCursor;
  if (console.line.text[static_cast<size_t>(cursor)] != 0) ++cursor;  // the mode is one digit
  const uint8_t arb = controlShadowByte(console.latches, kGeneratorModeLatch) & kArbBit;
  loadLatch(console.pc.port, console.latches, kGeneratorModeLatch, static_cast<uint8_t>(arb | mode));
  const uint32_t period = readNumber(console, 8);
  if (period > kLastGeneratorPeriod) return 2;
  loadLatch(console.pc.port, console.latches, kGeneratorPeriodLatch, reversedBits(period, kGeneratorPeriodBits));
  updateGeneratorMark(console);
  return 0;
}

uint16_t configurationDirective(Console& console, int) {
  const uint32_t a = readNumber(console, 8);
  const uint32_t b = readNumber(console, 8);
  const uint8_t kept = controlShadowByte(console.latches, kConfigurationLatch) & kFakOrkBits;
  const auto value = static_cast<uint8_t>(kept | ((a & 1) ? kConfigurationBitA : 0) | ((b & 1) ? kConfigurationBitB : 0));
  loadLatch(console.pc.port, console.latches, kConfigurationLatch, value);
  return 0;
}

// Read back through 0xEB bits 2-4, the reversal gives f again.
uint16_t sosDirective(Console& console, int) {
  const auto f = static_cast<uint32_t>(readDecimalInPlace(console));
  loadLatch(console.pc.port, console.latches, kSosLatch, static_cast<uint8_t>(reversedBits(f, kSosBits) << 1));
  return 0;
}

}  // namespace velzor
