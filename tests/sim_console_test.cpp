// The console's own machine monitor and main loop against the simulated machine running the
// images of sim/images: what an operator sees when a test image ends, halts or runs for ever,
// and when the OS image boots or fails to.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "core/console.h"
#include "core/machine_monitor.h"
#include "core/main_loop.h"
#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"
#include "link/memory_image_file.h"
#include "sim/listing.h"
#include "sim/simulator.h"
#include "tests/support/sim_images.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using test::readListing;

using test::operator""_cp;

// A console started up on the in-memory PC, its link wired to the simulator. Every idle look
// at the keyboard lets a hundredth of a second pass, so the machine runs on between polls.
struct SimulatedPc {
  test::TestPlatform pc;
  sim::Simulator machine{pc.clock, true};
  ProgramConsole console{pc.services(machine)};

  SimulatedPc() {
    pc.keyboard.onIdlePoll = [this] { pc.clock.advanceHundredths(1); };
    startUp(console);
  }
  SimulatedPc(const SimulatedPc&) = delete;
  SimulatedPc& operator=(const SimulatedPc&) = delete;

  // The words of a listing into memory, as a memory image load puts them there.
  void load(const std::string& listing) { assemble(readListing(listing)); }
  void assemble(const std::string& text) {
    const auto image = sim::assembleListing(text);
    ASSERT_EQ(image.error, "") << text;
    const DecodedImage words = decodeImage(image.file);
    ASSERT_EQ(words.fault, ImageFault::kNone);
    writeMemoryBlock(machine, words.records.data(), words.header.start, static_cast<uint16_t>(words.header.length));
  }
  // A line typed at the keyboard (code page 866) and ended by Enter.
  void enter(const std::string& line) {
    pc.keyboard.type(line);
    pc.keyboard.type({test::kKeyEnter});
    while (!pc.keyboard.keys.empty()) mainLoopPass(console);
  }
  // Main loop passes until done() holds; false when it never did.
  bool runUntil(const std::function<bool()>& done, int passes = 3000) {
    for (int i = 0; i < passes; ++i) {
      if (done()) return true;
      mainLoopPass(console);
    }
    return done();
  }
  void run(int passes) {
    runUntil([] { return false; }, passes);
  }
  bool halted() { return console.mainLoop.lastPollResult == 1; }
  std::string row(int r, int first = 1, int last = kScreenColumns) {
    return test::trimmed(test::videoRow(pc.video, r, first, last));
  }
  std::string reasons() { return row(25, 1, 66); }

  // ВЫЗОС without letters, step by step as the boot directive makes it: the image in memory,
  // ОР, У0, АР, the АК stop at octal 1000000, boot state 1 and the start command.
  void bootOs(const std::string& listing) {
    load(listing);
    enter("ОР"_cp);
    enter("У0"_cp);
    enter("АР"_cp);
    console.stopValues.entry[0] = 0;  // АК as the machine held it before the boot
    enter("ВАК"_cp);
    writeLongRegister(machine, kAkRegister, 01000000);
    console.monitor.bootState = 1;
    linkSetControl(machine, 0xE9, 0x08);
  }
};

TEST(SimConsole, TestImagesHaltAsTheRunnerAndTheStopReportSeeThem) {
  struct Case {
    const char* listing;
    const char* technician;  // what is done at the machine once it runs, "" nothing
    bool stopHalt;           // isStopHalt: a СТОП halt
    bool testEnd;            // isTestEndHalt
    std::string reasons;
  };
  const Case cases[] = {
      {"test-end.lst", "", true, true, "Причина: СТОП"_cp},
      {"test-stop.lst", "", true, false, "Причина: СТОП"_cp},
      {"test-forever.lst", "halt", false, false, "Причина: сбой ТОСТРК"_cp},
      // The halt bit hidden: the stability sampling alone finds the halt.
      {"test-forever.lst", "halt|reg 0x49 0 0x20", false, false, "Причина:"_cp},
  };
  for (const Case& c : cases) {
    SimulatedPc s;
    s.load(c.listing);
    s.enter("П"_cp);
    s.run(20);
    for (std::string_view rest = c.technician; !rest.empty();) {
      const size_t bar = rest.find('|');
      ASSERT_EQ(s.machine.command(rest.substr(0, bar)), "") << c.listing;
      rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }
    ASSERT_TRUE(s.runUntil([&] { return s.halted(); })) << c.listing;
    EXPECT_EQ(isStopHalt(s.console.pc.port, s.console.latches), c.stopHalt) << c.listing;
    EXPECT_EQ(isTestEndHalt(s.console.pc.port), c.testEnd) << c.listing;
    s.run(50);
    EXPECT_TRUE(s.halted()) << c.listing;
    EXPECT_EQ(s.reasons(), c.reasons) << c.listing;
    EXPECT_EQ(s.pc.console.bellCount(), 1) << c.listing << ": each halt is reported once, with one bell";
    EXPECT_EQ(s.console.latches.latch[1], 0) << "the AIND bit of the stop check is off again";
    EXPECT_EQ(s.machine.interface().latch(1), 0);
  }
}

