// Every link operation against the simulated interface: what the console sends arrives, and
// what it reads back is what the machine holds.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"
#include "platform/clocks.h"
#include "sim/simulator.h"

namespace velzor::sim {
namespace {

class SimLinkTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  Simulator simulator{clock, true};
  Machine& machine() { return simulator.machine(); }
};

TEST_F(SimLinkTest, RegistersReadUnderTheirSelector) {
  struct Case {
    uint8_t reg, selector, value;
  };
  const Case cases[] = {{0x4F, 0, 0x10}, {0x4F, 7, 0x6E}, {0x58, 0x19, 0x10}, {0xD5, 0, 0x53}, {0x9F, 255, 0xFF}};
  for (const auto& c : cases) machine().registers.write(c.selector, c.reg, c.value);
  for (const auto& c : cases) {
    EXPECT_EQ(linkSelectAndRead(simulator, c.reg, c.selector), c.value) << std::hex << int(c.reg) << "/" << int(c.selector);
  }
  EXPECT_EQ(linkSelectAndRead(simulator, 0x4F, 1), 0);
  EXPECT_EQ(simulator.wire().malformedCount(), 0u);
}

TEST_F(SimLinkTest, PlainReadKeepsTheLastSelector) {
  machine().registers.write(5, 0x4F, 0x21);
  linkSelect(simulator, 5);
  EXPECT_EQ(linkReadRegister(simulator, 0x4F), 0x21);
  EXPECT_EQ(linkReadRegister(simulator, 0x4F), 0x21);
  EXPECT_EQ(simulator.wire().selector(), 5);
}

TEST_F(SimLinkTest, ProcessorRegistersReadAlikeUnderEverySelector) {
  machine().registers.write(0, 0x50, 0x27);
  for (int selector : {0, 3, 0x19, 0xFF}) {
    EXPECT_EQ(linkSelectAndRead(simulator, 0x50, static_cast<uint8_t>(selector)), 0x27);
  }
}

TEST_F(SimLinkTest, LongWriteSetsARegisterAndLeavesTheSelector) {
  linkSelect(simulator, 7);
  linkWriteRegister(simulator, 0x4F, 0x5C);  // under selector 7
  linkWriteRegister(simulator, 0x4E, 0x01);
  EXPECT_EQ(simulator.wire().selector(), 7);
  EXPECT_EQ(linkReadRegister(simulator, 0x4F), 0x5C);
  EXPECT_EQ(linkSelectAndRead(simulator, 0x4E, 7), 0x01);
  EXPECT_EQ(linkSelectAndRead(simulator, 0x4F, 0), 0);
}

TEST_F(SimLinkTest, LongWriteIsCommittedBeforeInspection) {
  linkWriteRegister(simulator, 0x4F, 0x99);
  simulator.settle();
  EXPECT_EQ(machine().registers.read(0, 0x4F), 0x99);
}

TEST_F(SimLinkTest, BlockWriteWithStepZeroLoadsAShiftRegister) {
  writeLongRegister(simulator, kAkRegister, 0x00012345);
  writeLongRegister(simulator, kAchRegister, 0x0FEDCBA9);
  simulator.settle();
  EXPECT_EQ(simulator.interface().loadingRegister(kAkRegister), 0x00012345u);
  EXPECT_EQ(simulator.interface().loadingRegister(kAchRegister), 0x0FEDCBA9u);
  // АК and АЧ as the frames read them: 0x63..0x60 and 0x67..0x64, seven bits each.
  std::array<uint8_t, 8> bytes{};
  linkSelect(simulator, 0);
  linkReadBlock(simulator, bytes.data(), 0x67, 8, 1, -1);
  const std::array<uint8_t, 8> expected = {0x7F, 0x37, 0x17, 0x29, 0x00, 0x04, 0x46, 0x45};
  EXPECT_EQ(bytes, expected);
}

TEST_F(SimLinkTest, EveryLatchBitReadsBackInItsRegisterBit) {
  ControlShadow shadow;
  struct Case {
    int latch;
    uint8_t value;
    uint8_t reg;
    uint8_t readBack;
  };
  const Case cases[] = {
      {0, 0x01, 0xE9, 0x10}, {0, 0x06, 0xE9, 0xC0}, {1, 0x07, 0xE9, 0x0B}, {2, 0x0F, 0xEA, 0x0F},
      {3, 0x03, 0xEA, 0x30}, {3, 0x0C, 0xEB, 0x03}, {4, 0x08, 0xEB, 0x04}, {4, 0x02, 0xEB, 0x10},
      {5, 0x05, 0xEC, 0x05}, {6, 0x0B, 0xEC, 0xB0},
  };
  for (const auto& c : cases) {
    simulator.command("reg 0x49 0 0");  // only latch bits count below
    for (int i = 0; i < 7; ++i) loadLatch(simulator, shadow, i, 0);
    loadLatch(simulator, shadow, c.latch, c.value);
    const uint8_t halted = c.reg == 0xE9 ? 0x20 : 0;  // 0xE9 bit 5: the processor is halted
    EXPECT_EQ(linkSelectAndRead(simulator, c.reg, 0), c.readBack | halted) << c.latch << " " << int(c.value);
    EXPECT_EQ(simulator.interface().latch(c.latch), c.value);
  }
}

// The processor shows its compare stops in register 0x41 (selector 0), where frame 0 reads
// ВАК (bit 7), ВАЧ (bit 2) and ЗП (bit 1); its other bits stay as the machine holds them.
TEST_F(SimLinkTest, CompareStopLatchesShowInTheStopModes) {
  ControlShadow shadow;
  struct Case {
    uint8_t latch2;
    uint8_t stopModes;
  };
  const Case cases[] = {{0x01, 0x80}, {0x02, 0x04}, {0x06, 0x06}, {0x0F, 0x86}, {0x08, 0x00}, {0x00, 0x00}};
  machine().registers.write(0, 0x41, 0x79);
  machine().registers.write(1, 0x41, 0x5A);
  for (const auto& c : cases) {
    loadLatch(simulator, shadow, 2, c.latch2);
    EXPECT_EQ(linkSelectAndRead(simulator, 0x41, 0), c.stopModes | 0x79) << std::hex << int(c.latch2);
    EXPECT_EQ(linkSelectAndRead(simulator, 0x41, 1), 0x5A) << "another selector's value";
  }
  loadLatch(simulator, shadow, 2, 0x07);
  loadLatch(simulator, shadow, 1, 0x01);
  EXPECT_EQ(linkSelectAndRead(simulator, 0x41, 0), 0x86 | 0x79) << "another latch leaves them";
}

TEST_F(SimLinkTest, ResyncRebuildsTheShadowOfAPresetMachine) {
  ControlShadow preset;
  const std::array<uint8_t, 7> latches = {0x07, 0x05, 0x0B, 0x0E, 0x0A, 0x09, 0x0D};
  for (int i = 0; i < 7; ++i) loadLatch(simulator, preset, i, latches[i]);
  ControlShadow shadow;
  resyncLatches(simulator, shadow);
  EXPECT_EQ(shadow.latch, latches);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(simulator.interface().latch(i), latches[i]);
}

TEST_F(SimLinkTest, LongFormLatchWriteActsAsTheShortForm) {
  linkWriteRegister(simulator, 0xF7, 0x0B);
  linkWriteRegister(simulator, 0xF6, 0x05);
  EXPECT_EQ(linkSelectAndRead(simulator, 0xEC, 0), 0xB5);
}

TEST_F(SimLinkTest, MemoryWordsRoundTripWithTheirCheckBits) {
  struct Case {
    uint32_t address;
    std::array<uint8_t, 9> record;
  };
  const Case cases[] = {
      {0, {0x60, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, {0x9F, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}},  // wrong check bits travel as they are
      {0x7FFFFF, {0x40, 0, 0, 0, 0, 0, 0, 0, 1}},
      {0x2AAAAA, {0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) writeMemoryWord(simulator, c.record.data(), c.address);
  for (const auto& c : cases) {
    std::array<uint8_t, 9> back{};
    readMemoryWord(simulator, back.data(), c.address);
    EXPECT_EQ(back, c.record) << c.address;
    const MachineWord held = machine().memory.read(c.address);
    EXPECT_EQ(held.tag, c.record[0]);
  }
  std::array<uint8_t, 9> display{};
  readMemoryWordForDisplay(simulator, display.data(), 1);
  EXPECT_EQ(display[0], 0xF0);
  EXPECT_EQ(display[8], 0x9F);
}

TEST_F(SimLinkTest, AddressAboveMemoryWrapsToItsLow23Bits) {
  std::array<uint8_t, 9> record = {0x60, 0, 0, 0, 0, 0, 0, 0, 0x11};
  setCheckBits(record.data());
  writeMemoryWord(simulator, record.data(), 0x800005);
  EXPECT_EQ(machine().memory.read(5).data, 0x11u);
}

TEST_F(SimLinkTest, BlocksOfWordsRoundTrip) {
  constexpr int kWords = 300;
  std::vector<uint8_t> records(kWords * 9);
  for (int i = 0; i < kWords; ++i) {
    for (int b = 1; b < 9; ++b) records[i * 9 + b] = static_cast<uint8_t>(i * 7 + b);
    setCheckBits(&records[i * 9]);
  }
  writeMemoryBlock(simulator, records.data(), 0777, kWords);
  std::vector<uint8_t> back(kWords * 9);
  readMemoryBlock(simulator, back.data(), 0777, kWords);
  EXPECT_EQ(back, records);
}

// A block count of 0 stands for 65536 words, the most one block moves: every one of them goes
// out and comes back, and the word after the block is left alone.
TEST_F(SimLinkTest, ABlockOfCountZeroMoves65536Words) {
  constexpr uint32_t kStart = 0777;
  constexpr uint32_t kWords = 65536;
  const auto dataOf = [](uint32_t i) { return 0x0101010101010101u * (i % 251) ^ uint64_t{i} << 24; };
  std::vector<uint8_t> records(kWords * 9);
  for (uint32_t i = 0; i < kWords; ++i) {
    for (int b = 0; b < 8; ++b) records[i * 9 + 1 + b] = static_cast<uint8_t>(dataOf(i) >> (56 - 8 * b));
    setCheckBits(&records[i * 9]);
  }
  writeMemoryBlock(simulator, records.data(), kStart, 0);
  EXPECT_EQ(machine().memory.read(kStart + kWords - 1).data, dataOf(kWords - 1)) << "the block's last word";
  EXPECT_EQ(machine().memory.read(kStart + kWords).data, 0u) << "the word after the block";
  std::vector<uint8_t> back(kWords * 9);
  readMemoryBlock(simulator, back.data(), kStart, 0);
  EXPECT_EQ(back, records);
}

TEST_F(SimLinkTest, DataWordsWrapAtTheTopOf16Bits) {
  std::array<uint8_t, 16> data = {0, 0, 0, 0, 0, 0, 0, 0xAA, 0, 0, 0, 0, 0, 0, 0, 0xBB};
  EXPECT_EQ(writeDataWords(simulator, data.data(), 0xFFFF, 2), 0);
  EXPECT_EQ(machine().memory.read(0xFFFF).data, 0xAAu);
  EXPECT_EQ(machine().memory.read(0).data, 0xBBu);
  EXPECT_EQ(machine().memory.read(0x10000).data, 0u);
  EXPECT_EQ(machine().memory.read(0).tag, tagWithCheckBits(0, 0xBB));
}

TEST_F(SimLinkTest, CycleWithAWrongAddressCheckBitIsRefused) {
  machine().memory.write(0x100, {0x60, 0x1234});
  struct Case {
    uint32_t flip;  // bits of the address word sent wrongly
    bool write;
  };
  const Case cases[] = {{1u << 27, true}, {1u << 28, true}, {1u << 27, false}, {1u << 28, false}, {1u << 3, true}};
  for (const auto& c : cases) {
    const uint64_t refused = simulator.interface().refusedCycles();
    const std::array<uint8_t, 9> record = {0x60, 0xFF, 0, 0, 0, 0, 0, 0, 0};
    linkWriteBlock(simulator, record.data(), 0xFE, 9, 1, 0);
    const uint32_t word = addressWord(0x100, c.write) ^ c.flip;
    for (int shift = 24; shift >= 0; shift -= 8) linkWriteRegister(simulator, 0xFC, static_cast<uint8_t>(word >> shift));
    linkWriteRegister(simulator, 0xEB, 0x01);
    EXPECT_EQ(linkSelectAndRead(simulator, 0xA1, 3), 0x01);
    EXPECT_EQ(simulator.interface().refusedCycles(), refused + 1);
    EXPECT_EQ(machine().memory.read(0x100), (MachineWord{0x60, 0x1234}));
    EXPECT_EQ(machine().memory.read(0x108).data, 0u);
  }
  std::array<uint8_t, 9> back{};
  readMemoryWord(simulator, back.data(), 0x100);  // a good cycle clears the indication
  EXPECT_EQ(back[8], 0x34);
  EXPECT_EQ(linkSelectAndRead(simulator, 0xA1, 3), 0);
}

TEST_F(SimLinkTest, PktValueGoesToTheInstructionRegister) {
  loadPktValue(simulator, 0x03F07025);
  std::array<uint8_t, 4> rk{};
  linkSelect(simulator, 0);
  linkReadBlock(simulator, rk.data(), 0x50, 4, 1, 1);
  EXPECT_EQ(rk, (std::array<uint8_t, 4>{0x25, 0x70, 0xF0, 0x03}));
}

}  // namespace
}  // namespace velzor::sim
