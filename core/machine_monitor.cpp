#include "core/machine_monitor.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/console_services.h"
#include "core/monitor_state.h"
#include "core/run_clock.h"
#include "core/status_rows.h"
#include "frames/frame_records.h"
#include "frames/interpreter.h"
#include "link/interface_map.h"
#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"
#include "platform/cp866_text.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

using namespace desc;
using namespace imap;

constexpr int kStableReadings = 16;
constexpr uint8_t kStableBlocks[] = {kRr.lowRegister, kMachineStatus};
constexpr int kStableBlockBytes = 4;
static_assert(kRr.registers == kStableBlockBytes && kMachineStatusRegisters == kStableBlockBytes);
constexpr int kBlockReadings = 5;
constexpr uint8_t kAddressCompareShown = readBackBit(kAddressCompareStop, kPanelRegister);
constexpr uint32_t kOsVersionAddress = 06000004;

constexpr auto kSignalMark = describe(status::keep, Y(Place::kSignalMark), routine(Routine::SaveAttribute, 0xA6), text("С"), routine(Routine::RestoreAttribute));
constexpr auto kFirstStage = describe(status::keep, Y(Place::kProgramName), text("ГЕНС3"), L(7, " "));
constexpr auto kSecondStage = describe(status::keep, Y(Place::kBootStage), text("1"));
// The second stage writes over the "3" of "ГЕНС3".
static_assert(placeOf(Place::kBootStage).column == placeOf(Place::kProgramName).column + 4);
constexpr auto kBlankBootLine = describe(status::keep, Y(Place::kInput), L(16, " "));

constexpr auto kBootFailureStart = textAt(Place::kBootFailure, "\x1b[46;7m");
constexpr auto kBootFailureEnd = cp866Text("\x1b[47;0m");
constexpr auto kGreeting = textAt(Place::kGreeting, " Здравствуйте! ОС ТОРВИК \x1b[36;41;7m версия 1%c%c\x1b[37;47;0m");
constexpr auto kOsName = cp866Text("ТОРВИК");

struct BootFailure {
  uint8_t code;
  const char* format;  // code page 866; %x takes the boot device
};
constexpr auto kDeviceNumber = cp866Text("Ошибка номера уст-ва ");
constexpr auto kSwitchOn = cp866Text("Включи или проверь У%x ");
constexpr auto kChecksum = cp866Text("Контр. сумма не совп. ");
constexpr auto kBlockExchange = cp866Text("Ошибка обмена блока ");
constexpr auto kNot2053 = cp866Text("На У%x не 2053 ");
constexpr auto kManyErrors = cp866Text("Много ошибок ");
constexpr BootFailure kBootFailures[] = {
    {0x27, kDeviceNumber.format()}, {0x30, kSwitchOn.format()}, {0x32, kChecksum.format()},
    {0x33, kBlockExchange.format()}, {0x35, kNot2053.format()},  {0x39, kManyErrors.format()},
};

bool registerStandsStill(PortIo& port) {
  const uint8_t reference = linkReadRegister(port, kActivity);
  for (int i = 1; i < kStableReadings; ++i) {
    if (linkReadRegister(port, kActivity) != reference) return false;
  }
  return true;
}

bool blockStandsStill(PortIo& port, uint8_t firstRegister) {
  std::array<uint8_t, kStableBlockBytes> reference{}, reading{};
  linkReadBlock(port, reference.data(), firstRegister, kStableBlockBytes, 1, 1);
  for (int i = 1; i < kBlockReadings; ++i) {
    linkReadBlock(port, reading.data(), firstRegister, kStableBlockBytes, 1, 1);
    if (reading != reference) return false;
  }
  return true;
}

// A boot stage: the next planned stop address, the machine started again, the stage shown.
void nextStage(FrameRecords& console, MonitorState& monitor, uint32_t compareAddress, uint16_t nextState,
               const uint8_t* stageDescription) {
  addressCompareStopOn(console.pc.port, console.latches);
  writeLongRegister(console.pc.port, kAkRegister, compareAddress);
  monitor.bootState = nextState;
  sendStartCommand(console.pc.port);
  refreshStatusRows(console, stageDescription);
}

void greetOs(FrameRecords& console, MonitorState& monitor) {
  refreshStatusRows(console, kBlankBootLine.bytes());
  uint8_t* word = console.word.bytes.data();
  readMemoryWordForDisplay(console.pc.port, word, kOsVersionAddress);
  const auto first = static_cast<uint8_t>('0' + word[1]);
  const auto second = static_cast<uint8_t>('0' + word[0]);
  monitor.osVersion = {first, second};
  console.pc.console.printMessage(kGreeting.format(), first, second);
  std::string name(kOsName.view());
  name.push_back(static_cast<char>(first));
  name.push_back(static_cast<char>(second));
  writeProgramName(console.pc.port, console.word, name);
  showProgramName(console, monitor);
  placeInputCursor(console);
  monitor.osSignalWatch = true;
  monitor.osRunning = true;
  console.fields.osTableCache.valid = false;
}

