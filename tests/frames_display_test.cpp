// The frame display: what goes over the link around the fields (ОР, the latches, the generator,
// the start command), the run-time clock, full rebuilds and refreshes, the frame number, the
// unavailable frames, all-ones and playback. Fixture frames stand in for the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace desc;
using test::operator""_cp;

constexpr auto kStatic = describe(Y(1, 1), text("static"));
constexpr auto kDynamic = describe(Y(2, 1), T(0x30, octal(7, 2, 3, 3)));
constexpr auto kEmpty = describe();

constexpr int kAindFrame = 0;
constexpr int kPlainFrame = 5;
constexpr int kRunningFrame = 40;  // read while the machine runs
constexpr int kRefusedFrame = 3;   // access mode 3
constexpr int kWriFrame = 10;

constexpr std::array<FrameEntry, kFrameCount> fixtureFrames() {
  std::array<FrameEntry, kFrameCount> frames{};
  for (int n = 0; n < kFrameCount; ++n) {
    const bool missing = n == 12 || (n >= 45 && n <= 59);
    frames[n] = FrameEntry{kStatic.bytes(), kDynamic.bytes(), 0, static_cast<uint8_t>(missing ? kNotAvailable : 0)};
  }
  frames[kAindFrame].flags = kAccessAind;
  frames[kRunningFrame].flags = kReadWhileRunning;
  frames[kRunningFrame].baseValue = 2;
  frames[kRefusedFrame].flags = kAccessRefused;
  frames[kWriFrame].flags = kAccessWri;
  return frames;
}
constexpr std::array<FrameEntry, kFrameCount> kFixtureFrames = fixtureFrames();
const FrameEntry& fixtureFrame(int n) { return kFixtureFrames[static_cast<std::size_t>(n)]; }

using Transaction = std::vector<uint8_t>;
const Transaction kOrOn{0x01, 0xF2};
const Transaction kLatch1Off{0x00, 0xF2};
const Transaction kStart{0x08, 0xE9};

class FrameDisplay : public ::testing::Test {
 protected:
  FrameDisplay() {
    console().frameDisplay.catalogue = Catalogue{fixtureFrame, sharedDescription, wordFormat};
    port().script(0x30, {0123});
  }

  Console& console() { return tc.console; }
  test::RegisterPort& port() { return tc.pc.port; }
  void running() { port().script(0x40, {1, 2}); }
  void halted() { port().script(0x49, {0x40}); }
  std::string video(int row, int first, int last) { return test::videoRow(tc.pc.video, row, first, last); }
  // Position of a transaction in the traffic, -1 if it was not sent.
  int sent(const Transaction& t) const {
    const auto& all = tc.pc.port.transactions;
    const auto it = std::find(all.begin(), all.end(), t);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }
  int firstRead(uint8_t reg) const {
    const auto& all = tc.pc.port.transactions;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].size() == 3 && all[i][1] == 0xEF && all[i][2] == reg) return static_cast<int>(i);
    }
    return -1;
  }

  test::TestConsole tc;
};

// A register port on which reading register 0x30 (the fixture frame's field) takes time.
class SlowFieldPort : public test::RegisterPort {
 public:
  explicit SlowFieldPort(test::FakeClock& clock) : clock_(clock) {}
  void out(uint16_t port, uint8_t value) override {
    if (port == kDataPort && static_cast<uint8_t>(value ^ 0xFF) == 0x30) clock_.hundredths = 1410;
    RegisterPort::out(port, value);
  }

 private:
  test::FakeClock& clock_;
};

TEST_F(FrameDisplay, ARunningMachineIsStoppedForTheReadingAndStartedAgain) {
  SlowFieldPort slow(tc.pc.clock);
  ProgramConsole machineConsole(tc.pc.services(slow));
  machineConsole.frameDisplay.catalogue = console().frameDisplay.catalogue;
  slow.script(0x40, {1, 2});  // the machine moves: running
  slow.script(0x30, {0123});
  tc.pc.clock.hundredths = 1290;
  machineConsole.runClock.baseSeconds = 100;
  machineConsole.runClock.baseTenths = 9;
  showFrame(machineConsole, kPlainFrame);
  EXPECT_EQ(video(3, 1, 3), "123");
  const auto& all = slow.transactions;
  const auto at = [&](const Transaction& t) { return std::find(all.begin(), all.end(), t) - all.begin(); };
  const auto field = at({0x00, 0xEF, 0x30});
  ASSERT_LT(field, static_cast<long>(all.size()));
  EXPECT_LT(at(kOrOn), field) << "ОР goes on before the fields are read";
  EXPECT_GT(at(kLatch1Off), field) << "latch 1 is put back to 0 after them";
  EXPECT_GT(at(kStart), at(kLatch1Off)) << "then the start command";
  EXPECT_LT(at(kStart), static_cast<long>(all.size()));
  EXPECT_EQ(machineConsole.latches.latch[1], 0);
  // 12.9 s to 14.1 s: 1 second and 2 tenths, added to 100.9 s.
  EXPECT_EQ(machineConsole.runClock.baseSeconds, 102);
  EXPECT_EQ(machineConsole.runClock.baseTenths, 1);
  EXPECT_EQ(machineConsole.mainLoop.lastPollResult, 0);
}

