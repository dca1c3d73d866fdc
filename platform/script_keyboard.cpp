#include "platform/script_keyboard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/cp866.h"
#include "platform/platform.h"

namespace velzor {

namespace {

// Milliseconds as decimal seconds: 1500 as "1.5".
std::string secondsText(uint64_t milliseconds) {
  std::string text = std::to_string(milliseconds / 1000);
  if (milliseconds % 1000 == 0) return text;
  std::string fraction = std::to_string(milliseconds % 1000 + 1000).substr(1);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return text + "." + fraction;
}

std::string withoutTrailingBlanks(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

std::string screenDump(const VideoMemory& video) {
  std::string text;
  for (int row = 0; row < kScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < kScreenColumns; ++column) {
      // 0x00, 0x20 and 0xFF all show blank on the PC; the table draws them so.
      line += cellGlyphUtf8(video.character(row, column));
    }
    text += withoutTrailingBlanks(std::move(line)) + "\n";
  }
  return text + "----\n";
}

std::string attributeDump(const VideoMemory& video) {
  std::string text;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", video.attribute(row, column));
      text += digits;
    }
    text += "\n";
  }
  return text + "----\n";
}

bool screenShows(const VideoMemory& video, std::string_view text) {
  for (int row = 0; row < kScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < kScreenColumns; ++column) {
      const uint8_t c = video.character(row, column);
      line += static_cast<char>(c == 0x00 || c == 0xFF ? ' ' : c);
    }
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

ScriptKeyboard::ScriptKeyboard(std::string script, ScriptServices services)
    : script_(std::move(script)), steps_(script_, true), services_(std::move(services)) {}

bool ScriptKeyboard::keyWaiting() {
  for (;;) {
    if (expectingText_ && screenShows(services_.video, expecting_.argument)) {
      expectingText_ = false;
      waitLeftMilliseconds_ = 0;
    }
    if (waitLeftMilliseconds_ > 0) {
      const uint64_t step = std::min(waitLeftMilliseconds_, kWaitStepMilliseconds);
      services_.clock.advance(step);
      waitLeftMilliseconds_ -= step;
      return false;
    }
    if (expectingText_) expectNotMet();
    if (!nextStepRead()) throw ProgramExit{kExitDone};
    if (next_.action == ScriptAction::Key) return true;
    nextRead_ = false;
    carryOut(next_);
  }
}

uint16_t ScriptKeyboard::takeKey() {
  while (!keyWaiting()) {
  }
  nextRead_ = false;
  lastKeyOrInterrupt_ = std::chrono::steady_clock::now();
  return next_.keyWord;
}

CommandInterrupt ScriptKeyboard::commandInterrupt() {
  if (!interruptDue()) return CommandInterrupt::None;
  nextRead_ = false;
  lastKeyOrInterrupt_ = std::chrono::steady_clock::now();
  return CommandInterrupt::Interrupt;
}

// Whether the next steps interrupt the command now; a {wait} before the {interrupt} is taken.
bool ScriptKeyboard::interruptDue() {
  if (!nextStepRead()) return false;
  if (next_.action == ScriptAction::Interrupt) return true;
  if (next_.action != ScriptAction::Wait) return false;
  ScriptSteps ahead = steps_;
  ScriptStep following;
  if (!ahead.next(following) || following.action != ScriptAction::Interrupt) return false;
  const auto pause = std::chrono::milliseconds(next_.waitMilliseconds);
  if (std::chrono::steady_clock::now() - lastKeyOrInterrupt_ < pause) return false;
  services_.clock.advance(next_.waitMilliseconds);
  steps_ = ahead;
  next_ = following;
  return true;
}

// Reads the next step into next_ unless it is there already; false past the last step.
bool ScriptKeyboard::nextStepRead() {
  if (nextRead_) return true;
  nextRead_ = steps_.next(next_);
  if (!steps_.error().empty()) {
    services_.errors << steps_.error() << "\n";
    throw ProgramExit{kExitBadUsage};
  }
  return nextRead_;
}

void ScriptKeyboard::carryOut(const ScriptStep& step) {
  switch (step.action) {
    case ScriptAction::Wait:
      waitLeftMilliseconds_ = step.waitMilliseconds;
      break;
    case ScriptAction::Expect:
      expecting_ = step;
      expectingText_ = true;
      waitLeftMilliseconds_ = step.waitMilliseconds;
      break;
    case ScriptAction::Screen:
      write(screenDump(services_.video));
      break;
    case ScriptAction::Attrs:
      write(attributeDump(services_.video));
      break;
    case ScriptAction::Bells:
      write("bells " + std::to_string(services_.console.bellCount()) + "\n");
      break;
    case ScriptAction::Sim: {
      const std::string error = services_.simulator ? services_.simulator(step.argument) : "no simulator";
      if (!error.empty()) {
        services_.errors << "script:" << step.line << ": sim " << printableText(step.argument) << ": "
                         << printableText(error) << "\n";
        throw ProgramExit{kExitBadUsage};
      }
      break;
    }
    case ScriptAction::Key:
    case ScriptAction::Interrupt:  // no host command runs: nothing to interrupt
      break;
  }
}

// A dump that cannot be written (a full disk, a closed output) ends the run: the output is
// the run's result, and a run that lost part of it must not look like one that succeeded.
void ScriptKeyboard::write(const std::string& text) {
  errno = 0;
  services_.output << text << std::flush;
  if (services_.output) return;
  const int error = errno;
  services_.errors << "velzor: the script's output cannot be written"
                   << (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()) << "\n";
  throw ProgramExit{kExitOutputFailed};
}

void ScriptKeyboard::expectNotMet() {
  write(screenDump(services_.video));
  services_.errors << "script:" << expecting_.line << ": \"" << cellGlyphsUtf8(expecting_.argument)
                   << "\" is not on the screen after " << secondsText(expecting_.waitMilliseconds) << " s\n";
  throw ProgramExit{kExitExpectNotMet};
}

}  // namespace velzor