TEST(SimConsole, StopCheckKnowsBothСтопPatterns) {
  // РК loaded through ПКТ; 0x58 under selector 0x19 (read with AIND on) picks the pattern.
  struct Case {
    uint8_t register58;
    uint32_t rk;  // 0x53 most significant
    bool stopHalt;
  };
  const Case cases[] = {
      {0x00, 0x03F07000, true},  {0x00, 0xA3F07F0F, true},  {0x00, 0x03F17000, false}, {0x00, 0x03F06000, false},
      {0x00, 0x0D800000, false}, {0x10, 0x0D800000, true},  {0x10, 0x3DFF0000, true},  {0x10, 0x0D7F0000, false},
      {0x10, 0x03F07000, false}, {0xEF, 0x03F07000, true},
  };
  for (const Case& c : cases) {
    SimulatedPc s;
    ASSERT_EQ(s.machine.command("reg 0x58 0x19 " + std::to_string(c.register58)), "");
    loadPktValue(s.machine, c.rk);
    EXPECT_EQ(isStopHalt(s.console.pc.port, s.console.latches), c.stopHalt) << std::hex << int(c.register58) << " " << c.rk;
    EXPECT_EQ(s.machine.interface().latch(1), 0) << "AIND is off again";
  }
}

// A console started on a freshly powered machine reports, at its first poll, the reset that
// power-on is: " У0", once, with one bell; no fault of the stop circuit.
TEST(SimConsole, FreshlyPoweredMachineIsReportedStandingReset) {
  SimulatedPc s;
  s.run(20);
  EXPECT_TRUE(s.halted());
  EXPECT_EQ(s.reasons(), "Причина:  У0"_cp);
  EXPECT_EQ(s.pc.console.bellCount(), 1);
  s.enter("П"_cp);
  s.run(20);
  EXPECT_FALSE(s.halted()) << "it runs from the reset address";
}

TEST(SimConsole, RunningImageIsSeenRunningAtEveryPoll) {
  SimulatedPc s;
  s.load("test-forever.lst");
  s.enter("П"_cp);
  for (int i = 0; i < 300; ++i) {
    mainLoopPass(s.console);
    ASSERT_FALSE(s.halted()) << "pass " << i;
  }
  EXPECT_EQ(s.pc.console.bellCount(), 0);
  EXPECT_EQ(s.row(25, 69), "0:00:03.0") << "the clock shows the running time";
}

TEST(SimConsole, OperatorAndAddressCompareStopsAreReportedWithTheirReasons) {
  struct Case {
    std::string directive;
    std::string reasons;
  };
  const Case cases[] = {
      {"ОР"_cp, "Причина: ОР"_cp},
      // АК value 1 is address 1, where the image loops: the machine stops before its word.
      {"ВАК 1"_cp, "Причина: ост. АК"_cp},
  };
  for (const Case& c : cases) {
    SimulatedPc s;
    s.console.stopValues.entry[0] = 1;
    s.load("test-forever.lst");
    s.enter("П"_cp);
    s.run(20);
    ASSERT_FALSE(s.halted());
    s.enter(c.directive);
    ASSERT_TRUE(s.runUntil([&] { return s.halted() && s.pc.console.bellCount() == 1; })) << c.directive;
    EXPECT_EQ(s.reasons(), c.reasons) << c.directive;
    EXPECT_FALSE(isStopHalt(s.console.pc.port, s.console.latches)) << c.directive;
    EXPECT_FALSE(isTestEndHalt(s.console.pc.port)) << c.directive;
  }
}