// Between the poll and ОР the machine may reach a compare stop that is switched on: that halt
// is its own, and no start command runs it past. With no compare stop on, the traffic is as ever.
TEST_F(FrameDisplay, ACompareStopReachedBeforeOrIsNotRunPast) {
  struct Case {
    uint8_t compareLatch;  // latch 2: 0x01 ВАК, 0x02 ВАЧ
    uint8_t stopStatus;    // register 0x4B: bit 2 halted by the address compare
    uint8_t stopGroups;    // register 0x7E: bit 5 halted in the word-compare group
    int stopStatusReads, stopGroupsReads;
    bool started;
  };
  const Case cases[] = {
      {0x00, 0x00, 0x00, 0, 0, true},  {0x00, 0x04, 0x20, 0, 0, true},  // no compare on: nothing asked
      {0x01, 0x04, 0x00, 1, 0, false}, {0x01, 0x00, 0x20, 1, 0, true},  {0x01, 0x00, 0x00, 1, 0, true},
      {0x02, 0x00, 0x20, 0, 1, false}, {0x02, 0x04, 0x00, 0, 1, true},  {0x03, 0x00, 0x20, 1, 1, false},
      {0x03, 0x04, 0x20, 1, 0, false},
  };
  for (const Case& c : cases) {
    test::TestConsole fresh;
    fresh.console.frameDisplay.catalogue = console().frameDisplay.catalogue;
    auto& port = fresh.pc.port;
    port.script(0x40, {1, 2});  // running at the poll
    port.script(0x4B, {c.stopStatus});
    port.script(0x7E, {c.stopGroups});
    fresh.console.latches.latch[2] = c.compareLatch;
    showFrame(fresh.console, kPlainFrame);
    const int label = c.compareLatch * 0x10000 + c.stopStatus * 0x100 + c.stopGroups;
    EXPECT_EQ(port.wrote(kStart), c.started) << std::hex << label;
    EXPECT_EQ(port.reads(0x4B), c.stopStatusReads) << std::hex << label;
    EXPECT_EQ(port.reads(0x7E), c.stopGroupsReads) << std::hex << label;
    EXPECT_TRUE(port.wrote(kLatch1Off)) << "ОР is off again either way";
  }
}

TEST_F(FrameDisplay, AHaltedMachineGetsNoStartCommand) {
  halted();
  showFrame(console(), kPlainFrame);
  EXPECT_GE(sent(kOrOn), 0);
  EXPECT_GE(sent(kLatch1Off), 0);
  EXPECT_EQ(sent(kStart), -1);
  EXPECT_EQ(console().mainLoop.lastPollResult, 1);
  EXPECT_EQ(console().runClock.baseSeconds, 0);
}

TEST_F(FrameDisplay, WithOrAlreadySetNothingPollsOrRestarts) {
  running();
  port().set(0xE9, 0, 0x01 | 0x02 | 0x08);
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(port().reads(0x49), 0) << "no poll";
  EXPECT_EQ(sent(kStart), -1);
  EXPECT_GT(sent({0x01, 0xF2}), firstRead(0x30)) << "ОР is not set again: latch 1 is written only after the fields";
  EXPECT_EQ(console().latches.latch[1], 0x01) << "latch 1 loaded with ОР alone";
  EXPECT_EQ(console().frameDisplay.consoleValue[0], 0x01);
}

