#include <gtest/gtest.h>

#include <algorithm>

#include "core/machine_monitor.h"
#include "core/stop_report.h"
#include "core/main_loop.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace test;

TEST(CoreMachineMonitor, PollTrustsTheHaltBitOrFrozenRegisters) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> scripts;
    uint16_t halted;
    int readsOf40;
  };
  const Case cases[] = {
      {"halt bit", {{0x49, {0x40}}}, 1, 0},
      {"all frozen", {}, 1, 16},
      {"0x40 changes on the 16th reading", {{0x40, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}}}, 0, 16},
      {"0x40 changes at once", {{0x40, {1, 2}}}, 0, 2},
      {"0x72 changes in the last block", {{0x72, {5, 5, 5, 5, 6}}}, 0, 16},
      {"0x5B changes once", {{0x5B, {5, 9}}}, 0, 16},
  };
  for (const Case& c : cases) {
    TestConsole t;
    t.console.runClock.restartRequest = false;
    for (const auto& [reg, values] : c.scripts) t.pc.port.script(reg, values);
    EXPECT_EQ(pollMachine(t.console, t.console.monitor, t.console.runClock), c.halted) << c.name;
    EXPECT_EQ(t.console.runClock.restartRequest, c.halted == 1) << c.name;
    EXPECT_EQ(t.pc.port.reads(0x40), c.readsOf40) << c.name;
  }
}

TEST(CoreMachineMonitor, PendingSignalWatchHidesHalts) {
  TestConsole t;
  t.console.monitor.osRunning = t.console.monitor.osSignalWatch = true;
  t.pc.port.script(0x49, {0x40});
  EXPECT_EQ(pollMachine(t.console, t.console.monitor, t.console.runClock), 0);
  t.pc.port.set(0x82, 0, 0x40);
  EXPECT_EQ(pollMachine(t.console, t.console.monitor, t.console.runClock), 0);
  EXPECT_FALSE(t.console.monitor.osSignalWatch);
  EXPECT_EQ(t.pc.video.character(24, 67), 0x91) << "the С mark";
  EXPECT_EQ(t.pc.video.attribute(24, 67), 0xA6);
  EXPECT_EQ(pollMachine(t.console, t.console.monitor, t.console.runClock), 1);
}

TEST(CoreMachineMonitor, StopReasons) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, std::vector<uint8_t>>> plain;
    std::vector<std::tuple<uint8_t, uint8_t, uint8_t>> selected;
    std::string reasons;
  };
  const Case cases[] = {
      {"halt without a known cause", {{0x49, {0x60}}}, {{0x4F, 0, 0x10}}, "Причина: сбой ТОСТРК"_cp},
      {"address compare and ОР", {{0x49, {0x60}}, {0x4B, {0x04}}}, {{0xE9, 0, 0x01}, {0xEA, 0, 0x08}},
       "Причина: ост. АК,ОР"_cp},
      {"reset group", {{0x49, {0x20}}}, {{0x7E, 0, 0x10}}, "Причина:  У0"_cp},
      {"channel", {{0x49, {0x00}}}, {{0x40, 0, 0x10}, {0x40, 1, 0x50}, {0x4F, 5, 0x00}}, "Причина: ГС БРС5"_cp},
      {"word compare off", {{0x49, {0x20}}, {0x7E, {0x20}}}, {}, "Причина: сбой ост.РР:ОСТ РР=1 ВКЛАЧ=0"_cp},
      {"word compare read hit", {{0x49, {0x20}}, {0x7E, {0x20}}, {0x7C, {0x80}}}, {}, "Причина: ост.АЧ(чт)"_cp},
      {"СТОП from the state word", {{0x49, {0x60}}, {0x51, {0x7A}}, {0x52, {0xF0}}, {0x53, {0x93}}}, {},
       "Причина: СТОП"_cp},
      {"СТОП with the state bit", {{0x49, {0x60}}, {0x52, {0x80}}, {0x53, {0x0D}}}, {{0x58, 0x19, 0x10}},
       "Причина: СТОП"_cp},
      {"СТОП hidden by ИО", {{0x49, {0x60}}, {0x51, {0x70}}, {0x52, {0xF0}}, {0x53, {0x03}}}, {{0xEA, 0, 0x08}},
       "Причина: сбой ТОСТРК"_cp},
      {"word compare write hit", {{0x49, {0x20}}, {0x7E, {0x20}}, {0x7C, {0x40}}}, {{0xEA, 0, 0x04}},
       "Причина: ост.АЧ(зп)"_cp},
      {"write hit without write compare", {{0x49, {0x20}}, {0x7E, {0x20}}, {0x7C, {0x40}}}, {},
       "Причина: сбой ост.РР:ОСТ РР=1 ВКЛАЧ=0"_cp},
      {"АЧ and РР differ", {{0x49, {0x20}}, {0x7E, {0x20}}, {0x67, {0x01}}}, {{0xEA, 0, 0x02}},
       "Причина: сбой ост.РР:АЧ!=РР"_cp},
      {"АЧ and РР agree", {{0x49, {0x20}}, {0x7E, {0x20}}}, {{0xEA, 0, 0x02}}, "Причина: сбой ост.РР:ЗПАЧ->ЗПП->СЧП"_cp},
      {"channel of no group", {{0x49, {0x00}}}, {{0x40, 4, 0x30}, {0x4F, 3, 0x00}}, "Причина: ГС БРС3"_cp},
      {"comma kept before a later reason", {{0x49, {0x00}}}, {{0x7E, 0, 0x10}, {0x40, 4, 0x70}},
       "Причина:  У0,ГС БРС7"_cp},
      {"no channel check while bit 5 is set", {{0x49, {0x20}}}, {{0x4F, 0, 0x00}}, "Причина:"_cp},
  };
  for (const Case& c : cases) {
    TestConsole t;
    for (const auto& [reg, values] : c.plain) t.pc.port.script(reg, values);
    for (const auto& [reg, sel, value] : c.selected) t.pc.port.set(reg, sel, value);
    reportStop(t.console, t.console.monitor);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), c.reasons) << c.name;
    EXPECT_EQ(t.pc.video.cursorColumn, 4) << c.name;
  }
}

