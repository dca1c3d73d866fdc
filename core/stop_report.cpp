#include "core/stop_report.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/machine_monitor.h"
#include "core/monitor_state.h"
#include "core/status_rows.h"
#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "frames/frame_records.h"
#include "frames/interpreter.h"
#include "link/interface_map.h"
#include "link/latches.h"
#include "link/link.h"
#include "platform/cp866_text.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

using namespace desc;
using namespace imap;

// The panel register read back: which stops the operator switched on.
constexpr uint8_t kIoShown = readBackBit(kIoBit, kPanelRegister);
constexpr uint8_t kWordCompareShown = readBackBit(kWordCompareStop, kPanelRegister);
constexpr uint8_t kCompareOnWritesShown = readBackBit(kCompareOnWrites, kPanelRegister);

constexpr auto kBlankMessages = describe(status::keep, Y(Place::kMessage), L(66, " "));
constexpr auto kBlankSignalMark = describe(status::keep, Y(Place::kSignalMark), text(" "));
constexpr auto kReasonsStart = textAt(Place::kMessage, "Причина: ");

// АЧ and РР as the description language reads a 4-register field, from the highest register.

constexpr auto kReasonReset = cp866Text(" У0,");
constexpr auto kReasonStop = cp866Text("СТОП,");
constexpr auto kReasonAk = cp866Text("ост. АК,");
constexpr auto kReasonOr = cp866Text("ОР,");
constexpr auto kReasonTostrk = cp866Text("сбой ТОСТРК,");
constexpr auto kReasonAchWrite = cp866Text("ост.АЧ(зп),");
constexpr auto kReasonAchRead = cp866Text("ост.АЧ(чт),");
constexpr auto kReasonRr = cp866Text("сбой ост.РР:");
constexpr auto kRrCompareOff = cp866Text("ОСТ РР=1 ВКЛАЧ=0,");
constexpr auto kRrDiffers = cp866Text("АЧ!=РР,");
constexpr auto kRrAgrees = cp866Text("ЗПАЧ->ЗПП->СЧП,");
constexpr std::string_view kRrKinds[] = {kRrCompareOff.view(), kRrDiffers.view(), kRrAgrees.view()};
constexpr auto kReasonChannel = cp866Text("ГС БРС%o");

// Writes the halt reasons one after another and remembers whether the last ends in a comma.
struct ReasonWriter {
  ConsoleStream& stream;
  bool endsWithComma = false;

  void write(std::string_view reason) {
    stream.write(reason);
    endsWithComma = !reason.empty() && reason.back() == ',';
  }
};

// A СТОП of the OS shows its stop frame, so the frame records besides the port.
void reportHaltReasons(FrameRecords& console, bool osRunning, ReasonWriter& out, uint8_t compareStatus) {
  PortIo& port = console.pc.port;
  bool written = false;
  if (!(compareStatus & kIoShown) && isStopHalt(port, console.latches)) {
    out.write(kReasonStop.view());
    written = true;
    if ((linkSelectAndRead(port, kRkOperation, 0) & kRkOperationOsStop) && osRunning) showFrame(console, kOsStopFrame);
  }
  if (linkReadRegister(port, kStopStatus) & kStopStatusAddressCompare) {
    out.write(kReasonAk.view());
    written = true;
  }
  if (linkSelectAndRead(port, kStartRegister, 0) & kOperatorStopShown) {
    out.write(kReasonOr.view());
    written = true;
  }
  if (!written) out.write(kReasonTostrk.view());
}

// 0: the word compare was off; 1: АЧ and РР differ; 2: they agree.
int wordCompareKind(PortIo& port, uint8_t compareStatus) {
  if (!(compareStatus & kWordCompareShown)) return 0;
  return linkReadField(port, kAch) == linkReadField(port, kRr) ? 2 : 1;
}

void reportWordCompareReasons(FrameRecords& console, ReasonWriter& out, uint8_t compareStatus) {
  const int kind = wordCompareKind(console.pc.port, compareStatus);
  const uint8_t hit = linkReadRegister(console.pc.port, kCompareHits);
  if ((hit & kCompareHitOnWrite) && (compareStatus & kCompareOnWritesShown)) {
    out.write(kReasonAchWrite.view());
  } else if (!(compareStatus & kCompareOnWritesShown) && (hit & kCompareHitOnRead)) {
    out.write(kReasonAchRead.view());
  } else {
    out.write(kReasonRr.view());
    out.write(kRrKinds[static_cast<size_t>(kind)]);
  }
}

void reportChannel(PortIo& port, ReasonWriter& out) {
  const uint8_t groups = linkSelectAndRead(port, kFaultGroups, 0);
  uint8_t i = 0;
  while (i < kFaultGroupCount && !(groups & (kFirstFaultGroupBit << i))) ++i;
  const auto channel = static_cast<uint8_t>((linkSelectAndRead(port, kFaultGroups, i) >> kGroupChannelShift) & kGroupChannelMask);
  if (!(linkSelectAndRead(port, kChannelStatus, channel) & kChannelStatusGood)) {
    out.stream.print(kReasonChannel.format(), static_cast<unsigned>(channel));
    out.endsWithComma = false;
  }
}

}  // namespace

void reportStop(FrameRecords& console, MonitorState& monitor) {
  PortIo& port = console.pc.port;
  refreshStatusRows(console, kBlankMessages.bytes());
  console.pc.console.beginMessage();
  console.pc.console.write(kReasonsStart.view());
  refreshStatusRows(console, kBlankSignalMark.bytes());
  const uint8_t compareStatus = linkSelectAndRead(port, kPanelRegister, 0);
  ReasonWriter out{console.pc.console};
  if (linkSelectAndRead(port, kStopGroups, 0) & kStopGroupReset) out.write(kReasonReset.view());
  if (linkReadRegister(port, kRunStatus) & kRunStatusHalted) reportHaltReasons(console, monitor.osRunning, out, compareStatus);
  if (linkReadRegister(port, kStopGroups) & kStopGroupWordCompare) reportWordCompareReasons(console, out, compareStatus);
  if (!(linkReadRegister(port, kRunStatus) & kRunStatusNoChannelCheck)) reportChannel(port, out);
  if (monitor.bootState != 0) {
    monitor.bootState = 0;
    addressCompareStopOff(port, console.latches);
  }
  if (out.endsWithComma) console.pc.console.write("\b ");
  console.pc.console.endMessage();
  placeInputCursor(console);
}

}  // namespace velzor