TEST_F(FrameDisplay, AReadWhileRunningFrameOnlyClearsWri) {
  running();
  port().set(0xEC, 0, 0xB5);
  console().latches.latch[1] = 0x06;
  showFrame(console(), kRunningFrame);
  EXPECT_EQ(video(3, 1, 3), "123");
  EXPECT_EQ(port().reads(0xEC), 0);
  EXPECT_EQ(port().reads(0xE9), 0);
  EXPECT_EQ(port().reads(0x49), 0);
  ASSERT_EQ(port().transactions.size(), 2u) << "the field's select and read, then latch 1";
  EXPECT_EQ(port().transactions[1], (Transaction{0x02, 0xF2}));
  EXPECT_EQ(console().draw.base, 0) << "the base is 0 after the frame";
}

TEST_F(FrameDisplay, TheGeneratorIsSwitchedOffAndRestored) {
  halted();
  port().set(0xEC, 0, 0xB5);  // mode 3, АРБ, period 5
  showFrame(console(), kPlainFrame);
  const int before = firstRead(0x30);
  const int offMode = sent({0x08, 0xEF, 0xF7});
  const int offControl = sent({0x00, 0xEF, 0xE9});  // the write; the read of 0xE9 looks alike and comes later
  const int offPeriod = sent({0x00, 0xEF, 0xF6});
  const int period = sent({0x05, 0xEF, 0xF6});
  const int mode = sent({0x0B, 0xEF, 0xF7});
  EXPECT_TRUE(offMode >= 0 && offMode < offControl && offControl < offPeriod && offPeriod < before);
  EXPECT_TRUE(period > before && period < mode);
  EXPECT_EQ(console().frameDisplay.generatorMode, 0x0B);
  EXPECT_EQ(console().frameDisplay.consoleValue[1], 5);
}

TEST_F(FrameDisplay, AStoppedGeneratorKeepsOnlyTheArbBit) {
  halted();
  port().set(0xEC, 0, 0x85);  // АРБ, mode 0
  showFrame(console(), kPlainFrame);
  const auto toE9 = std::count_if(port().transactions.begin(), port().transactions.end(), [](const Transaction& t) {
    return t.size() >= 3 && t[0] == 0x00 && t[1] == 0xEF && t[2] == 0xE9;
  });
  EXPECT_EQ(toE9, 1) << "register 0xE9 is read, but nothing is switched off";
  EXPECT_GT(sent({0x00, 0xEF, 0xF6}), firstRead(0x30)) << "period 0 restored";
  EXPECT_GT(sent({0x08, 0xEF, 0xF7}), firstRead(0x30)) << "mode restored with the АРБ bit";
  EXPECT_EQ(console().frameDisplay.generatorMode, 0x08);
}

TEST_F(FrameDisplay, AccessModes) {
  struct Case {
    int frame;
    Transaction on;  // latch 1 while the fields are read
  };
  for (const Case& c : {Case{kAindFrame, {0x03, 0xF2}}, Case{kWriFrame, {0x05, 0xF2}}}) {
    test::TestConsole fresh;
    fresh.console.frameDisplay.catalogue = console().frameDisplay.catalogue;
    fresh.pc.port.script(0x49, {0x40});
    showFrame(fresh.console, c.frame);
    const auto& all = fresh.pc.port.transactions;
    const auto on = std::find(all.begin(), all.end(), c.on);
    ASSERT_NE(on, all.end()) << c.frame;
    EXPECT_NE(std::find(on, all.end(), kLatch1Off), all.end()) << c.frame << ": AIND and WRI off afterwards";
    EXPECT_EQ(fresh.console.latches.latch[1], 0);
  }
}

TEST_F(FrameDisplay, AccessModeThreeDrawsNoFields) {
  halted();
  showFrame(console(), kRefusedFrame);
  EXPECT_EQ(port().reads(0x30), 0);
  EXPECT_EQ(video(25, 1, 11), "AIND+WRI???");
  EXPECT_EQ(video(2, 1, 6), "static");
  EXPECT_EQ(console().latches.latch[1], 0);
}

TEST_F(FrameDisplay, TheStaticPartIsDrawnOnlyOnAFullRebuild) {
  halted();
  showFrame(console(), kPlainFrame);
  console().screen.bytes[cellOffset(2, 1)] = 'x';
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(2, 1, 6), "xtatic") << "a refresh keeps the image";
  console().frameDisplay.fullRebuildRequest = true;
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(2, 1, 6), "static");
  console().screen.bytes[cellOffset(2, 1)] = 'x';
  showFrame(console(), 6);
  EXPECT_EQ(video(2, 1, 6), "static") << "another frame rebuilds";
}