void reportBootFailure(FrameRecords& console, MonitorState& monitor) {
  console.pc.console.beginMessage();
  console.pc.console.write(kBootFailureStart.view());
  const uint8_t code = linkReadRegister(console.pc.port, kBootResult);
  const auto* failure = std::find_if(std::begin(kBootFailures), std::end(kBootFailures),
                                     [code](const BootFailure& f) { return f.code == code; });
  if (failure != std::end(kBootFailures)) console.pc.console.print(failure->format, monitor.bootDevice);
  console.pc.console.write(kBootFailureEnd.view());
  console.pc.console.endMessage();
  monitor.bootState = 0;
  placeInputCursor(console);
}

}  // namespace

bool pollMachine(FrameRecords& console, MonitorState& monitor, RunClock& runClock) {
  PortIo& port = console.pc.port;
  if (monitor.osRunning && monitor.osSignalWatch) {
    if (linkSelectAndRead(port, kOsSignal, 0) & kOsSignalRaised) {
      refreshStatusRows(console, kSignalMark.bytes());
      monitor.osSignalWatch = false;
    }
    return false;
  }
  const bool halted = (linkReadRegister(port, kRunStatus) & kRunStatusHalted) ||
                      (registerStandsStill(port) &&
                       std::all_of(std::begin(kStableBlocks), std::end(kStableBlocks),
                                   [&](uint8_t first) { return blockStandsStill(port, first); }));
  if (!halted) return false;
  runClock.restartRequest = true;
  return true;
}

bool stepBoot(FrameRecords& console, MonitorState& monitor, RunClock& runClock) {
  PortIo& port = console.pc.port;
  if (monitor.bootState == 0) return false;
  if ((linkSelectAndRead(port, kPanelRegister, 0) & kAddressCompareShown) &&
      (linkReadRegister(port, kStopStatus) & kStopStatusAddressCompare)) {
    switch (monitor.bootState) {
      case 1:
        nextStage(console, monitor, 0x7001, 2, kFirstStage.bytes());
        break;
      case 2:
        nextStage(console, monitor, 0x7002, 3, kSecondStage.bytes());
        break;
      case 3:
        writeLongRegister(port, kAkRegister, console.stopValues.entry[0]);
        monitor.bootState = 0;
        addressCompareStopOff(port, console.latches);
        sendStartCommand(port);
        greetOs(console, monitor);
        break;
      default:
        monitor.bootState = 0;
        return false;
    }
    runClock.restartRequest = false;
    return true;
  }
  const bool operatorStop = linkSelectAndRead(port, kStartRegister, 0) & kOperatorStopShown;
  if (!operatorStop && (linkReadRegister(port, kRunStatus) & kRunStatusHalted)) reportBootFailure(console, monitor);
  return false;
}

bool isStopHalt(PortIo& port, ControlShadow& latches) {
  setLatchBit(port, latches, kAind);
  const uint8_t state = linkSelectAndRead(port, kMachineStatus, kStopKindSelector);
  clearLatchBit(port, latches, kAind);
  if (state & kStopKindSecondForm) {
    return (linkReadRegister(port, kRkHigh) & 0x0F) == kSecondFormStopHigh &&
           (linkReadRegister(port, kRkMiddle) & kSecondFormStopMiddle);
  }
  return (linkReadRegister(port, kRkOperation) >> 4) == (stopInstructionByte(1) >> 4) &&
         (linkReadRegister(port, kRkHigh) & 0x0F) == (stopInstructionByte(3) & 0x0F) &&
         linkReadRegister(port, kRkMiddle) == stopInstructionByte(2);
}

bool isTestEndHalt(PortIo& port) {
  if (linkSelectAndRead(port, kBootResult, 0) != kTestEndCode) return false;
  std::array<uint8_t, 3> status{};
  linkReadBlock(port, status.data(), kRkOperation, 3, 1, 1);
  if (status[0] != stopInstructionByte(1) || status[1] != stopInstructionByte(2) ||
      (status[2] & 0x0F) != (stopInstructionByte(3) & 0x0F)) {
    return false;
  }
  constexpr uint8_t kGroup = (1u << kSchas.bitsPerRegister) - 1;
  const uint8_t address = linkSelectAndRead(port, kSchas.lowRegister, 0) & kGroup;
  if (std::find(std::begin(kTestEndAddresses), std::end(kTestEndAddresses), address) == std::end(kTestEndAddresses)) {
    return false;
  }
  std::array<uint8_t, 3> next{};
  linkReadBlock(port, next.data(), kSchas.lowRegister + 1, 3, 1, 1);
  return (next[0] & kGroup) == 0;
}

}  // namespace velzor