TEST(CoreMachineMonitor, StopHaltReadsUnderAindAndShowsTheStopFrameOnlyWhileTheOsRuns) {
  for (const bool osRunning : {false, true}) {
    TestConsole t;
    t.console.monitor.osRunning = osRunning;
    t.pc.port.script(0x49, {0x60});
    t.pc.port.script(0x51, {0x70});
    t.pc.port.script(0x52, {0xF0});
    t.pc.port.script(0x53, {0x03});
    t.pc.port.set(0x51, 0, 0x08);
    reportStop(t.console, t.console.monitor);
    // AIND on, the state word under selector 0x19, AIND off (the next plain reads follow it).
    const auto& sent = t.pc.port.transactions;
    const auto on = std::find(sent.begin(), sent.end(), std::vector<uint8_t>{0x02, 0xF2});
    ASSERT_NE(on, sent.end());
    ASSERT_GE(sent.end() - on, 3);
    EXPECT_EQ(on[1], (std::vector<uint8_t>{0x19, 0xEF, 0x58}));
    EXPECT_EQ((std::vector<uint8_t>(on[2].begin(), on[2].begin() + 2)), (std::vector<uint8_t>{0x00, 0xF2}));
    EXPECT_EQ(t.console.latches.latch[1], 0x00);
    EXPECT_EQ(t.console.frameDisplay.lastShownFrame, osRunning ? 61 : -1) << osRunning;
  }
}

TEST(CoreMachineMonitor, StopReportEndsAnInterruptedBoot) {
  TestConsole t;
  t.console.monitor.bootState = 2;
  t.console.latches.latch[2] = 0x01;
  t.pc.port.script(0x49, {0x60});
  reportStop(t.console, t.console.monitor);
  EXPECT_EQ(t.console.monitor.bootState, 0);
  EXPECT_EQ(t.console.latches.latch[2], 0x00);
}

TEST(CoreMachineMonitor, BootStagesAndGreeting) {
  TestConsole t;
  t.console.monitor.bootState = 1;
  t.console.stopValues.entry[0] = 0x40000;
  t.pc.port.set(0xEA, 0, 0x01);
  t.pc.port.script(0x4B, {0x04});
  EXPECT_TRUE(stepBoot(t.console, t.console.monitor, t.console.runClock));
  EXPECT_EQ(t.console.monitor.bootState, 2);
  EXPECT_TRUE(t.pc.port.wrote({0x70, 0xEF, 0xFA}));
  EXPECT_TRUE(t.pc.port.wrote({0x01, 0xEF, 0xFA}));
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 69, 80)), "ГЕНС3"_cp);
  EXPECT_TRUE(stepBoot(t.console, t.console.monitor, t.console.runClock));
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 69, 80)), "ГЕНС1"_cp);
  // The version word at 6000004 (octal): byte 1 is 5, byte 0 is 3.
  t.pc.port.script(0x89, {5});
  t.pc.port.script(0x88, {3});
  EXPECT_TRUE(stepBoot(t.console, t.console.monitor, t.console.runClock));
  EXPECT_EQ(t.console.monitor.bootState, 0);
  EXPECT_TRUE(t.console.monitor.osRunning);
  EXPECT_TRUE(t.console.monitor.osSignalWatch);
  EXPECT_FALSE(t.console.runClock.restartRequest);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 12, 66)), " Здравствуйте! ОС ТОРВИК  версия 153"_cp);
  EXPECT_TRUE(t.pc.port.wrote({0x04, 0xEF, 0xFA})) << "the last stop: АК value 1";
  EXPECT_EQ(t.console.latches.latch[2], 0x00) << "the address compare is off";
  // Memory word 0 takes the OS name with its version, one data byte per transaction to 0xFE.
  const std::string name = "ТОРВИК53"_cp;
  for (char c : name) EXPECT_TRUE(t.pc.port.wrote({static_cast<uint8_t>(c), 0xEF, 0xFE})) << c;
}