TEST(SimConsole, WordCompareAndResetHaltsAreReportedByTheirGroups) {
  // These halts show in register 0x7E, not in the halt bit: the report names their group
  // alone, with no "сбой ТОСТРК" of an unexplained halt.
  struct Case {
    uint8_t compareLatch;  // latch 2: 0x02 ВАЧ, 0x04 ВАЗ
    uint32_t ach;
    bool reset;  // У0 typed while the program runs
    std::string reasons;
  };
  const Case cases[] = {
      {0x02, 0100, false, "Причина: ост.АЧ(чт)"_cp},
      {0x06, 0101, false, "Причина: ост.АЧ(зп)"_cp},
      {0x00, 0, true, "Причина:  У0"_cp},
  };
  for (const Case& c : cases) {
    SimulatedPc s;
    s.assemble("org 1\n load 0o100\n store 0o101\n jump 1\n");
    loadLatch(s.machine, s.console.latches, 2, c.compareLatch);
    writeLongRegister(s.machine, kAchRegister, c.ach);
    s.enter("П"_cp);
    if (c.reset) {
      s.run(20);
      ASSERT_FALSE(s.halted());
      s.enter("У0"_cp);
    }
    ASSERT_TRUE(s.runUntil([&] { return s.halted() && s.pc.console.bellCount() == 1; })) << c.reasons;
    EXPECT_EQ(s.reasons(), c.reasons);
    s.run(20);
    EXPECT_TRUE(s.halted()) << c.reasons;
    EXPECT_EQ(s.pc.console.bellCount(), 1) << c.reasons;
  }
}

// From the reset address the machine runs through no-operations, so АК alone decides where it stops.
TEST(SimConsole, ResetThenAddressCompareStopsAtTheTypedAddress) {
  struct Case {
    std::vector<std::string> lines;
    uint32_t stop;
  };
  const Case cases[] = {
      {{"У0"_cp, "АК 100"_cp, "ВАК"_cp, "П"_cp}, 0100},
      {{"У0"_cp, "ДФ16"_cp, "АК 1Ф"_cp, "ВАК"_cp, "П"_cp}, 0x1F},
      {{"У0"_cp, "ВАК 2"_cp, "П"_cp}, 01000},  // АК value 2
      {{"П"_cp, "У0"_cp, "АК 0"_cp, "ВАК"_cp, "П"_cp}, 0},  // У0 leaves it at address 0
  };
  for (const Case& c : cases) {
    SimulatedPc s;
    s.console.stopValues.entry[1] = 01000;
    for (const std::string& line : c.lines) s.enter(line);
    // A second of machine time, far less than a lap of the 8M-word memory.
    ASSERT_TRUE(s.runUntil([&] { return s.pc.console.bellCount() == 1; }, 100)) << c.stop;
    EXPECT_EQ(s.reasons(), "Причина: ост. АК"_cp) << c.stop;
    EXPECT_EQ(s.machine.machine().instructionAddress(), c.stop);
  }
}

// П shows the frame, which polls the running machine and then holds it with ОР: a machine that
// reaches a compare stop in between has stopped of its own, and the display must not start it
// past the stop. Every address around that moment is tried.
TEST(SimConsole, CompareStopJustAfterTheStartIsKept) {
  struct Case {
    std::string compareAddress;  // typed after У0; the address follows when it ends in a blank
    std::string stopOn;
    bool loadAtAddress;  // the word at the address loads word 0o100
    std::string reasons;
  };
  const Case cases[] = {
      {"АК "_cp, "ВАК"_cp, false, "Причина: ост. АК"_cp},
      {"АЧ 100"_cp, "ВАЧ"_cp, true, "Причина: ост.АЧ(чт)"_cp},
  };
  for (const Case& c : cases) {
    for (uint32_t address = 0100; address <= 0300; ++address) {
      SimulatedPc s;
      if (c.loadAtAddress) s.assemble("org " + std::to_string(address) + "\n load 0o100\n");
      char octal[16];
      std::snprintf(octal, sizeof octal, "%o", address);
      s.enter("У0"_cp);
      s.enter(c.compareAddress + (c.compareAddress.back() == ' ' ? octal : ""));
      s.enter(c.stopOn);
      s.enter("П"_cp);
      ASSERT_TRUE(s.runUntil([&] { return s.pc.console.bellCount() == 1; }, 100)) << c.stopOn << " " << octal;
      EXPECT_EQ(s.reasons(), c.reasons) << octal;
      // The address compare stops before the word, the word compare after the load.
      EXPECT_EQ(s.machine.machine().instructionAddress(), address + (c.loadAtAddress ? 1 : 0)) << octal;
    }
  }
}

