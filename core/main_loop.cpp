#include "core/main_loop.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <new>

#include "core/console.h"
#include "core/dispatcher.h"
#include "core/line_editor.h"
#include "core/machine_monitor.h"
#include "core/status_rows.h"
#include "core/stop_report.h"
#include "link/interface_map.h"
#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"
#include "platform/cp866_text.h"

namespace velzor {

namespace {

constexpr uint8_t kDosKeyboardFlag = 0x02;
// The Г mark: the generator runs when a mode or period bit reads back (АРБ does not count).
constexpr uint8_t kGeneratorRunning = imap::readBackBit(imap::kGeneratorMode, imap::kGeneratorReadBack) |
                                      imap::readBackBit(imap::kGeneratorPeriod, imap::kGeneratorReadBack);
constexpr int kNameBytes = 8;
// A halted machine is looked at this often, so a start from elsewhere shows within that time.
constexpr uint32_t kHaltedLookMilliseconds = 100;

using namespace desc;
constexpr auto kPromptOnly = describe(status::keep, Y(23, 1), text("ПМ> "));
constexpr auto kUnknownName = cp866Text("Кто там?");
constexpr auto kOsNamePrefix = cp866Text("ТОРВИК");
constexpr auto kOsShownPrefix = cp866Text("ТОРВИК1");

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
    console.line.lineMode = 0;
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

std::string clockReading(int32_t elapsed, unsigned tenths) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld:%02ld.%1u", static_cast<long>(elapsed / 3600),
                static_cast<long>((elapsed % 3600) / 60), static_cast<long>((elapsed % 3600) % 60), tenths);
  std::string reading = text;
  while (reading.size() > kClockCells) reading.erase(reading.find_last_of(".:"));
  reading.resize(kClockCells, ' ');  // a shorter reading covers what a longer one left
  return reading;
}

bool isControlCharacter(uint8_t c) { return c < 0x20 || c == 0x7F; }

// The old buffer is released only once the new one has been obtained.
bool obtainTransferBuffer(TransferBuffer& transfer) {
  try {
    std::vector<uint8_t> fresh(static_cast<size_t>(transfer.transferBufferWords) * kMemoryWordRecordBytes);
    transfer.bytes.swap(fresh);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// While the machine runs, the clock's next tenth is the next thing to show; a halted machine is
// looked at again within kHaltedLookMilliseconds.
uint32_t idleMillisecondsAfterPoll(Console& console) {
  return console.mainLoop.lastPollResult ? kHaltedLookMilliseconds : console.pc.clock.millisecondsToNextTenth();
}

}  // namespace

void setDosKeyboardFlag(Console& console, bool on) {
  uint8_t& status = console.pc.keyboard.statusByte;
  status = on ? (status | kDosKeyboardFlag) : (status & static_cast<uint8_t>(~kDosKeyboardFlag));
}

bool allocateTransferBuffer(Console& console) {
  TransferBuffer& transfer = console.transfer;
  if (transfer.transferBufferWords <= kMaximumTransferWords && obtainTransferBuffer(transfer)) return true;
  transfer.transferBufferWords = transfer.fallbackWords;
  refreshStatusRows(console, status::MemoryShortDescription.bytes());
  console.pc.console.tellMessage(cp866Text(status::kMemoryShortText).view());
  return false;
}

void idleTick(Console& console) {
  RunClock& clock = console.runClock;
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
    console.pc.console.print("\x1b[s\x1b[25;69H%s\x1b[u", clockReading(elapsed, shown).c_str());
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

void showProgramName(Console& console) {
  uint8_t* word = console.word.bytes.data();
  readMemoryWord(console.pc.port, word, 0);
  word[1 + kNameBytes] = 0;
  const std::string_view name(reinterpret_cast<const char*>(word + 1), kNameBytes);
  std::string shown;
  if (std::any_of(name.begin(), name.end(), [](char c) { return isControlCharacter(static_cast<uint8_t>(c)); })) {
    shown = kUnknownName.view();
  } else if (name.starts_with(kOsNamePrefix.view())) {
    console.monitor.osVersion = {static_cast<uint8_t>(name[6]), static_cast<uint8_t>(name[7])};
    shown = std::string(kOsShownPrefix.view()) + std::string(name.substr(6, 2));
  } else {
    shown = name;
  }
  // The field is blanked first: a saved file's name, right-aligned from column 67, would
  // otherwise show on behind a shorter name.
  refreshStatusRows(console, status::NameFieldBlankDescription.bytes());
  setCursor(console, 23, 68);
  console.pc.console.write(shown);
  refreshStatusRows(console, status::EmptyDescription.bytes());
  placeInputCursor(console);
}

void writeProgramName(Console& console, std::string_view name) {
  uint8_t* word = console.word.bytes.data();
  std::fill(word + 1, word + 1 + kNameBytes, ' ');
  for (size_t i = 0; i < name.size() && i < kNameBytes && name[i] != 0; ++i) word[1 + i] = static_cast<uint8_t>(name[i]);
  setCheckBits(word);
  writeMemoryWord(console.pc.port, word, 0);
}

void blankScreenImage(Console& console) {
  const auto attribute = static_cast<uint8_t>(console.attributes.statusAttribute);
  for (size_t offset = 0; offset < console.screen.bytes.size(); offset += 2) {
    console.screen.bytes[offset] = ' ';
    console.screen.bytes[offset + 1] = attribute;
  }
}

void showPrompt(Console& console) {
  if (console.monitor.osRunning) drawOsTag(console);
  refreshStatusRows(console, kPromptOnly.bytes());
}

void updateGeneratorMark(Console& console) {
  const uint8_t generator = linkSelectAndRead(console.pc.port, imap::kGeneratorReadBack, 0);
  refreshStatusRows(console, (generator & kGeneratorRunning) ? status::GeneratorMarkOn.bytes() : status::GeneratorMarkOff.bytes());
}

void startUp(Console& console) {
  blankScreenImage(console);
  console.line.insertionPoint = 0;
  console.recording.position = 0;
  console.transfer.transferBufferWords = kInitialTransferWords;
  console.transfer.fallbackWords = kInitialTransferWords;
  allocateTransferBuffer(console);
  resyncLatches(console.pc.port, console.latches);
  setDosKeyboardFlag(console, false);
  loadRecalledLines(console);
  refreshStatusRows(console, status::TitleDescription.bytes());
  showProgramName(console);
  updateGeneratorMark(console);
  showPrompt(console);
}

void mainLoopPass(Console& console) {
  MainLoopState& loop = console.mainLoop;
  if (console.pc.keyboard.keyWaitingWithin(loop.idleMilliseconds)) {
    loop.idleMilliseconds = 0;
    if (lineEditor(console)) handleFinishedLine(console);
    return;
  }
  loop.lastPollResult = pollMachine(console);
  if (!loop.lastPollResult) {
    idleTick(console);
  } else if (!stepBoot(console) && console.runClock.stopReportArmed) {
    reportStop(console);
    console.pc.console.write("\a");
    console.runClock.stopReportArmed = false;
  }
  loop.idleMilliseconds = idleMillisecondsAfterPoll(console);
}

void runConsole(Console& console) {
  startUp(console);
  for (;;) mainLoopPass(console);
}

}  // namespace velzor
