#pragma once
// The signals that end the console cleanly (SIGTERM, SIGHUP, SIGINT): their handlers only note
// the signal, and the console ends at its next safe point, a keyboard question or a long loop's
// look between chunks, with the exit status 128 + N, its terminal and files put back on the way.
#include <cstdint>

#include "platform/keyboard.h"

namespace velzor {

// Installs the handlers that note the ending signals. keepIgnored (script mode): a signal the
// program was started with ignored (nohup, a job a shell started in the background) stays so.
void watchEndingSignals(bool keepIgnored = false);
// The ending signal noted, 0 while none came.
int endingSignal();
// Throws ProgramExit{128 + N} once signal N has been noted.
void endOnSignal();
// A write to a closed pipe fails (EPIPE) and is reported as a failed write, instead of ending
// the program silently by SIGPIPE.
void ignoreBrokenPipes();

// Script mode's keyboard with the ending signals looked at before every question, so a run ends
// as the terminal frontend ends it.
class SignalWatchingKeyboard : public KeyboardInFront {
 public:
  explicit SignalWatchingKeyboard(Keyboard& keyboard) : KeyboardInFront(keyboard) {}
  uint16_t takeKey() override;
  void betweenChunks() override;

 private:
  bool keyWaitingAsked(KeyQuestion question) override;
};

}  // namespace velzor
