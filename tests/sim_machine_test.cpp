// The processor model as the console sees it through the link: run and halt, the stops,
// reset, the stability sampling, and the simulator's own instructions.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"
#include "platform/clocks.h"
#include "sim/instruction_set.h"
#include "sim/simulator.h"

namespace velzor::sim {
namespace {

class SimMachineTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  Simulator simulator{clock, true};
  ControlShadow shadow;

  Machine& machine() { return simulator.machine(); }
  void put(uint32_t address, uint64_t word) { machine().memory.write(address, {tagWithCheckBits(0, word), word}); }
  void put(uint32_t address, Operation op, uint32_t n = 0, uint8_t a = 0, uint8_t b = 0) {
    put(address, instructionWord(op, a, b, n));
  }
  void start() { linkSetControl(simulator, 0xE9, 0x08); }
  void resetGeneral() { linkWriteRegister(simulator, 0xE9, 0x03); }
  bool halted() { return linkReadRegister(simulator, 0x49) & 0x40; }
  // Reads of register 0x40 until the machine stands (with or without the halt bit), at most limit.
  void runUntilHalted(int limit = 100000) {
    for (int i = 0; i < limit && machine().running(); ++i) linkReadRegister(simulator, 0x40);
  }
  uint32_t field(uint8_t high, int bits) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value = value << bits | (linkSelectAndRead(simulator, static_cast<uint8_t>(high - i), 0) & ((1u << bits) - 1));
    }
    return value;
  }
  uint32_t schas() { return field(0x6B, 7); }
  uint32_t rk() { return field(0x53, 8); }
  // The console's stability sampling without the halt bit: 0x40 sixteen times, then 0x70-0x73
  // and 0x58-0x5B five times each. True when everything stood still.
  bool registersStandStill() {
    const uint8_t reference = linkReadRegister(simulator, 0x40);
    for (int i = 0; i < 15; ++i) {
      if (linkReadRegister(simulator, 0x40) != reference) return false;
    }
    for (uint8_t first : {0x70, 0x58}) {
      std::array<uint8_t, 4> ref{}, now{};
      linkReadBlock(simulator, ref.data(), first, 4, 1, 1);
      for (int i = 0; i < 4; ++i) {
        linkReadBlock(simulator, now.data(), first, 4, 1, 1);
        if (now != ref) return false;
      }
    }
    return true;
  }
};

// Power-on is a general reset: the machine stands in the reset group at the reset address, as
// after У0, with no halt bit and no stop indication of a fault.
TEST_F(SimMachineTest, PowerOnStandsAsAfterAGeneralReset) {
  EXPECT_FALSE(machine().running());
  EXPECT_FALSE(halted()) << "no halt bit";
  EXPECT_TRUE(registersStandStill());
  EXPECT_EQ(linkReadRegister(simulator, 0x7E), 0x10) << "the reset group alone";
  EXPECT_EQ(linkReadRegister(simulator, 0x49), 0x20) << "no channel check either";
  EXPECT_EQ(linkReadRegister(simulator, 0x4B), 0);
  EXPECT_EQ(schas(), kResetAddress);
  EXPECT_EQ(rk(), 0u);
  resetGeneral();
  EXPECT_EQ(linkReadRegister(simulator, 0x7E), 0x10);
  EXPECT_EQ(linkReadRegister(simulator, 0x49), 0x20);
  start();
  EXPECT_TRUE(machine().running()) << "a start runs it from there";
  EXPECT_EQ(linkReadRegister(simulator, 0x7E), 0);
}

TEST_F(SimMachineTest, StabilitySamplingSeesRunningAsRunningAndHaltedAsHalted) {
  start();
  EXPECT_FALSE(halted());
  EXPECT_FALSE(registersStandStill());
  put(0, Operation::kJump, 0);  // a loop through no-ops keeps running
  EXPECT_FALSE(registersStandStill());
  simulator.command("halt");
  EXPECT_TRUE(halted());
  EXPECT_TRUE(registersStandStill());
}

