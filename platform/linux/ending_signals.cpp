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

bool SignalWatchingKeyboard::keyWaitingAsked(KeyQuestion question) {
  endOnSignal();
  return question.askOf(behind_);
}

uint16_t SignalWatchingKeyboard::takeKey() {
  endOnSignal();
  return behind_.takeKey();
}

void SignalWatchingKeyboard::betweenChunks() {
  endOnSignal();
  behind_.betweenChunks();
}

}  // namespace velzor
