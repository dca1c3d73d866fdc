// The interface's decoding of raw port accesses: how a select-and-read is told from a long
// write, and what happens to sequences that fit no transaction.
#include <gtest/gtest.h>

#include "link/link.h"
#include "platform/clocks.h"
#include "sim/simulator.h"

namespace velzor::sim {
namespace {

class SimWireTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  Simulator simulator{clock, true};
  Machine& machine() { return simulator.machine(); }
  uint64_t malformed() const { return simulator.wire().malformedCount(); }
  // The value the reply bits spell after the address strobe, sampled with seven bare strobes.
  uint8_t clockOutReply() {
    uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (bit > 0) {
        simulator.out(kControlPort, 0x05);
        simulator.out(kControlPort, 0x04);
      }
      if (!(simulator.in(kStatusPort) & 0x20)) value = static_cast<uint8_t>(value | 1 << bit);
    }
    return value;
  }
};

TEST_F(SimWireTest, ThirdByteIsALongWriteWhenAStartPulseOrDataByteFollows) {
  struct Case {
    bool nextIsStartPulse;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    linkSelect(simulator, 2);
    linkStart(simulator);
    linkPutByte(simulator, 0x42);
    linkPutByte(simulator, 0xEF);
    linkPutByte(simulator, 0x4F);
    if (c.nextIsStartPulse) {
      linkStart(simulator);
    } else {
      simulator.out(kDataPort, 0x00);
    }
    EXPECT_EQ(simulator.wire().selector(), 2) << c.nextIsStartPulse;
    EXPECT_EQ(machine().registers.read(2, 0x4F), 0x42);
    machine().registers.write(2, 0x4F, 0);
  }
  EXPECT_EQ(malformed(), 0u);
}

TEST_F(SimWireTest, ThirdByteIsAReadWhenTheReplyIsSampled) {
  machine().registers.write(6, 0x4F, 0xA5);
  linkStart(simulator);
  linkPutByte(simulator, 6);
  linkPutByte(simulator, 0xEF);
  linkPutByte(simulator, 0x4F);
  EXPECT_EQ(clockOutReply(), 0xA5);
  EXPECT_EQ(simulator.wire().selector(), 6);
  EXPECT_EQ(machine().registers.read(6, 0x4F), 0xA5);  // nothing was written
  EXPECT_EQ(machine().registers.read(0, 0x06), 0);
}

TEST_F(SimWireTest, SelectAloneStandsAtTheNextStartPulse) {
  linkSelect(simulator, 9);
  linkStart(simulator);
  EXPECT_EQ(simulator.wire().selector(), 9);
}

TEST_F(SimWireTest, BlockReadNeedsNoStartPulseBetweenRegisters) {
  for (int i = 0; i < 8; ++i) machine().registers.write(3, static_cast<uint8_t>(0x88 + i), static_cast<uint8_t>(0x11 * i));
  uint8_t bytes[8]{};
  linkSelect(simulator, 3);
  linkReadBlock(simulator, bytes, 0x8F, 8, 1, -1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], 0x11 * (7 - i));
}

TEST_F(SimWireTest, MalformedSequencesAreCountedAndIgnored) {
  struct Case {
    const char* name;
    void (*send)(Simulator&);
  };
  const Case cases[] = {
      {"bare strobe after a start pulse", [](Simulator& s) { linkStart(s); s.out(kControlPort, 0x05); s.out(kControlPort, 0x04); }},
      {"second byte is no register access", [](Simulator& s) { linkStart(s); linkPutByte(s, 0x12); linkPutByte(s, 0x4F); }},
      {"a ninth strobe in a read", [](Simulator& s) { linkReadRegister(s, 0x4F); s.out(kControlPort, 0x05); s.out(kControlPort, 0x04); }},
      {"a control value the link never writes", [](Simulator& s) { s.out(kControlPort, 0x0C); s.out(kControlPort, 0x04); }},
      {"a lone byte before the next start pulse", [](Simulator& s) { linkStart(s); linkPutByte(s, 0x12); linkStart(s); }},
      {"a write to another port", [](Simulator& s) { s.out(0x37B, 0x12); }},
  };
  for (const auto& c : cases) {
    const uint64_t before = malformed();
    c.send(simulator);
    EXPECT_EQ(malformed(), before + 1) << c.name;
    EXPECT_EQ(machine().registers.read(0, 0x4F), 0) << c.name;
    linkWriteRegister(simulator, 0x4E, 0x5A);  // the next transaction works
    EXPECT_EQ(linkSelectAndRead(simulator, 0x4E, 0), 0x5A) << c.name;
    machine().registers.write(0, 0x4E, 0);
  }
}

TEST_F(SimWireTest, ShortWriteReachesOnlyControlRegisters) {
  linkSetControl(simulator, 0xF3, 0x0F);
  EXPECT_EQ(simulator.interface().latch(2), 0x0F);
  linkSetControl(simulator, 0xFA, 0x12);
  EXPECT_EQ(malformed(), 1u);
  EXPECT_EQ(simulator.interface().loadingRegister(0xFA), 0u);
}

TEST_F(SimWireTest, StatusLineIdlesAsZeroBits) {
  EXPECT_EQ(simulator.in(kStatusPort), 0x20);
  machine().registers.write(0, 0x4E, 0xFF);
  linkReadRegister(simulator, 0x4E);
  linkSetControl(simulator, 0xF1, 0);  // a finished read no longer drives the line
  EXPECT_EQ(simulator.in(kStatusPort), 0x20);
}

// A register read passes in one step only where its accesses would do nothing but read: no
// transaction open, or a select just made; from anywhere else they must come one by one.
TEST_F(SimWireTest, ARegisterReadPassesInOneStepOnlyWhereItOnlyReads) {
  machine().registers.write(0, 0x4F, 0x5A);
  machine().registers.write(3, 0x4F, 0xC3);
  struct Case {
    const char* name;
    void (*before)(Simulator&);
    bool oneStep;
    uint8_t reply;
  };
  const Case cases[] = {
      {"no transaction open", [](Simulator&) {}, true, 0x5A},
      {"a select just made", [](Simulator& s) { linkSelect(s, 3); }, true, 0xC3},
      {"a long write waiting for its next access", [](Simulator& s) {
         linkStart(s);
         linkPutByte(s, 0x11);
         linkPutByte(s, 0xEF);
         linkPutByte(s, 0x58);
       }, false, 0},
      {"after a start pulse", [](Simulator& s) { linkStart(s); }, false, 0},
      {"the initialise line held", [](Simulator& s) { s.out(kControlPort, 0x00); }, false, 0},
      {"the strobe line held", [](Simulator& s) { s.out(kControlPort, 0x05); }, false, 0},
  };
  for (const Case& c : cases) {
    linkSelectAndRead(simulator, 0x4F, 0);  // selector 0, no transaction open
    c.before(simulator);
    uint8_t reply = 0;
    EXPECT_EQ(simulator.readRegisterAtOnce(0x4F, reply), c.oneStep) << c.name;
    EXPECT_EQ(reply, c.reply) << c.name;
    if (c.oneStep) {
      EXPECT_EQ(simulator.wire().selector(), c.reply == 0xC3 ? 3 : 0) << c.name << ": the selector read under";
    }
    simulator.out(kControlPort, 0x04);
  }
}

}  // namespace
}  // namespace velzor::sim