TEST_F(SimMachineTest, JumpToItselfStillLooksRunning) {
  put(1, Operation::kJump, 1);
  start();
  EXPECT_FALSE(registersStandStill());
  EXPECT_EQ(schas(), 1u);
}

TEST_F(SimMachineTest, OperatorStopHaltsAndTheStartCommandThenStepsOnce) {
  start();
  setLatchBits(simulator, shadow, 1, 0x01);
  EXPECT_TRUE(halted());
  const uint32_t at = schas();
  start();
  EXPECT_TRUE(halted());
  EXPECT_EQ(schas(), at + 1);
  EXPECT_EQ(linkSelectAndRead(simulator, 0xE9, 0) & 0x01, 0x01);
  clearLatchBits(simulator, shadow, 1, 0x01);
  EXPECT_TRUE(halted());  // clearing ОР alone does not start the machine
  start();
  EXPECT_FALSE(halted());
}

// A reset stops the machine in the reset group of 0x7E (bit 4), not with the halt bit: the
// console finds the halt by its registers standing still and names it " У0".
TEST_F(SimMachineTest, ResetsHaltTheMachine) {
  put(0x30, Operation::kStop, 0x27);
  put(1, Operation::kJump, 0x30);
  start();
  runUntilHalted();
  EXPECT_EQ(schas(), 0x30u);
  EXPECT_EQ(linkReadRegister(simulator, 0x50), 0x27);
  start();
  linkWriteRegister(simulator, 0xE9, 0x02);  // У0М keeps the address, clears РК
  EXPECT_TRUE(registersStandStill());
  EXPECT_FALSE(halted()) << "no halt bit";
  EXPECT_EQ(linkReadRegister(simulator, 0x7E) & 0x10, 0x10);
  EXPECT_EQ(linkReadRegister(simulator, 0x50), 0);
  EXPECT_NE(schas(), kResetAddress);
  start();
  EXPECT_EQ(linkReadRegister(simulator, 0x7E) & 0x10, 0) << "a start clears the reset group";
  resetGeneral();
  EXPECT_TRUE(registersStandStill());
  EXPECT_EQ(linkReadRegister(simulator, 0x7E) & 0x10, 0x10);
  EXPECT_EQ(schas(), kResetAddress);
}

TEST_F(SimMachineTest, AddressCompareStopsAtTheAddressAndStartLeavesIt) {
  setLatchBits(simulator, shadow, 2, 0x01);
  writeLongRegister(simulator, kAkRegister, 0x200);
  put(0x200, Operation::kSet, 0x33, 0x4F, 0);
  put(0x201, Operation::kJump, 0x100);
  put(0x100, Operation::kJump, 0x200);
  start();
  runUntilHalted();
  EXPECT_EQ(schas(), 0x200u);
  EXPECT_EQ(linkReadRegister(simulator, 0x4B) & 0x04, 0x04);
  EXPECT_EQ(linkSelectAndRead(simulator, 0x4F, 0), 0);
  start();  // the stop address itself runs; the next visit stops again
  runUntilHalted();
  EXPECT_EQ(linkSelectAndRead(simulator, 0x4F, 0), 0x33);
  EXPECT_EQ(schas(), 0x200u);
  EXPECT_EQ(linkReadRegister(simulator, 0x4B) & 0x04, 0x04);
  clearLatchBits(simulator, shadow, 2, 0x01);
  start();
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(halted());
}

