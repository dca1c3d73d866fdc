#include "frames/frame_display.h"

#include "frames/catalogue.h"
#include "frames/description.h"
#include "frames/frame_records.h"
#include "frames/interpreter.h"
#include "frames/screen_output.h"
#include "link/interface_map.h"
#include "link/latches.h"
#include "link/link.h"
#include "platform/cp866_text.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

constexpr int kScreenCells = kScreenColumns * kScreenRows;

// The generator's latches, which the display writes past the console's copies and puts back.
constexpr uint8_t kGeneratorModeLatch = imap::latchRegister(imap::kGeneratorMode.latch);
constexpr uint8_t kGeneratorPeriodLatch = imap::latchRegister(imap::kGeneratorPeriod.latch);
// The generator read-back: the mode latch's bits in 4-7, the period's in 0-3.
constexpr int kGeneratorModeShift = 4;
static_assert(imap::readBackBit(imap::kGeneratorMode, imap::kGeneratorReadBack) == imap::kGeneratorMode.mask << kGeneratorModeShift &&
              imap::readBackBit(imap::kGeneratorPeriod, imap::kGeneratorReadBack) == imap::kGeneratorPeriod.mask);
constexpr int kReadingLatch = imap::kOperatorStop.latch;  // ОР, AIND and WRI share latch 1
using imap::kOperatorStopShown;
static_assert(kOperatorStopShown == imap::kOperatorStop.mask, "ОР is put back as it reads back");

// The compare stops a machine may reach of its own while the display holds it: the latch bit
// that switches each on, and the register bit that shows the machine stopped on it.
struct CompareStop {
  imap::LatchBit on;
  uint8_t reg;
  uint8_t shown;
};
constexpr CompareStop kCompareStops[] = {
    {imap::kAddressCompareStop, imap::kStopStatus, imap::kStopStatusAddressCompare},
    {imap::kWordCompareStop, imap::kStopGroups, imap::kStopGroupWordCompare},
};

constexpr auto kRefusedFrame = textAt(Place::kRefusedFrame, "Кадpы pешают все! %d") + cursorTo(Place::kInput);
constexpr auto kRefusedAccess = textAt(Place::kMessage, "AIND+WRI???");
constexpr uint8_t kFrameLetter = desc::cp866("К").data[0];

CellArray screenCells(FrameRecords& console) { return CellArray{console.screen.bytes.data(), kScreenCells}; }

bool frameAvailable(const FrameRecords& console, int n) {
  return n >= 0 && n <= kLastFrame && !(console.frameDisplay.catalogue.frame(n).flags & kNotAvailable);
}

void clearFrameArea(FrameRecords& console) { blankCells(console.screen, 0, kFrameAreaBytes, console.attributes.frameAttribute); }

void putStatusCell(FrameRecords& console, int column, uint8_t character) {
  const int offset = cellOffset(placeOf(Place::kFrameNumber).row, column);
  console.screen.bytes[offset] = character;
  console.screen.bytes[offset + 1] = static_cast<uint8_t>(console.attributes.statusAttribute);
}

// К and the number after it, in three cells.
void drawFrameNumber(FrameRecords& console, int n) {
  const auto& digits = console.display.hexDigitTable;
  const int column = placeOf(Place::kFrameNumber).column;
  putStatusCell(console, column, kFrameLetter);
  putStatusCell(console, column + 1, n < 10 ? digits[n] : digits[n / 10]);
  putStatusCell(console, column + 2, n < 10 ? ' ' : digits[n % 10]);
  console.frameNumberDrawn();
}

void refuseFrame(FrameRecords& console, int n) {
  clearFrameArea(console);
  presentFrameArea(console);
  console.frameDisplay.fullRebuildRequest = true;
  console.pc.console.printMessage(kRefusedFrame.format(), n);
}

void rebuild(FrameRecords& console, int n, const uint8_t* staticDescription) {
  console.frameDisplay.fullRebuildRequest = false;
  clearFrameArea(console);
  drawFrameNumber(console, n);
  drawDescription(console, staticDescription, 0, screenCells(console));
}

void startRecording(FrameRecords& console, int n) {
  console.recording.bytes[0] = static_cast<uint8_t>(n);
  console.recording.position = 1;
  console.recording.recording = true;
}

