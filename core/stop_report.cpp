#include "core/stop_report.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/console.h"
#include "core/machine_monitor.h"
#include "core/main_loop.h"
#include "core/status_rows.h"
#include "frames/frame_display.h"
#include "frames/interpreter.h"
#include "link/latches.h"
#include "link/link.h"
#include "platform/cp866_text.h"

namespace velzor {

namespace {

using namespace desc;

constexpr uint8_t kRunStatus = 0x49;
constexpr uint8_t kHaltBit = 0x40;
constexpr uint8_t kChannelCheckBit = 0x20;  // clear: the ГС БРС check is made
constexpr uint8_t kStableRegister = 0x40;
constexpr uint8_t kCompareStatus = 0xEA;
constexpr uint8_t kStopStatus = 0x4B;
constexpr uint8_t kControlStatus = 0xE9;
constexpr int kStopFrame = 61;

constexpr auto kBlankMessages = describe(status::keep, Y(24, 1), L(66, " "));
constexpr auto kBlankSignalMark = describe(status::keep, Y(24, 68), text(" "));
constexpr auto kReasonsStart = cp866Text("\x1b[25;1HПричина: ");

constexpr auto kAkField = describe(I(0x67, 4, 1, down(28)));
constexpr auto kAchField = describe(I(0x73, 4, 1, down(28)));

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

PortIo& portOf(Console& console) { return console.pc.port; }
uint8_t readPlain(Console& console, uint8_t reg) { return linkReadRegister(portOf(console), reg); }
uint8_t readSelected(Console& console, uint8_t reg, uint8_t selector) {
  return linkSelectAndRead(portOf(console), reg, selector);
}

// Writes the halt reasons one after another and remembers whether the last ends in a comma.
struct ReasonWriter {
  Console& console;
  bool endsWithComma = false;

  void write(std::string_view reason) {
    console.pc.console.write(reason);
    endsWithComma = !reason.empty() && reason.back() == ',';
  }
};

void reportHaltReasons(Console& console, ReasonWriter& out, uint8_t compareStatus) {
  bool written = false;
  if (!(compareStatus & 0x08) && isStopHalt(console) == 0) {
    out.write(kReasonStop.view());
    written = true;
    if ((readSelected(console, 0x51, 0) & 0x08) && console.monitor.osRunning) showFrame(console, kStopFrame);
  }
  if (readPlain(console, kStopStatus) & 0x04) {
    out.write(kReasonAk.view());
    written = true;
  }
  if (readSelected(console, kControlStatus, 0) & 0x01) {
    out.write(kReasonOr.view());
    written = true;
  }
  if (!written) out.write(kReasonTostrk.view());
}

// 0: the word compare was off; 1: АЧ and РР differ; 2: they agree.
int wordCompareKind(Console& console, uint8_t compareStatus) {
  if (!(compareStatus & 0x02)) return 0;
  const CellArray cells{console.screen.bytes.data(), kScreenColumns * kScreenRows};
  std::array<uint8_t, 4> ak{};
  drawDescription(console, kAkField.bytes(), 0, cells);
  std::copy_n(console.word.bytes.begin(), 4, ak.begin());
  drawDescription(console, kAchField.bytes(), 0, cells);
  return std::equal(ak.begin(), ak.end(), console.word.bytes.begin()) ? 2 : 1;
}

void reportWordCompareReasons(Console& console, ReasonWriter& out, uint8_t compareStatus) {
  const int kind = wordCompareKind(console, compareStatus);
  const uint8_t hit = readPlain(console, 0x7C);
  if ((hit & 0x40) && (compareStatus & 0x04)) {
    out.write(kReasonAchWrite.view());
  } else if (!(compareStatus & 0x04) && (hit & 0x80)) {
    out.write(kReasonAchRead.view());
  } else {
    out.write(kReasonRr.view());
    out.write(kRrKinds[static_cast<size_t>(kind)]);
  }
}

void reportChannel(Console& console, ReasonWriter& out) {
  const uint8_t groups = readSelected(console, kStableRegister, 0);
  uint8_t i = 0;
  while (i < 4 && !(groups & (0x08 << i))) ++i;
  const auto channel = static_cast<uint8_t>((readSelected(console, kStableRegister, i) >> 4) & 0x07);
  if (!(readSelected(console, 0x4F, channel) & 0x10)) {
    console.pc.console.print(kReasonChannel.format(), static_cast<unsigned>(channel));
    out.endsWithComma = false;
  }
}

}  // namespace

void reportStop(Console& console) {
  refreshStatusRows(console, kBlankMessages.bytes());
  console.pc.console.write(kReasonsStart.view());
  refreshStatusRows(console, kBlankSignalMark.bytes());
  const uint8_t compareStatus = readSelected(console, kCompareStatus, 0);
  ReasonWriter out{console};
  if (readSelected(console, 0x7E, 0) & 0x10) out.write(kReasonReset.view());
  if (readPlain(console, kRunStatus) & kHaltBit) reportHaltReasons(console, out, compareStatus);
  if (readPlain(console, 0x7E) & 0x20) reportWordCompareReasons(console, out, compareStatus);
  if (!(readPlain(console, kRunStatus) & kChannelCheckBit)) reportChannel(console, out);
  if (console.monitor.bootState != 0) {
    console.monitor.bootState = 0;
    addressCompareStopOff(portOf(console), console.latches);
  }
  if (out.endsWithComma) console.pc.console.write("\b ");
  placeInputCursor(console);
}

}  // namespace velzor
