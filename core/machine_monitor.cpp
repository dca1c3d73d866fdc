#include "core/machine_monitor.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/console.h"
#include "core/console_services.h"
#include "core/status_rows.h"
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

PortIo& portOf(Console& console) { return console.pc.port; }

bool registerStandsStill(Console& console) {
  const uint8_t reference = readPlain(console, kActivity);
  for (int i = 1; i < kStableReadings; ++i) {
    if (readPlain(console, kActivity) != reference) return false;
  }
  return true;
}

bool blockStandsStill(Console& console, uint8_t firstRegister) {
  std::array<uint8_t, kStableBlockBytes> reference{}, reading{};
  linkReadBlock(portOf(console), reference.data(), firstRegister, kStableBlockBytes, 1, 1);
  for (int i = 1; i < kBlockReadings; ++i) {
    linkReadBlock(portOf(console), reading.data(), firstRegister, kStableBlockBytes, 1, 1);
    if (reading != reference) return false;
  }
  return true;
}

// A boot stage: the next planned stop address, the machine started again, the stage shown.
void nextStage(Console& console, uint32_t compareAddress, uint16_t nextState, const uint8_t* stageDescription) {
  addressCompareStopOn(portOf(console), console.latches);
  writeLongRegister(portOf(console), kAkRegister, compareAddress);
  console.monitor.bootState = nextState;
  sendStartCommand(portOf(console));
  refreshStatusRows(console, stageDescription);
}

void greetOs(Console& console) {
  refreshStatusRows(console, kBlankBootLine.bytes());
  uint8_t* word = console.word.bytes.data();
  readMemoryWordForDisplay(portOf(console), word, kOsVersionAddress);
  const auto first = static_cast<uint8_t>('0' + word[1]);
  const auto second = static_cast<uint8_t>('0' + word[0]);
  console.monitor.osVersion = {first, second};
  console.pc.console.printMessage(kGreeting.format(), first, second);
  std::string name(kOsName.view());
  name.push_back(static_cast<char>(first));
  name.push_back(static_cast<char>(second));
  writeProgramName(console.pc.port, console.word, name);
  showProgramName(console, console.monitor);
  placeInputCursor(console);
  console.monitor.osSignalWatch = true;
  console.monitor.osRunning = true;
  console.fields.osTableCache.valid = false;
}

void reportBootFailure(Console& console) {
  console.pc.console.beginMessage();
  console.pc.console.write(kBootFailureStart.view());
  const uint8_t code = readPlain(console, kBootResult);
  const auto* failure = std::find_if(std::begin(kBootFailures), std::end(kBootFailures),
                                     [code](const BootFailure& f) { return f.code == code; });
  if (failure != std::end(kBootFailures)) console.pc.console.print(failure->format, console.monitor.bootDevice);
  console.pc.console.write(kBootFailureEnd.view());
  console.pc.console.endMessage();
  console.monitor.bootState = 0;
  placeInputCursor(console);
}

}  // namespace

uint8_t readPlain(Console& console, uint8_t reg) { return linkReadRegister(portOf(console), reg); }

uint8_t readSelected(Console& console, uint8_t reg, uint8_t selector) {
  return linkSelectAndRead(portOf(console), reg, selector);
}

bool pollMachine(Console& console) {
  MonitorState& monitor = console.monitor;
  if (monitor.osRunning && monitor.osSignalWatch) {
    if (readSelected(console, kOsSignal, 0) & kOsSignalRaised) {
      refreshStatusRows(console, kSignalMark.bytes());
      monitor.osSignalWatch = false;
    }
    return false;
  }
  const bool halted = (readPlain(console, kRunStatus) & kRunStatusHalted) ||
                      (registerStandsStill(console) &&
                       std::all_of(std::begin(kStableBlocks), std::end(kStableBlocks),
                                   [&](uint8_t first) { return blockStandsStill(console, first); }));
  if (!halted) return false;
  console.runClock.restartRequest = true;
  return true;
}

bool stepBoot(Console& console) {
  MonitorState& monitor = console.monitor;
  if (monitor.bootState == 0) return false;
  if ((readSelected(console, kPanelRegister, 0) & kAddressCompareShown) &&
      (readPlain(console, kStopStatus) & kStopStatusAddressCompare)) {
    switch (monitor.bootState) {
      case 1:
        nextStage(console, 0x7001, 2, kFirstStage.bytes());
        break;
      case 2:
        nextStage(console, 0x7002, 3, kSecondStage.bytes());
        break;
      case 3:
        writeLongRegister(portOf(console), kAkRegister, console.stopValues.entry[0]);
        monitor.bootState = 0;
        addressCompareStopOff(portOf(console), console.latches);
        sendStartCommand(portOf(console));
        greetOs(console);
        break;
      default:
        monitor.bootState = 0;
        return false;
    }
    console.runClock.restartRequest = false;
    return true;
  }
  const bool operatorStop = readSelected(console, kStartRegister, 0) & kOperatorStopShown;
  if (!operatorStop && (readPlain(console, kRunStatus) & kRunStatusHalted)) reportBootFailure(console);
  return false;
}

bool isStopHalt(Console& console) {
  setLatchBit(portOf(console), console.latches, kAind);
  const uint8_t state = readSelected(console, kMachineStatus, kStopKindSelector);
  clearLatchBit(portOf(console), console.latches, kAind);
  if (state & kStopKindSecondForm) {
    return (readPlain(console, kRkHigh) & 0x0F) == kSecondFormStopHigh &&
           (readPlain(console, kRkMiddle) & kSecondFormStopMiddle);
  }
  return (readPlain(console, kRkOperation) >> 4) == (stopInstructionByte(1) >> 4) &&
         (readPlain(console, kRkHigh) & 0x0F) == (stopInstructionByte(3) & 0x0F) &&
         readPlain(console, kRkMiddle) == stopInstructionByte(2);
}

bool isTestEndHalt(Console& console) {
  if (readSelected(console, kBootResult, 0) != kTestEndCode) return false;
  std::array<uint8_t, 3> status{};
  linkReadBlock(portOf(console), status.data(), kRkOperation, 3, 1, 1);
  if (status[0] != stopInstructionByte(1) || status[1] != stopInstructionByte(2) ||
      (status[2] & 0x0F) != (stopInstructionByte(3) & 0x0F)) {
    return false;
  }
  constexpr uint8_t kGroup = (1u << kSchas.bitsPerRegister) - 1;
  const uint8_t address = readSelected(console, kSchas.lowRegister, 0) & kGroup;
  if (std::find(std::begin(kTestEndAddresses), std::end(kTestEndAddresses), address) == std::end(kTestEndAddresses)) {
    return false;
  }
  std::array<uint8_t, 3> next{};
  linkReadBlock(portOf(console), next.data(), kSchas.lowRegister + 1, 3, 1, 1);
  return (next[0] & kGroup) == 0;
}

}  // namespace velzor
