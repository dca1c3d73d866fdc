#include "platform/linux/ending_signals.h"

#include <array>
#include <csignal>

#include "platform/platform.h"

namespace velzor {

namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

// Set by the handler and acted on at the next safe point (a handler can do nothing more).
volatile std::sig_atomic_t pendingSignal = 0;

void noteSignal(int signal) { pendingSignal = signal; }

}  // namespace

void watchEndingSignals(bool keepIgnored) {
  for (int s : kEndingSignals) {
    if (std::signal(s, noteSignal) == SIG_IGN && keepIgnored) std::signal(s, SIG_IGN);
  }
}

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

int endingSignal() { return pendingSignal; }

void endOnSignal() {
  if (pendingSignal != 0) throw ProgramExit{128 + pendingSignal};
}

bool SignalWatchingKeyboard::keyWaiting() {
  endOnSignal();
  return keyboard_.keyWaiting();
}

bool SignalWatchingKeyboard::keyWaitingWithin(uint32_t idleMilliseconds) {
  endOnSignal();
  return keyboard_.keyWaitingWithin(idleMilliseconds);
}

bool SignalWatchingKeyboard::keyWaitingAtFullSpeed() {
  endOnSignal();
  return keyboard_.keyWaitingAtFullSpeed();
}

uint16_t SignalWatchingKeyboard::takeKey() {
  endOnSignal();
  return keyboard_.takeKey();
}

void SignalWatchingKeyboard::betweenChunks() {
  endOnSignal();
  keyboard_.betweenChunks();
}

}  // namespace velzor