TEST_F(FrameDisplay, TheFrameNumber) {
  struct Case {
    int frame;
    std::string shown;
  };
  halted();
  console().attributes.statusAttribute = 0x26;
  console().mainLoop.emptyLineCount = 3;
  for (const Case& c : {Case{7, "К7 "_cp}, Case{42, "К42"_cp}, Case{0, "К0 "_cp}}) {
    showFrame(console(), c.frame);
    EXPECT_EQ(video(23, 78, 80), c.shown);
    EXPECT_EQ(tc.pc.video.attribute(22, 77), 0x26);
    EXPECT_EQ(tc.pc.video.attribute(22, 79), 0x26);
    EXPECT_EQ(console().mainLoop.emptyLineCount, 0);
  }
}

TEST_F(FrameDisplay, UnavailableFramesGiveTheMessageOverAnEmptyFrameArea) {
  halted();
  for (int n : {12, 70, -1, 50}) {
    showFrame(console(), kPlainFrame);
    console().frameDisplay.fullRebuildRequest = false;
    showFrame(console(), n);
    EXPECT_EQ(test::trimmed(video(2, 1, 80)), "") << n;
    EXPECT_EQ(video(12, 31, 48 + static_cast<int>(std::to_string(n).size())),
              "Кадpы pешают все! "_cp + std::to_string(n))
        << n;
    EXPECT_TRUE(console().frameDisplay.fullRebuildRequest) << n;
    EXPECT_EQ(tc.pc.video.cursorRow, 23);
    EXPECT_EQ(tc.pc.video.cursorColumn, 4);
  }
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(2, 1, 6), "static") << "the next valid frame is rebuilt";
}

TEST_F(FrameDisplay, AllOnesLastsOneDisplay) {
  halted();
  console().display.allOnesDisplay = 0xFF;
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(3, 1, 3), "377");
  EXPECT_EQ(console().display.allOnesDisplay, 0);
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(3, 1, 3), "123");
}

TEST_F(FrameDisplay, TheDisplayIsRecordedAndPlayedBackOnce) {
  halted();
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(console().recording.bytes[0], kPlainFrame);
  EXPECT_EQ(console().recording.bytes[1], 0123);
  EXPECT_EQ(console().recording.position, 2);
  EXPECT_FALSE(console().recording.recording);

  console().recording.bytes[1] = 0321;
  console().recording.playback = true;
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(3, 1, 3), "321");
  EXPECT_FALSE(console().recording.playback);
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(3, 1, 3), "123");
}

TEST_F(FrameDisplay, TheOsPageIndexSurvivesOnlyOnFrame42) {
  halted();
  console().selection.osPageIndex = 3;
  showFrame(console(), 42);
  EXPECT_EQ(console().selection.osPageIndex, 3);
  showFrame(console(), 41);
  EXPECT_EQ(console().selection.osPageIndex, 0);
}

TEST_F(FrameDisplay, OnlyTheFrameAreaIsPresented) {
  halted();
  tc.pc.video.bytes[cellOffset(24, 1)] = 'p';
  console().screen.bytes[cellOffset(24, 1)] = 'i';
  showFrame(console(), kPlainFrame);
  EXPECT_EQ(video(24, 1, 1), "p");
  EXPECT_EQ(tc.pc.video.bytes[cellOffset(23, 1) + 1], console().attributes.frameAttribute);
}

}  // namespace
}  // namespace velzor

namespace velzor {
namespace {

// Frame 60's fields are each console's own copy, which ПАМ edits; another console keeps its own.
TEST(MemoryListingFrame, DrawsTheConsolesOwnCopyOfItsFields) {
  test::TestConsole edited;
  test::TestConsole other;
  constexpr auto kMarked = desc::describe(desc::Y(1, 1), desc::text("ПАМ"));
  std::fill(edited.console.memoryListing.begin(), edited.console.memoryListing.end(), 0);
  std::copy_n(kMarked.bytes(), kMarked.size, edited.console.memoryListing.begin());
  showFrame(edited.console, 60);
  showFrame(other.console, 60);
  EXPECT_EQ(test::videoRow(edited.pc.video, 2, 1, 3), "ПАМ"_cp);
  EXPECT_EQ(test::videoRow(other.pc.video, 2, 1, 3), "00 ") << "the other console lists from address 0";
}

}  // namespace
}  // namespace velzor
