#include "directives/machine_control.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/machine_run.h"
#include "link/latches.h"
#include "link/link.h"

namespace velzor {

namespace {

constexpr int kFirstAkValue = 0;  // АК values 1-3 are entries 0-2 of the StopValueTable

void applyLatchStep(Console& console, const LatchStep& step) {
  if (step.bit.mask == 0) return;
  if (step.operation == LatchOperation::Set) {
    setLatchBit(console.pc.port, console.latches, step.bit);
  } else {
    clearLatchBit(console.pc.port, console.latches, step.bit);
  }
}

}  // namespace

DirectiveResult latchDirective(Console& console, int row) {
  applyLatchStep(console, kLatchDirectives[row].first);
  applyLatchStep(console, kLatchDirectives[row].second);
  return DirectiveResult::Done;
}

DirectiveResult commandDirective(Console& console, int row) {
  const CommandDirectiveRow& r = kCommandDirectives[row];
  sendCommand(console.pc.port, r.command);
  if (r.confirm) console.dispatch.afterAction = kConfirm;
  return DirectiveResult::Done;
}

DirectiveResult resetDirective(Console& console, int row) {
  resetMachine(console, row);
  return DirectiveResult::Done;
}

DirectiveResult startDirective(Console& console, int) {
  startMachine(console);
  return DirectiveResult::Done;
}

DirectiveResult releaseStopDirective(Console& console, int) {
  releaseStop(console);
  console.dispatch.afterAction = kConfirm;
  return DirectiveResult::Done;
}

DirectiveResult addressCompareOn(Console& console, int) {
  addressCompareStopOn(console.pc.port, console.latches);
  const uint32_t k = readNumber(console, 8);
  if (k >= 1 && k <= 3) {
    writeLongRegister(console.pc.port, imap::kAkRegister, console.stopValues.entry[kFirstAkValue + k - 1]);
  }
  return DirectiveResult::Done;
}

DirectiveResult addressCompareOff(Console& console, int) {
  if (console.monitor.bootState == 0) {
    addressCompareStopOff(console.pc.port, console.latches);
  }
  return DirectiveResult::Done;
}

}  // namespace velzor