TEST_F(SimMachineTest, AddressCompareStopsAMachineThatReachesTheAddressAfterAnotherHalt) {
  // Stepped under ОР onto the address (as a frame display's stop can leave it there), the
  // next start stops by the compare before the word runs; the start after that leaves it.
  setLatchBits(simulator, shadow, 2, 0x01);
  constexpr uint32_t kStop = kResetAddress + 2;
  writeLongRegister(simulator, kAkRegister, kStop);
  setLatchBits(simulator, shadow, 1, 0x01);
  for (int step = 0; step < 2; ++step) {
    start();
    EXPECT_TRUE(halted());
  }
  ASSERT_EQ(machine().instructionAddress(), kStop);
  EXPECT_EQ(linkReadRegister(simulator, 0x4B) & 0x04, 0) << "not yet at the compare";
  clearLatchBits(simulator, shadow, 1, 0x01);
  start();
  EXPECT_TRUE(halted());
  EXPECT_EQ(linkReadRegister(simulator, 0x4B) & 0x04, 0x04);
  EXPECT_EQ(schas(), kStop);
  EXPECT_EQ(machine().instructionAddress(), kStop);
  start();
  EXPECT_FALSE(halted());
}

TEST_F(SimMachineTest, WordCompareStopsOnReadsOrOnWrites) {
  struct Case {
    uint8_t latchBits;  // latch 2: 0x02 ВАЧ, 0x04 ВАЗ
    Operation access;
    bool stops;
    uint8_t hit;  // register 0x7C
  };
  const Case cases[] = {
      {0x02, Operation::kLoad, true, 0x80},  {0x02, Operation::kStore, false, 0},
      {0x06, Operation::kStore, true, 0x40}, {0x06, Operation::kLoad, false, 0},
      {0x00, Operation::kLoad, false, 0},
  };
  for (const auto& c : cases) {
    resetGeneral();
    loadLatch(simulator, shadow, 2, c.latchBits);
    writeLongRegister(simulator, kAchRegister, 0x777);
    put(1, c.access, 0x777);
    put(2, Operation::kStop, 0x11);
    start();
    runUntilHalted();
    EXPECT_EQ(schas(), c.stops ? 1u : 2u) << int(c.latchBits);
    EXPECT_EQ(linkReadRegister(simulator, 0x7E) & 0x20, c.stops ? 0x20 : 0) << int(c.latchBits);
    EXPECT_EQ(halted(), !c.stops) << "the word compare stops without the halt bit; the stop at 2 sets it";
    EXPECT_EQ(linkReadRegister(simulator, 0x7C) & 0xC0, c.hit) << int(c.latchBits);
    EXPECT_EQ(field(0x73, 7), c.stops ? 0x777u : 2u) << "РР holds the last address reached";
  }
}

TEST_F(SimMachineTest, StopInstructionMakesAСтопHaltWithItsCode) {
  put(1, Operation::kStop, 0x35);
  start();
  runUntilHalted();
  EXPECT_EQ(rk(), 0x03F07035u);
  EXPECT_EQ(linkReadRegister(simulator, 0x51) >> 4, 0x7);
  EXPECT_EQ(linkReadRegister(simulator, 0x52), 0xF0);
  EXPECT_EQ(linkReadRegister(simulator, 0x53) & 0x0F, 0x3);
  EXPECT_EQ(linkSelectAndRead(simulator, 0x58, 0x19) & 0x10, 0);
  start();  // the machine goes on after the stop
  EXPECT_FALSE(halted());
}

TEST_F(SimMachineTest, EndOfTestHaltAtOctal44) {
  put(1, Operation::kJump, 044);
  put(044, Operation::kStop, 0x20);
  start();
  runUntilHalted();
  EXPECT_EQ(linkSelectAndRead(simulator, 0x50, 0), 0x20);
  std::array<uint8_t, 3> status{};
  linkReadBlock(simulator, status.data(), 0x51, 3, 1, 1);
  EXPECT_EQ(status[0], 0x70);
  EXPECT_EQ(status[1], 0xF0);
  EXPECT_EQ(status[2] & 0x0F, 3);
  EXPECT_EQ(linkSelectAndRead(simulator, 0x68, 0) & 0x7F, 0x24);
  EXPECT_EQ(linkReadRegister(simulator, 0x69) & 0x7F, 0);
}

