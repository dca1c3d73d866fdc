// The С channel frames 20-23 and the Б channel frames 30-37: which registers and selectors
// each channel reads, and the subchannel numbers each shows.
#include <gtest/gtest.h>

#include <string>

#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using test::operator""_cp;

class ChannelFrame : public ::testing::Test {
 protected:
  Console& console() { return tc.console; }
  test::RegisterPort& port() { return tc.pc.port; }

  // Shows frame n as the operator's К n does: it is the current frame.
  void show(int frame) {
    console().selection.currentFrame = static_cast<int16_t>(frame);
    showFrame(console(), frame);
  }
  std::string at(int row, int first, int last) { return test::videoRow(tc.pc.video, row, first, last); }

  test::TestConsole tc;
};

// The subchannel rows show their number: j within the channel on a С channel (its word is under
// selector 8c + j), the selector 32 + 4b + k itself on a Б channel.
TEST_F(ChannelFrame, SubchannelRowsShowTheirNumbersInOctal) {
  struct Case {
    int frame;
    int row;
    const char* number;
  };
  const Case cases[] = {
      {20, 19, "0 "}, {20, 23, "6 "}, {21, 19, "0 "}, {21, 21, "4 "}, {23, 20, "1 "}, {23, 23, "6 "},
      {30, 19, "40"}, {30, 23, "43"}, {31, 19, "44"}, {34, 22, "62"}, {37, 19, "74"}, {37, 23, "77"},
  };
  for (const auto& c : cases) {
    show(c.frame);
    EXPECT_EQ(at(c.row, 4, 5), c.number) << "frame " << c.frame << " row " << c.row;
  }
}

TEST_F(ChannelFrame, SubchannelNumbersFollowTheHexadecimalFormat) {
  console().selection.displayFormat = kHexadecimal;
  show(37);
  EXPECT_EQ(at(19, 4, 5), "3C");
  EXPECT_EQ(at(23, 4, 5), "3F");
}

TEST_F(ChannelFrame, TheChannelDigitIsThatOfTheCurrentFrame) {
  show(21);
  EXPECT_EQ(at(2, 33, 47), "К А Н А Л   С 1"_cp);
  show(36);
  EXPECT_EQ(at(2, 34, 48), "К А Н А Л   Б 6"_cp);
  EXPECT_EQ(at(3, 32, 32), "6");
  EXPECT_EQ(at(3, 72, 72), "6");
  EXPECT_EQ(at(19, 7, 8), "И6"_cp);
  EXPECT_EQ(at(22, 7, 8), "П6"_cp);
}

// Frame 21 reads its channel registers under selector 1 and its subchannel words under 8 + j.
TEST_F(ChannelFrame, ChannelOneReadsItsOwnRegistersAndSubchannelWords) {
  port().set(0xA4, 0, 0xFF);  // channel 0's command bits: not shown on frame 21
  port().set(0xA4, 1, 0x80);  // ОПЗП of channel 1
  port().set(0xA7, 1, 0xA5);  // ШИНА
  port().set(0xC7, 8, 0xAB);  // byte 7 of subchannel word 8 (УСК)
  port().set(0xC7, 13, 0x5E); // byte 7 of subchannel word 13 (БУФД)
  show(21);
  EXPECT_EQ(at(4, 10, 10), "1");
  EXPECT_EQ(at(5, 10, 10), "0");
  EXPECT_EQ(at(4, 21, 23), "245");
  EXPECT_EQ(at(19, 12, 13), "AB");
  EXPECT_EQ(at(22, 12, 13), "5E");
  EXPECT_EQ(at(19, 15, 16), "00");
}

// Frame 33 reads its registers under selector 8 + 3 and its subchannel words under 32 + 12 + k.
TEST_F(ChannelFrame, BChannelThreeReadsItsOwnRegistersAndSubchannelWords) {
  port().set(0xA4, 3, 0xFF);   // С channel 3 shares the register numbers under selector 3
  port().set(0xA4, 11, 0x1F);  // И ДАН
  port().set(0xA9, 11, 0x07);  // П ДАН
  port().set(0xA6, 11, 0x40);  // И ГОТ
  port().set(0xC7, 46, 0xC3);  // byte 7 of subchannel word 46 (П3 УС)
  show(33);
  EXPECT_EQ(at(4, 7, 9), "037");
  EXPECT_EQ(at(4, 47, 49), "007");
  EXPECT_EQ(at(6, 29, 29), "1");
  EXPECT_EQ(at(5, 29, 29), "0");
  EXPECT_EQ(at(22, 13, 14), "C3");
  EXPECT_EQ(at(19, 13, 14), "00");
}

}  // namespace
}  // namespace velzor
