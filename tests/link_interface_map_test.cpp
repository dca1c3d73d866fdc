// The interface map's values as numbers written out here from the interface's own tables. The
// console and the simulator both read the map, so a wrong value there looks right to every test
// that runs one against the other; only numbers from outside the map catch it.
#include <gtest/gtest.h>

#include "link/interface_map.h"

namespace velzor::imap {
namespace {

struct Value {
  const char* name;
  unsigned inMap;
  unsigned number;
};

TEST(InterfaceMap, RegistersAndBitsHoldTheInterfacesNumbers) {
  const Value values[] = {
      {"control at rest", kControlRest, 0x04},
      {"control, initialise", kControlInitialise, 0x00},
      {"control, strobe", kControlStrobe, 0x05},
      {"status reply bit", kStatusReplyBit, 0x20},
      {"register access", kRegisterAccess, 0xEF},
      {"last machine register", kLastMachineRegister, 0xE8},
      {"activity", kActivity, 0x40},
      {"stop modes", kStopModes, 0x41},
      {"run status", kRunStatus, 0x49},
      {"halted", kRunStatusHalted, 0x40},
      {"no channel check", kRunStatusNoChannelCheck, 0x20},
      {"stop status", kStopStatus, 0x4B},
      {"address-compare halt", kStopStatusAddressCompare, 0x04},
      {"channel status", kChannelStatus, 0x4F},
      {"channel good", kChannelStatusGood, 0x10},
      {"РК low", kRk.lowRegister, 0x50},
      {"РК high", kRk.highRegister(), 0x53},
      {"boot result", kBootResult, 0x50},
      {"РК operation", kRkOperation, 0x51},
      {"OS stop bit", kRkOperationOsStop, 0x08},
      {"СТОП instruction", kStopInstruction, 0x03F07000},
      {"test end code", kTestEndCode, 0x20},
      {"machine status", kMachineStatus, 0x58},
      {"stop kind selector", kStopKindSelector, 0x19},
      {"АК low", kAk.lowRegister, 0x60},
      {"АЧ low", kAch.lowRegister, 0x64},
      {"СЧАС low", kSchas.lowRegister, 0x68},
      {"РР low", kRr.lowRegister, 0x70},
      {"compare hits", kCompareHits, 0x7C},
      {"hit on a write", kCompareHitOnWrite, 0x40},
      {"hit on a read", kCompareHitOnRead, 0x80},
      {"stop groups", kStopGroups, 0x7E},
      {"У0 group", kStopGroupReset, 0x10},
      {"word-compare group", kStopGroupWordCompare, 0x20},
      {"OS signal", kOsSignal, 0x82},
      {"С raised", kOsSignalRaised, 0x40},
      {"memory selector", kMemorySelector, 3},
      {"memory data low", kMemoryData.lowRegister, 0x88},
      {"memory data high", kMemoryData.highRegister(), 0x8F},
      {"memory tag", kMemoryTag, 0xA0},
      {"start register", kStartRegister, 0xE9},
      {"panel register", kPanelRegister, 0xEA},
      {"cycle register", kCycleRegister, 0xEB},
      {"generator read-back", kGeneratorReadBack, 0xEC},
      {"first latch register", kFirstLatchRegister, 0xF1},
      {"latch 6 register", latchRegister(6), 0xF7},
      {"ПКТ register", kPktRegister, 0xF9},
      {"АК register", kAkRegister, 0xFA},
      {"АЧ register", kAchRegister, 0xFB},
      {"address word register", kAddressWordRegister, 0xFC},
      {"data word register", kDataWordRegister, 0xFE},
      {"address mask", kAddressMask, 0x7FFFFF},
      {"address write bit", kAddressWriteBit, 1u << 26},
      {"address low check bit", kAddressLowCheckBit, 1u << 27},
      {"address high check bit", kAddressHighCheckBit, 1u << 28},
      {"tag low check bit", kTagLowCheckBit, 0x20},
      {"tag high check bit", kTagHighCheckBit, 0x40},
  };
  for (const Value& v : values) EXPECT_EQ(v.inMap, v.number) << std::hex << v.name;
}

TEST(InterfaceMap, CommandsAndLatchBitsHoldTheInterfacesNumbers) {
  const struct {
    const char* name;
    Command command;
    unsigned reg, code;
  } commands[] = {
      {"П", kStart, 0xE9, 0x08},         {"ПКТ load", kPktLoad, 0xE9, 0x04}, {"У0", kGeneralReset, 0xE9, 0x03},
      {"У0М", kMachineReset, 0xE9, 0x02}, {"none", kNoCommand, 0xE9, 0x00},  {"ВП", kVp, 0xEA, 0x01},
      {"ИП", kIp, 0xEA, 0x02},           {"ГЧА", kGcha, 0xEA, 0x04},        {"СБ0", kSb0, 0xEA, 0x08},
      {"memory cycle", kMemoryCycle, 0xEB, 0x01}, {"З", kZ, 0xEB, 0x02},    {"ПК", kPk, 0xEB, 0x04},
      {"СБ2", kSb2, 0xEB, 0x08},
  };
  for (const auto& c : commands) {
    EXPECT_EQ(c.command.reg, c.reg) << c.name;
    EXPECT_EQ(c.command.code, c.code) << c.name;
  }
  const struct {
    const char* name;
    LatchBit bit;
    int latch;
    unsigned mask;
  } bits[] = {
      {"ВОП", kVopBit, 0, 0x01},           {"ВОШ", kVoshBit, 0, 0x02},          {"ИКЧ", kIkchBit, 0, 0x04},
      {"ОР", kOperatorStop, 1, 0x01},      {"AIND", kAind, 1, 0x02},            {"WRI", kWri, 1, 0x04},
      {"ВАК", kAddressCompareStop, 2, 0x01}, {"ВАЧ", kWordCompareStop, 2, 0x02}, {"ВАЗ", kCompareOnWrites, 2, 0x04},
      {"ИО", kIoBit, 2, 0x08},             {"ФАК", kFakBit, 3, 0x01},           {"ОРК", kOrkBit, 3, 0x02},
      {"АРБ", kArbBit, 6, 0x08},
  };
  for (const auto& b : bits) {
    EXPECT_EQ(b.bit.latch, b.latch) << b.name;
    EXPECT_EQ(b.bit.mask, b.mask) << b.name;
  }
  // Read back under selector 0: ВОП as bit 4 of 0xE9, КОНФ's two bits as bits 0 and 1 of 0xEB,
  // АРБ as bit 7 of 0xEC.
  EXPECT_EQ(readBackBit(kVopBit, 0xE9), 0x10);
  EXPECT_EQ(readBackBit({3, 0x0C}, 0xEB), 0x03);
  EXPECT_EQ(readBackBit(kArbBit, 0xEC), 0x80);
}

}  // namespace
}  // namespace velzor::imap