// The word compare watches the processor's loads (ВАЗ off) or stores (ВАЗ on), not its fetches.
TEST(SimConsole, WordCompareDirectivesStopWhereTheProgramReachesTheAddress) {
  struct Case {
    std::vector<std::string> lines;
    std::string reasons;  // "" no stop
  };
  const Case cases[] = {
      {{"АЧ 100"_cp, "ВАЧ"_cp}, "Причина: ост.АЧ(чт)"_cp},
      {{"АЧ 101"_cp, "ВАЗ"_cp}, "Причина: ост.АЧ(зп)"_cp},
      {{"ВАЧ 3"_cp}, "Причина: ост.АЧ(чт)"_cp},   // АЧ value 3 is 0o100
      {{"АЧ 2"_cp, "ВАЧ"_cp}, ""},              // word 2 is only fetched
      {{"АЧ 101"_cp, "ВАЧ"_cp}, ""},            // word 0o101 is only written
      {{"АЧ 100"_cp, "ВАЧ"_cp, "ИАЧ"_cp}, ""},
  };
  for (const Case& c : cases) {
    SimulatedPc s;
    s.console.stopValues.entry[6] = 0100;
    s.assemble("org 1\n load 0o100\n store 0o101\n jump 1\n");
    s.enter("У0"_cp);
    for (const std::string& line : c.lines) s.enter(line);
    s.enter("П"_cp);
    const bool stopped = s.runUntil([&] { return s.pc.console.bellCount() == 1; }, 300);
    EXPECT_EQ(stopped, !c.reasons.empty()) << c.lines[0];
    if (stopped) {
      EXPECT_EQ(s.reasons(), c.reasons) << c.lines[0];
    }
  }
}

// What the directives load into latches 3 to 6 the interface shows again in 0xEB and 0xEC,
// and a console started afresh on the same machine rebuilds the same copies from them.
TEST(SimConsole, LatchDirectivesReadBackAndSurviveAResync) {
  struct Case {
    std::vector<std::string> lines;
    uint8_t reg;
    uint8_t readBack;
  };
  const Case cases[] = {
      {{"Г 3 1"_cp}, 0xEC, 0x38},
      {{"АРБ"_cp, "Г 5 17"_cp}, 0xEC, 0xDF},
      {{"Г 2 1"_cp, "Г 4 20"_cp}, 0xEC, 0x48},  // the refused period keeps the one before
      {{"СОС 5"_cp}, 0xEB, 0x14},
      {{"КОНФ 1 1"_cp, "СОС 2"_cp}, 0xEB, 0x0B},
  };
  for (const Case& c : cases) {
    SimulatedPc s;
    for (const std::string& line : c.lines) s.enter(line);
    EXPECT_EQ(linkSelectAndRead(s.machine, c.reg, 0), c.readBack) << c.lines.back();
    ProgramConsole fresh{s.console.pc};
    startUp(fresh);
    EXPECT_EQ(fresh.latches.latch, s.console.latches.latch) << c.lines.back();
  }
}

TEST(SimConsole, GeneratorMarkShowsWhileTheGeneratorHasAMode) {
  SimulatedPc s;
  s.enter("Г 3 1"_cp);
  EXPECT_EQ(s.pc.video.character(24, 66), 0x83) << "Г at row 25, column 67";
  EXPECT_EQ(s.pc.video.attribute(24, 66), 0xA6);
  s.enter("Г 0"_cp);
  EXPECT_EQ(s.pc.video.character(24, 66), ' ');
}

TEST(SimConsole, PktLoadsTheInstructionRegisterOfTheStoppedMachine) {
  SimulatedPc s;
  s.console.stopValues.entry[8 + 18] = 0x03F07011;  // ПКТ value 19: a СТОП with code 0x11
  s.enter("У0"_cp);
  s.enter("ПКТ 23"_cp);
  EXPECT_EQ(linkReadRegister(s.machine, 0x50), 0x11);
  EXPECT_FALSE(s.machine.machine().running());
  EXPECT_TRUE(isStopHalt(s.console.pc.port, s.console.latches));
  EXPECT_EQ(s.machine.interface().latch(1) & 0x01, 0x01) << "ОР is on";
}