TEST_F(SimMachineTest, SignalSetAndMemoryInstructions) {
  put(0x500, 0x0123456789ABCDEFu);
  put(1, Operation::kSignal);
  put(2, Operation::kSet, 0x10, 0x58, 0x19);
  put(3, Operation::kLoad, 0x500);
  put(4, Operation::kStore, 0x501);
  put(5, Operation::kStop, 0);
  start();
  runUntilHalted();
  EXPECT_EQ(linkSelectAndRead(simulator, 0x82, 0) & 0x40, 0x40);
  EXPECT_EQ(linkSelectAndRead(simulator, 0x58, 0x19), 0x10);
  EXPECT_EQ(machine().registers.readSm(), 0x0123456789ABCDEFu);
  std::array<uint8_t, 9> record{};
  readMemoryWord(simulator, record.data(), 0x501);
  EXPECT_EQ(record, (std::array<uint8_t, 9>{tagWithCheckBits(0, 0x0123456789ABCDEFu), 0x01, 0x23, 0x45, 0x67,
                                            0x89, 0xAB, 0xCD, 0xEF}));
  // СМ as the frames read it: 0x3E the top byte, 0x00 the low six bits.
  EXPECT_EQ(linkReadRegister(simulator, 0x3E), 0x01);
  EXPECT_EQ(linkReadRegister(simulator, 0x00), 0xEF & 0x3F);
  resetGeneral();
  EXPECT_EQ(linkSelectAndRead(simulator, 0x82, 0) & 0x40, 0);
}

TEST_F(SimMachineTest, AnOsStopCodeAsksForTheStopReportFrame) {
  put(1, Operation::kStop, 0x8A5);  // module 0x0A, stop code 5, report asked for
  start();
  runUntilHalted();
  EXPECT_EQ(rk(), 0x03F078A5u);
  EXPECT_EQ(linkReadRegister(simulator, 0x51), 0x78);  // still a СТОП: high four bits 7
  EXPECT_EQ(linkReadRegister(simulator, 0x50), 0xA5);
}

// loop spends СМ instructions at one address; a 0 count runs it once.
TEST_F(SimMachineTest, LoopCountsСмDownAndJumpNonZeroTestsIt) {
  struct Case {
    uint64_t count;
    uint64_t cycles;  // instructions until the stop: the no-operation at the reset address 0, the load and the stop included
  };
  for (const Case c : {Case{0, 4}, Case{1, 4}, Case{5, 8}, Case{1000, 1003}}) {
    resetGeneral();
    put(0x600, c.count);
    put(1, Operation::kLoad, 0x600);
    put(2, Operation::kLoop, 2);
    put(3, Operation::kStop, 0x11);
    start();
    uint64_t ran = 0;
    while (machine().running() && ran < 5000) ran += machine().run(1);
    EXPECT_EQ(ran, c.cycles) << c.count;
    EXPECT_EQ(machine().registers.readSm(), 0u);
  }
  struct Branch {
    uint64_t value;
    uint32_t stop;
  };
  for (const Branch b : {Branch{0, 0x12}, Branch{0x8000000000000000u, 0x13}}) {
    resetGeneral();
    put(0x600, b.value);
    put(1, Operation::kLoad, 0x600);
    put(2, Operation::kJumpNonZero, 4);
    put(3, Operation::kStop, 0x12);
    put(4, Operation::kStop, 0x13);
    start();
    runUntilHalted();
    EXPECT_EQ(rk() & 0xFF, b.stop) << b.value;
  }
}

