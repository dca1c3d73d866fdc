#include "directives/machine_control.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/machine_run.h"
#include "core/console_services.h"
#include "link/latches.h"

namespace velzor {

namespace {

void applyLatchStep(PortIo& port, ControlShadow& latches, const LatchStep& step) {
  if (step.bit.mask == 0) return;
  if (step.operation == LatchOperation::Set) {
    setLatchBit(port, latches, step.bit);
  } else {
    clearLatchBit(port, latches, step.bit);
  }
}

}  // namespace

DirectiveResult latchDirective(Console& console, int row) {
  applyLatchStep(console.pc.port, console.latches, kLatchDirectives[row].first);
  applyLatchStep(console.pc.port, console.latches, kLatchDirectives[row].second);
  return DirectiveResult::Done;
}

DirectiveResult commandDirective(Console& console, int row) {
  const CommandDirectiveRow& r = kCommandDirectives[row];
  sendCommand(console.pc.port, r.command);
  if (r.confirm) console.dispatch.afterAction = kConfirm;
  return DirectiveResult::Done;
}

DirectiveResult resetDirective(Console& console, int row) {
  resetMachine(console.pc.port, console.monitor, row);
  return DirectiveResult::Done;
}

DirectiveResult startDirective(Console& console, int) {
  startMachine(console.pc.port, console.runClock, console.monitor);
  return DirectiveResult::Done;
}

DirectiveResult releaseStopDirective(Console& console, int) {
  releaseStop(console.pc.port, console.latches, console.runClock, console.monitor);
  console.dispatch.afterAction = kConfirm;
  return DirectiveResult::Done;
}

DirectiveResult compareAddressDirective(Console& console, int stop) {
  writeLongRegister(console.pc.port, kCompareStops[stop].loadingRegister, readOctalOrHex(arguments(console)));
  return DirectiveResult::Done;
}

DirectiveResult compareStopDirective(Console& console, int stop) {
  const CompareStopRow& row = kCompareStops[stop];
  setLatchBit(console.pc.port, console.latches, row.stopBit);
  const uint32_t k = readNumber(arguments(console), 8);
  if (k >= 1 && k <= kLastCompareValue) {
    writeLongRegister(console.pc.port, row.loadingRegister, console.stopValues.entry[row.firstValue + k - 1]);
  }
  return DirectiveResult::Done;
}

DirectiveResult addressCompareOff(Console& console, int) {
  if (console.monitor.bootState == 0) {
    addressCompareStopOff(console.pc.port, console.latches);
  }
  return DirectiveResult::Done;
}

DirectiveResult pktDirective(Console& console, int) {
  const uint32_t k = readNumber(arguments(console), 8);
  if (k >= 1 && k <= kLastPktValue) {
    loadPktValue(console.pc.port, console.stopValues.entry[kFirstPktValue + k - 1]);
  } else {
    sendCommand(console.pc.port, imap::kPktLoad);
  }
  setLatchBit(console.pc.port, console.latches, imap::kOperatorStop);
  return DirectiveResult::Done;
}

// The mode's latch is written before the period is checked: a refused period leaves the new mode.
DirectiveResult generatorDirective(Console& console, int) {
  const auto mode = static_cast<uint16_t>(readDecimalInPlace(arguments(console)));
  if (mode > kLastGeneratorMode) return DirectiveResult::FirstOutOfRange;
  int& cursor = console.dispatch.argCursor;
  if (console.line.text[static_cast<size_t>(cursor)] != 0) ++cursor;  // the mode is one digit
  const int modeLatch = imap::kGeneratorMode.latch;
  const uint8_t arb = controlShadowByte(console.latches, modeLatch) & imap::kArbBit.mask;
  loadLatch(console.pc.port, console.latches, modeLatch, static_cast<uint8_t>(arb | mode));
  const uint32_t period = readNumber(arguments(console), 8);
  if (period > kLastGeneratorPeriod) return DirectiveResult::SecondOutOfRange;
  loadLatch(console.pc.port, console.latches, imap::kGeneratorPeriod.latch, reversedBits(period, kGeneratorPeriodBits));
  updateGeneratorMark(console);
  return DirectiveResult::Done;
}

// The latch keeps its ФАК and ОРК bits; bit 0 of a and of b set the two configuration bits.
DirectiveResult configurationDirective(Console& console, int) {
  const uint32_t a = readNumber(arguments(console), 8);
  const uint32_t b = readNumber(arguments(console), 8);
  const int latch = imap::kKonfFirst.latch;
  const uint8_t kept = controlShadowByte(console.latches, latch) & (imap::kFakBit.mask | imap::kOrkBit.mask);
  const auto value = static_cast<uint8_t>(kept | ((a & 1) ? imap::kKonfFirst.mask : 0) | ((b & 1) ? imap::kKonfSecond.mask : 0));
  loadLatch(console.pc.port, console.latches, latch, value);
  return DirectiveResult::Done;
}

// Read back through the cycle register's bits 2-4, the reversal gives f again.
DirectiveResult sosDirective(Console& console, int) {
  const auto f = static_cast<uint32_t>(readDecimalInPlace(arguments(console)));
  loadLatch(console.pc.port, console.latches, imap::kSosLow.latch, static_cast<uint8_t>(reversedBits(f, kSosBits) << 1));
  return DirectiveResult::Done;
}

}  // namespace velzor