TEST(SimConsole, FrameShownWhileTheImageRunsLeavesItRunning) {
  SimulatedPc s;
  s.load("test-forever.lst");
  s.enter("П"_cp);
  s.run(20);
  s.enter("К 0"_cp);
  EXPECT_EQ(s.console.latches.latch[1], 0);
  EXPECT_EQ(s.machine.interface().latch(1), 0) << "ОР is off again";
  EXPECT_TRUE(s.machine.machine().running()) << "the display restarted the machine it stopped";
  for (int i = 0; i < 50; ++i) {
    mainLoopPass(s.console);
    ASSERT_FALSE(s.halted());
  }
  EXPECT_EQ(s.pc.console.bellCount(), 0);
}

TEST(SimConsole, OsImageBootsThroughItsThreePlannedStopsToTheGreeting) {
  SimulatedPc s;
  s.bootOs("serwis.lst");
  ASSERT_TRUE(s.runUntil([&] { return s.console.monitor.bootState == 2; }));
  EXPECT_EQ(s.row(24, 69, 80), "ГЕНС3"_cp);
  ASSERT_TRUE(s.runUntil([&] { return s.console.monitor.bootState == 3; }));
  EXPECT_EQ(s.row(24, 69, 80), "ГЕНС1"_cp);
  ASSERT_TRUE(s.runUntil([&] { return s.console.monitor.osRunning; }));
  EXPECT_EQ(s.console.monitor.bootState, 0);
  EXPECT_EQ(s.row(25, 12, 66), " Здравствуйте! ОС ТОРВИК  версия 153"_cp);
  EXPECT_EQ(s.row(24, 69, 80), "ТОРВИК153"_cp);
  EXPECT_EQ(s.console.latches.latch[2] & 0x01, 0) << "the address compare is off after the boot";
  EXPECT_EQ(s.machine.interface().latch(2) & 0x01, 0);
  ASSERT_TRUE(s.runUntil([&] { return !s.console.monitor.osSignalWatch; })) << "the OS raises С";
  EXPECT_EQ(s.pc.video.character(24, 67), 0x91) << "the С mark";
  EXPECT_EQ(s.pc.video.attribute(24, 67), 0xA6);
  for (int i = 0; i < 50; ++i) {
    mainLoopPass(s.console);
    ASSERT_FALSE(s.halted()) << "the OS runs on";
  }
  EXPECT_EQ(s.pc.console.bellCount(), 0) << "planned stops are no halts to report";
  std::array<uint8_t, 9> name{};
  readMemoryWord(s.machine, name.data(), 0);
  EXPECT_EQ(std::string(name.begin() + 1, name.end()), "ТОРВИК53"_cp);
}

TEST(SimConsole, OsImageThatFailsAfterTheFirstStopShowsItsCode) {
  SimulatedPc s;
  s.bootOs("fail30/serwis.lst");
  ASSERT_TRUE(s.runUntil([&] { return s.console.monitor.bootState == 2; }));
  ASSERT_TRUE(s.runUntil([&] { return s.console.monitor.bootState == 0; }));
  EXPECT_EQ(s.row(24, 40, 66), "Включи или проверь У0"_cp);
  s.run(20);
  EXPECT_EQ(s.reasons(), "Причина: СТОП"_cp);
  EXPECT_EQ(s.pc.console.bellCount(), 1);
  EXPECT_FALSE(s.console.monitor.osRunning);
}

TEST(SimConsole, OperatorStopDuringTheBootEndsItWithTheStopReport) {
  SimulatedPc s;
  s.bootOs("serwis.lst");
  s.run(5);
  ASSERT_EQ(s.console.monitor.bootState, 1);
  s.enter("ОР"_cp);
  ASSERT_TRUE(s.runUntil([&] { return s.pc.console.bellCount() == 1; }));
  EXPECT_EQ(s.reasons(), "Причина: ОР"_cp);
  EXPECT_EQ(s.console.monitor.bootState, 0);
  EXPECT_EQ(s.machine.interface().latch(2) & 0x01, 0) << "the stop report switched the address compare off";
}

}  // namespace
}  // namespace velzor