TEST_F(SimMachineTest, CopyMovesWordsWholeAndGoesOnAfterItsSecondWord) {
  const MachineWord odd{0x1F, 0x0123456789ABCDEFu};  // a tag of its own travels with the word
  machine().memory.write(0x700, odd);
  put(0x701, 0x42);
  put(0x702, 0x43);
  put(1, Operation::kCopy, 3);
  put(2, copyAddresses(0x700, 06000001));
  put(3, Operation::kStop, 0x14);
  start();
  runUntilHalted();
  EXPECT_EQ(rk() & 0xFF, 0x14u);
  EXPECT_EQ(machine().memory.read(06000001), odd);
  EXPECT_EQ(machine().memory.read(06000002).data, 0x42u);
  EXPECT_EQ(machine().memory.read(06000003).data, 0x43u);
  EXPECT_EQ(machine().memory.read(06000004), MachineWord{});
  EXPECT_EQ(field(0x73, 7), 3u);  // РР: the stop's fetch came last
}

TEST_F(SimMachineTest, VirtualTimeRunsTheMachineOnBounded) {
  put(1, Operation::kJump, 2);
  put(100000, Operation::kStop, 1);
  start();
  clock.advance(50);  // 50 ms: 50000 instructions of no-ops
  for (int i = 0; i < 40 && !halted(); ++i) {
  }
  EXPECT_FALSE(halted());
  clock.advance(60);
  for (int i = 0; i < 40 && !halted(); ++i) {
  }
  EXPECT_TRUE(halted());
  EXPECT_EQ(schas(), 100000u);
}

TEST(SimTimeTest, InteractiveMachineCatchesUpAtMostAQuarterSecondPerLook) {
  // After a long pause (the operator away for a minute) the machine does not make up the
  // minute at the next poll: a look at the wall clock adds at most 0.25 s of machine time.
  VirtualClock wall;
  Simulator simulator(wall, false);
  simulator.command("run");
  wall.advance(60'000);
  for (int i = 0; i < kClockCheckAccesses; ++i) simulator.in(kStatusPort);
  const uint32_t ran = simulator.machine().instructionAddress() - kResetAddress;
  // One instruction per access and, at the look, 0.25 s of the minute: 250 000 more.
  EXPECT_EQ(ran, 250'000u + kClockCheckAccesses);
  for (int i = 0; i < 10 * kClockCheckAccesses; ++i) simulator.in(kStatusPort);
  EXPECT_EQ(simulator.machine().instructionAddress() - kResetAddress, 250'000u + 11 * kClockCheckAccesses)
      << "without the clock moving, only the accesses themselves take time";
}

TEST_F(SimMachineTest, SameTrafficGivesTheSameMachine) {
  auto run = [](Simulator& s, VirtualClock& c) {
    linkSetControl(s, 0xE9, 0x08);
    for (int i = 0; i < 200; ++i) {
      if (i % 50 == 0) c.advance(7);
      linkReadRegister(s, 0x40);
    }
    return s.machine().instructionAddress();
  };
  VirtualClock otherClock;
  Simulator other(otherClock, true);
  EXPECT_EQ(run(simulator, clock), run(other, otherClock));
  EXPECT_GT(simulator.machine().instructionAddress(), 1000u);
}

TEST_F(SimMachineTest, TechnicianCommands) {
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {"reg 0x4F 0o7 12", true}, {"mem 0o100 0x5", true}, {"run", true}, {"halt", true},
      {"reg 0xE9 0 1", false},   {"reg 0x4F 0 0x100", false}, {"mem 0o40000000 1", false},
      {"mem 1", false},          {"jump 5", false},           {"reg 0x4F 0 0xZ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(simulator.command(c.text).empty(), c.ok) << c.text;
  EXPECT_EQ(linkSelectAndRead(simulator, 0x4F, 7), 12);
  std::array<uint8_t, 9> record{};
  readMemoryWord(simulator, record.data(), 0100);
  EXPECT_EQ(record[8], 5);
  EXPECT_EQ(record[0], tagWithCheckBits(0, 5));
  EXPECT_TRUE(halted());
  simulator.command("run");
  EXPECT_FALSE(halted());
}

}  // namespace
}  // namespace velzor::sim