TEST(CoreMachineMonitor, BootFailureMessage) {
  TestConsole t;
  t.console.monitor.bootState = 1;
  t.console.monitor.bootDevice = 0x1A;
  t.pc.port.script(0x49, {0x40});
  t.pc.port.script(0x50, {0x30});
  EXPECT_FALSE(stepBoot(t.console, t.console.monitor, t.console.runClock));
  EXPECT_EQ(t.console.monitor.bootState, 0);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 40)), "Включи или проверь У1a"_cp);

  TestConsole stopped;
  stopped.console.monitor.bootState = 2;
  stopped.pc.port.set(0xE9, 0, 0x01);
  EXPECT_FALSE(stepBoot(stopped.console, stopped.console.monitor, stopped.console.runClock));
  EXPECT_EQ(stopped.console.monitor.bootState, 2) << "a halt in ОР mode leaves the boot where it was";
}

// A boot that halts where no planned stop is, in the main loop as it polls: the message for the
// code in register 0x50 at row 24, column 40 in the boot colours, the boot ended, and the stop
// report with its bell after it. A code without a message writes nothing there.
TEST(CoreMachineMonitor, EveryBootFailureCodeShowsItsMessageBeforeTheStopReport) {
  struct Case {
    uint8_t code;
    uint16_t bootState;
    std::string message;  // from column 40, its closing blank included
  };
  const Case cases[] = {
      {0x27, 1, "Ошибка номера уст-ва "_cp}, {0x30, 2, "Включи или проверь У1a "_cp},
      {0x32, 3, "Контр. сумма не совп. "_cp}, {0x33, 1, "Ошибка обмена блока "_cp},
      {0x35, 2, "На У1a не 2053 "_cp},       {0x39, 3, "Много ошибок "_cp},
      {0x00, 1, ""},                          {0x31, 2, ""},
      {0x20, 3, ""},
  };
  for (const Case& c : cases) {
    TestConsole t;
    t.console.monitor.bootState = c.bootState;
    t.console.monitor.bootDevice = 0x1A;
    t.pc.port.script(0x49, {0x60});  // halted; bit 5 set: no channel check
    t.pc.port.script(0x50, {c.code});
    mainLoopPass(t.console);
    const int end = 39 + static_cast<int>(c.message.size());
    EXPECT_EQ(videoRow(t.pc.video, 24, 40, end), c.message) << int(c.code);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, end + 1)), "") << int(c.code) << ": nothing after the message";
    if (!c.message.empty()) {
      EXPECT_EQ(t.pc.video.attribute(23, 39), 0x70) << int(c.code) << ": the boot colours";
    }
    EXPECT_EQ(t.console.monitor.bootState, 0) << int(c.code);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "Причина: сбой ТОСТРК"_cp) << int(c.code);
    EXPECT_EQ(t.pc.console.bellCount(), 1) << int(c.code);
  }
}

TEST(CoreMachineMonitor, TestEndHalt) {
  TestConsole t;
  t.pc.port.set(0x50, 0, 0x20);
  t.pc.port.script(0x51, {0x70});
  t.pc.port.script(0x52, {0xF0});
  t.pc.port.script(0x53, {0xA3});
  t.pc.port.set(0x68, 0, 0xA5);
  t.pc.port.script(0x69, {0x80});
  EXPECT_TRUE(isTestEndHalt(t.console.pc.port));

  TestConsole other;
  other.pc.port.set(0x50, 0, 0x21);
  EXPECT_FALSE(isTestEndHalt(other.console.pc.port));
}

}  // namespace
}  // namespace velzor
