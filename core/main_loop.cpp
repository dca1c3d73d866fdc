#include "core/main_loop.h"

#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/console_services.h"
#include "core/dispatcher.h"
#include "core/help_screen.h"
#include "core/line_editor.h"
#include "core/machine_monitor.h"
#include "core/status_rows.h"
#include "core/stop_report.h"
#include "link/latches.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

// A halted machine is looked at this often, so a start from elsewhere shows within that time.
constexpr uint32_t kHaltedLookMilliseconds = 100;

}  // namespace

void handleFinishedLine(Console& console) {
  MainLoopState& loop = console.mainLoop;
  if (console.line.lineTerminator != 0) {
    console.upper.registerEntryLine(console);
  } else if (console.line.text[0] == 0) {
    console.frameDisplay.fullRebuildRequest = true;
    drawStatusRows(console, loop.emptyLineCount == 0 ? status::PromptDescription.bytes()
                                                     : status::HintDescription.bytes());
    ++loop.emptyLineCount;
    console.line.lineMode = kOrdinaryLine;
    return;
  } else {
    dispatchDirective(console);
  }
  loop.emptyLineCount = 0;
}

namespace {

// The reading at row 25, column 69 ends by column 79: a character in the bottom row's last
// column would make the console scroll the whole screen. Past 999 hours it loses its finest
// field until it fits: 1000:00:00 from 1000 hours, 100000:00 from 100000. Blanks fill the rest.
constexpr std::size_t kClockCells = 11;
constexpr auto kClockReading = kSaveCursor + textAt(Place::kClock, "%s") + kRestoreCursor;

std::string clockReading(int32_t elapsed, unsigned tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld.%1u", static_cast<long>(elapsed / 3600),
                static_cast<long>((elapsed % 3600) / 60), static_cast<long>((elapsed % 3600) % 60), tenths);
  std::string reading = text;
  while (reading.size() > kClockCells) reading.erase(reading.find_last_of(".:"));
  reading.resize(kClockCells, ' ');  // a shorter reading covers what a longer one left
  return reading;
}

// While the machine runs, the clock's next tenth is the next thing to show; a halted machine is
// looked at again within kHaltedLookMilliseconds.
uint32_t idleMillisecondsAfterPoll(bool halted, Clock& clock) {
  return halted ? kHaltedLookMilliseconds : clock.millisecondsToNextTenth();
}

}  // namespace

void idleTick(FrameRecords& console, RunClock& clock) {
  if (clock.restartRequest) {
    const DosTime start = console.pc.clock.now();
    clock.baseSeconds = start.seconds;
    clock.baseTenths = static_cast<uint16_t>(start.hundredths / 10);
    clock.stopReportArmed = true;
    clock.lastShownTenths = 120;
    clock.restartRequest = false;
  }
  const DosTime now = console.pc.clock.now();
  int32_t elapsed = now.seconds - clock.baseSeconds;
  int tenths = now.hundredths / 10;
  if (tenths < clock.baseTenths) {
    tenths += 10;
    --elapsed;
  }
  const auto shown = static_cast<uint16_t>(tenths - clock.baseTenths);
  if (shown != clock.lastShownTenths) {
    console.pc.console.print(kClockReading.format(), clockReading(elapsed, shown).c_str());
    takeClockFromScreen(console);
  }
  // The terminal gets the status rows on every pass, so it sets the pace of the loop.
  if (console.mirror) refreshStatusRows(console, status::EmptyDescription.bytes());
  clock.lastShownTenths = shown;
}

void takeOutHeldTime(RunClock& clock, DosTime start, DosTime now) {
  int32_t seconds = now.seconds - start.seconds;
  int tenths = now.hundredths / 10 - start.hundredths / 10;
  if (tenths < 0) {
    tenths += 10;
    --seconds;
  }
  clock.baseTenths = static_cast<uint16_t>(clock.baseTenths + tenths);
  if (clock.baseTenths >= 10) {
    clock.baseTenths = static_cast<uint16_t>(clock.baseTenths - 10);
    ++clock.baseSeconds;
  }
  clock.baseSeconds += seconds;
}

void startUp(Console& console) {
  blankScreenImage(console.screen, console.attributes);
  console.line.insertionPoint = 0;
  console.recording.position = 0;
  console.transfer.transferBufferWords = kInitialTransferWords;
  console.transfer.fallbackWords = kInitialTransferWords;
  allocateTransferBuffer(console.transfer, console);
  resyncLatches(console.pc.port, console.latches);
  setDosKeyboardFlag(console.pc.keyboard, false);
  loadRecalledLines(console.line.history, console.pc.history);
  refreshStatusRows(console, status::TitleDescription.bytes());
  showProgramName(console, console.monitor);
  updateGeneratorMark(console);
  showPrompt(console, console.monitor);
}

PassEvent loopPass(Console& console) {
  MainLoopState& loop = console.mainLoop;
  keepHelpOver(console.help, console.pc.video, console.attributes);
  if (console.pc.keyboard.keyWaitingWithin(loop.idleMilliseconds)) {
    loop.idleMilliseconds = 0;
    return lineEditor(console) ? PassEvent::kLineFinished : PassEvent::kKeyTaken;
  }
  loop.lastPollResult = pollMachine(console, console.monitor, console.runClock);
  if (!loop.lastPollResult) idleTick(console, console.runClock);
  loop.idleMilliseconds = idleMillisecondsAfterPoll(loop.lastPollResult, console.pc.clock);
  return loop.lastPollResult ? PassEvent::kHalted : PassEvent::kRunning;
}

void mainLoopPass(Console& console) {
  switch (loopPass(console)) {
    case PassEvent::kLineFinished:
      handleFinishedLine(console);
      break;
    case PassEvent::kHalted:
      if (!stepBoot(console, console.monitor, console.runClock) && console.runClock.stopReportArmed) {
        reportStop(console, console.monitor);
        console.pc.console.write("\a");
        console.runClock.stopReportArmed = false;
      }
      break;
    case PassEvent::kKeyTaken:
    case PassEvent::kRunning:
      break;
  }
}

void runConsole(Console& console) {
  startUp(console);
  for (;;) mainLoopPass(console);
}

}  // namespace velzor