// A running generator is switched off for the reading; its mode and period are kept.
void saveGenerator(FrameRecords& console) {
  FrameDisplayState& s = console.frameDisplay;
  PortIo& port = console.pc.port;
  const uint8_t v = linkSelectAndRead(port, imap::kGeneratorReadBack, 0);
  s.generatorMode = v >> kGeneratorModeShift;
  s.consoleValue[1] = 0;
  if (s.generatorMode & imap::kGeneratorMode.mask) {
    s.consoleValue[1] = v & imap::kGeneratorPeriod.mask;
    linkWriteRegister(port, kGeneratorModeLatch, static_cast<uint8_t>(s.generatorMode & imap::kArbBit.mask));
    writeCommand(port, imap::kNoCommand);
    linkWriteRegister(port, kGeneratorPeriodLatch, 0);
  } else {
    s.generatorMode &= imap::kArbBit.mask;
  }
}

void restoreGenerator(FrameRecords& console) {
  linkWriteRegister(console.pc.port, kGeneratorPeriodLatch, static_cast<uint8_t>(console.frameDisplay.consoleValue[1]));
  linkWriteRegister(console.pc.port, kGeneratorModeLatch, static_cast<uint8_t>(console.frameDisplay.generatorMode));
}

// The machine stops for the reading unless the operator's ОР already holds it. Returns
// whether this display stopped a running machine.
bool stopForReading(FrameRecords& console) {
  FrameDisplayState& s = console.frameDisplay;
  s.consoleValue[0] = linkSelectAndRead(console.pc.port, imap::kStartRegister, 0);
  if (s.consoleValue[0] & kOperatorStopShown) return false;
  const bool halted = console.pollHalted();
  setLatchBit(console.pc.port, console.latches, imap::kOperatorStop);
  s.stopStart = console.pc.clock.now();
  return !halted;
}

// A compare stop the machine reached between the poll and ОР is its own halt, which a start
// would run past. Only the compare stops the console has switched on are asked after.
bool stoppedOnCompare(FrameRecords& console) {
  for (const CompareStop& stop : kCompareStops) {
    if ((controlShadowByte(console.latches, stop.on.latch) & stop.on.mask) &&
        (linkReadRegister(console.pc.port, stop.reg) & stop.shown)) {
      return true;
    }
  }
  return false;
}

// ОР as it was before, AIND and WRI off; a machine this display stopped runs again, unless
// it had stopped on a compare of its own before ОР held it.
void restartAfterReading(FrameRecords& console, bool stoppedRunning) {
  FrameDisplayState& s = console.frameDisplay;
  const bool restart = stoppedRunning && !stoppedOnCompare(console);
  s.consoleValue[0] &= kOperatorStopShown;
  loadLatch(console.pc.port, console.latches, kReadingLatch, static_cast<uint8_t>(s.consoleValue[0]));
  if (restart) {
    sendStartCommand(console.pc.port);
    console.heldSince(s.stopStart);
  }
}

// Returns whether the fields may be drawn.
bool enterAccessMode(FrameRecords& console, uint8_t mode) {
  switch (mode) {
    case kAccessAind: setLatchBit(console.pc.port, console.latches, imap::kAind); return true;
    case kAccessWri: setLatchBit(console.pc.port, console.latches, imap::kWri); return true;
    case kAccessRefused: console.pc.console.writeMessage(kRefusedAccess.view()); return false;
    default: return true;
  }
}

void finishDisplay(FrameRecords& console, int n) {
  console.recording.recording = false;
  console.recording.playback = false;
  console.frameDisplay.lastShownFrame = static_cast<int16_t>(n);
  console.display.allOnesDisplay = 0;
  console.draw.base = 0;
}

}  // namespace

void showFrame(FrameRecords& console, int n) {
  FrameDisplayState& s = console.frameDisplay;
  console.draw.currentAttribute = console.attributes.frameAttribute;
  if (!frameAvailable(console, n)) {
    refuseFrame(console, n);
    return;
  }
  const FrameEntry& frame = s.catalogue.frame(n);
  console.draw.base = frame.baseValue;
  startRecording(console, n);
  if (n != kOsListFrame) console.selection.osPageIndex = 0;
  if (n != s.lastShownFrame || s.fullRebuildRequest) rebuild(console, n, frame.staticDescription);
  const bool stopsMachine = !(frame.flags & kReadWhileRunning);
  bool stoppedRunning = false;
  if (stopsMachine) {
    saveGenerator(console);
    stoppedRunning = stopForReading(console);
  }
  if (enterAccessMode(console, frame.flags & kAccessModeMask)) {
    const uint8_t* fields = n == kMemoryListingFrame ? console.memoryListing.data() : frame.dynamicDescription;
    drawDescription(console, fields, 0, screenCells(console));
  }
  if (stopsMachine) {
    restartAfterReading(console, stoppedRunning);
    restoreGenerator(console);
  } else {
    clearLatchBit(console.pc.port, console.latches, imap::kWri);
  }
  finishDisplay(console, n);
  presentFrameArea(console);
}

}  // namespace velzor
