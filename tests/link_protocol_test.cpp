/*
 * Runs the link functions against a recording port and compares the port accesses, so both the
 * values and their order are part of the contract. Tests of the exact sequence look at the raw
 * access list, while the longer ones use the port's decoded views of sent bytes and transactions.
 * Replies have to be scripted on the port before the call that reads them. Each case builds its
 * own port, so no recorded access carries over to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "link/link.h"
#include "tests/support/recording_port.h"

namespace velzor {
namespace {

using test::inAccess;
using test::outAccess;
using test::PortAccess;
using test::RecordingPort;

// The first two control writes, 0x00 then 0x04, are the start pulse. The value goes out before the
// control code: 0x08 appears as 0xF7, then 0xE9 as 0x16, each followed by its own 0x05, 0x04
// strobe.
TEST(LinkProtocol, StartCommandIsTheWorkedSequence) {
  RecordingPort port;
  linkSetControl(port, 0xE9, 0x08);
  const std::vector<PortAccess> expected = {
      outAccess(kControlPort, 0x00), outAccess(kControlPort, 0x04),
      outAccess(kDataPort, 0xF7),    outAccess(kControlPort, 0x05), outAccess(kControlPort, 0x04),
      outAccess(kDataPort, 0x16),    outAccess(kControlPort, 0x05), outAccess(kControlPort, 0x04)};
  EXPECT_EQ(port.accesses, expected);
}

TEST(LinkProtocol, RegisterReadIsTheWorkedSequence) {
  RecordingPort port;
  // The one clear sample is the second, which is bit 1; complemented it gives 0x02.
  port.statusScript = {0x20, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
  EXPECT_EQ(linkReadRegister(port, 0x49), 0x02);

  std::vector<PortAccess> expected = {outAccess(kDataPort, 0xB6), outAccess(kControlPort, 0x05),
                                      outAccess(kControlPort, 0x04), inAccess(kStatusPort, 0x20)};
  // Bit 0 is sampled right after the strobe that sends the register number, so only seven further
  // strobes are needed, each one before its sample.
  for (int bit = 1; bit < 8; ++bit) {
    expected.push_back(outAccess(kControlPort, 0x05));
    expected.push_back(outAccess(kControlPort, 0x04));
    expected.push_back(inAccess(kStatusPort, bit == 1 ? 0x00 : 0x20));
  }
  EXPECT_EQ(port.accesses, expected);
}

TEST(LinkProtocol, BytesAreComplementedOnTheDataPort) {
  struct Case {
    uint8_t byte;
    uint8_t onWire;
  };
  for (const Case& c : {Case{0x00, 0xFF}, Case{0xFF, 0x00}, Case{0xEF, 0x10}, Case{0x49, 0xB6}}) {
    RecordingPort port;
    linkPutByte(port, c.byte);
    const std::vector<PortAccess> expected = {outAccess(kDataPort, c.onWire), outAccess(kControlPort, 0x05),
                                              outAccess(kControlPort, 0x04)};
    EXPECT_EQ(port.accesses, expected) << int(c.byte);
  }
}

TEST(LinkProtocol, ReplyBitsAreComplementedLeastSignificantFirst) {
  struct Case {
    std::array<uint8_t, 8> status;
    uint8_t value;
  };
  const Case cases[] = {
      {{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, 0x00},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 0xFF},
      {{0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, 0x01},
      {{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00}, 0x80},
      // Only bit 5 carries the reply; the other status lines are ignored.
      {{0xDF, 0xFF, 0xDF, 0xFF, 0xDF, 0xFF, 0xDF, 0xFF}, 0x55},
  };
  // In the last case 0xDF has bit 5 clear and 0xFF has it set, so bits 0, 2, 4 and 6 read as ones:
  // 0x55. The counts hold for any reply: one data write and eight strobes of two control writes,
  // with no start pulse.
  for (const Case& c : cases) {
    RecordingPort port;
    port.statusScript.assign(c.status.begin(), c.status.end());
    EXPECT_EQ(linkReadRegister(port, 0x40), c.value);
    EXPECT_EQ(port.count(false, kStatusPort), 8);
    EXPECT_EQ(port.count(true, kControlPort), 16);
    EXPECT_EQ(port.count(true, kDataPort), 1);
  }
}

// Pins the byte order: the value or selector leads, 0xEF follows in the select and long forms, and
// the register number comes last. The short form omits 0xEF. A selector of 0 is still sent.
TEST(LinkProtocol, TransactionsCarryTheirBytesInOrder) {
  struct Case {
    const char* name;
    void (*run)(PortIo&);
    std::vector<std::vector<uint8_t>> transactions;
  };
  const Case cases[] = {
      {"start", [](PortIo& p) { linkStart(p); }, {{}}},
      {"select", [](PortIo& p) { linkSelect(p, 3); }, {{0x03, 0xEF}}},
      {"select and read, selector 0", [](PortIo& p) { linkSelectAndRead(p, 0x4F, 0); }, {{0x00, 0xEF, 0x4F}}},
      {"long form", [](PortIo& p) { linkWriteRegister(p, 0xF6, 0x5A); }, {{0x5A, 0xEF, 0xF6}}},
      {"short form", [](PortIo& p) { linkSetControl(p, 0xF2, 0x07); }, {{0x07, 0xF2}}},
  };
  for (const Case& c : cases) {
    RecordingPort port;
    c.run(port);
    EXPECT_EQ(port.transactions(), c.transactions) << c.name;
    // Searches backwards for the last control write, since other accesses may follow it; the
    // assertion below guards the dereference.
    const auto lastControl = std::find_if(port.accesses.rbegin(), port.accesses.rend(),
                                          [](const PortAccess& a) { return a.write && a.port == kControlPort; });
    ASSERT_NE(lastControl, port.accesses.rend());
    EXPECT_EQ(lastControl->value, 0x04) << c.name << ": the control port is left at rest";
  }
}

// Two writes for the start pulse plus three bytes at three writes each (data, strobe up, strobe
// down) make 11.
TEST(LinkProtocol, LongFormWriteCostsElevenPortWrites) {
  RecordingPort port;
  linkWriteRegister(port, 0xFE, 0x12);
  EXPECT_EQ(port.accesses.size(), 11u);
  EXPECT_EQ(port.count(false, kStatusPort), 0);
}

TEST(LinkProtocol, BlockReadStepsRegistersAndDestination) {
  RecordingPort port;
  for (uint8_t v = 1; v <= 8; ++v) port.queueRegisterValue(v);
  std::array<uint8_t, 8> bytes{};
  // The destination pointer starts at the last element because both steps are -1: register 0x8F
  // yields 1 into bytes[7], and 0x88 yields 8 into bytes[0].
  linkReadBlock(port, bytes.data() + 7, 0x8F, 8, -1, -1);
  EXPECT_EQ(port.sentBytes(), (std::vector<uint8_t>{0x8F, 0x8E, 0x8D, 0x8C, 0x8B, 0x8A, 0x89, 0x88}));
  EXPECT_EQ(bytes, (std::array<uint8_t, 8>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(port.transactions().size(), 1u) << "no start pulse in a block read";
}

TEST(LinkProtocol, BlockReadRegisterNumbersWrapWithinEightBits) {
  struct Case {
    uint8_t first;
    int step;
    std::vector<uint8_t> registers;
  };
  // The step is a signed int but the register number stays a byte, so 0xFF + 1 gives 0x00 and 0x00
  // - 1 gives 0xFF.
  const Case cases[] = {{0xFE, +1, {0xFE, 0xFF, 0x00, 0x01}}, {0x01, -1, {0x01, 0x00, 0xFF, 0xFE}}};
  for (const Case& c : cases) {
    RecordingPort port;
    std::array<uint8_t, 4> bytes{};
    linkReadBlock(port, bytes.data(), c.first, 4, 1, c.step);
    EXPECT_EQ(port.sentBytes(), c.registers);
  }
}

// A count of 0 means 256 here, so the destination must have room for 256 bytes.
TEST(LinkProtocol, BlockReadOfCountZeroReadsAllRegisters) {
  RecordingPort port;
  std::array<uint8_t, 256> bytes{};
  linkReadBlock(port, bytes.data(), 0x00, 0, 1, 1);
  const auto sent = port.sentBytes();
  ASSERT_EQ(sent.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(sent[i], i);
}

// With register step 0 every item goes to 0xFA, each in a transaction of its own that repeats the
// full long form. The source is walked backwards from value[3], so 0x11 is sent first.
TEST(LinkProtocol, BlockWriteWithRegisterStepZeroOpensEveryItem) {
  RecordingPort port;
  const uint8_t value[4] = {0x44, 0x33, 0x22, 0x11};
  linkWriteBlock(port, value + 3, 0xFA, 4, -1, 0);
  EXPECT_EQ(port.transactions(), (std::vector<std::vector<uint8_t>>{
                                     {0x11, 0xEF, 0xFA}, {0x22, 0xEF, 0xFA}, {0x33, 0xEF, 0xFA}, {0x44, 0xEF, 0xFA}}));
}

// Unlike the block read, where 0 stands for 256, a write count of 0 stands for 65536; with source
// step 1 the buffer must be that long.
TEST(LinkProtocol, BlockWriteOfCountZeroWrites65536Items) {
  RecordingPort port;
  std::vector<uint8_t> source(65536, 0x5A);
  linkWriteBlock(port, source.data(), 0xFE, 0, 1, 0);
  EXPECT_EQ(port.transactions().size(), 65536u);
}

}  // namespace
}  // namespace velzor
