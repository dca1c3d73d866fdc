// The ANSI console driver: cursor addressing, save/restore, colours, control characters,
// wrapping and scrolling, all written into video memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_stream.h"
#include "tests/support/screen_text.h"

namespace velzor {
namespace {

struct CursorCase {
  const char* output;
  int row;
  int column;
};

TEST(ConsoleStream, CursorSequencesAndControlCharacters) {
  const CursorCase cases[] = {
      {"\x1b[25;69H", 24, 68},
      {"\x1b[2;3f", 1, 2},
      {"\x1b[H", 0, 0},
      {"\x1b[;7H", 0, 6},
      {"\x1b[0;0H", 0, 0},
      {"\x1b[99;200H", 24, 79},
      {"\x1b[5;10Habc", 4, 12},
      {"\x1b[5;10Habc\b\b", 4, 10},
      {"\x1b[5;1H\b", 4, 0},  // backspace stops at the left edge
      {"\x1b[5;10Habc\r", 4, 0},
      {"\x1b[5;10Habc\n", 5, 0},  // a line feed is a carriage return too
      {"\x1b[5;10H\x1b[s\x1b[25;69H0:00:00.0\x1b[u", 4, 9},
      {"\x1b[3;1H\t", 2, 8},
      {"\x1b[3;4H\tx", 2, 9},
      {"\x1b[3;80Hx", 3, 0},  // writing in column 80 wraps
      {"\x1b[3;1H\x07", 2, 0},
  };
  for (const auto& c : cases) {
    VideoMemory video;
    ConsoleStream stream(video);
    stream.write(c.output);
    EXPECT_EQ(video.cursorRow, c.row) << c.output;
    EXPECT_EQ(video.cursorColumn, c.column) << c.output;
  }
}

TEST(ConsoleStream, BackspaceMovesWithoutErasing) {
  VideoMemory video;
  ConsoleStream stream(video);
  stream.write("\x1b[24;5HAB\bC");
  EXPECT_EQ(test::shownRow(video, 24), "    AC");
  stream.write("\b \b");
  EXPECT_EQ(test::shownRow(video, 24), "    A");
  EXPECT_EQ(video.cursorColumn, 5);
}

struct AttributeCase {
  const char* sequence;
  uint8_t attribute;
};

TEST(ConsoleStream, RenditionsMapToPcAttributes) {
  const AttributeCase cases[] = {
      {"\x1b[m", 0x07},
      {"\x1b[0m", 0x07},
      {"\x1b[1m", 0x0F},
      {"\x1b[5m", 0x87},
      {"\x1b[31m", 0x04},        // ANSI red is PC red 4
      {"\x1b[34m", 0x01},        // ANSI blue is PC blue 1
      {"\x1b[33m", 0x06},        // yellow is PC brown 6
      {"\x1b[36m", 0x03},        // cyan is PC 3
      {"\x1b[32;45m", 0x52},     // green on magenta
      {"\x1b[41m", 0x47},
      {"\x1b[44;1m", 0x1F},
      {"\x1b[1;5;46;7m", 0xF8},  // reverse: black on light grey, bright and blink kept
      {"\x1b[46;7m", 0x70},
      {"\x1b[36;41;7m", 0x70},
      {"\x1b[46;7m\x1b[47;0m", 0x07},
      {"\x1b[37;47;0m", 0x07},
      {"\x1b[1m\x1b[0m", 0x07},
      {"\x1b[1;2;3;4;6;8;9m", 0x0F},  // renditions the driver does not know change nothing
  };
  for (const auto& c : cases) {
    VideoMemory video;
    ConsoleStream stream(video);
    stream.write(c.sequence);
    stream.write("x");
    EXPECT_EQ(stream.attribute(), c.attribute) << c.sequence + 1;
    EXPECT_EQ(video.attribute(0, 0), c.attribute) << c.sequence + 1;
  }
}

TEST(ConsoleStream, ClockPrintedAtRow25KeepsTheInputCursor) {
  VideoMemory video;
  ConsoleStream stream(video);
  video.setCursor(23, 4);
  stream.print("\x1b[s\x1b[25;69H%ld:%02ld:%02ld.%1u\x1b[u", 1L, 2L, 5L, 3u);
  EXPECT_EQ(test::shownRow(video, 25), std::string(68, ' ') + "1:02:05.3");
  EXPECT_EQ(video.attribute(24, 68), 0x07);
  EXPECT_EQ(video.cursorRow, 23);
  EXPECT_EQ(video.cursorColumn, 4);
}

TEST(ConsoleStream, LineFeedOnTheBottomRowScrollsInTheCurrentAttribute) {
  VideoMemory video;
  ConsoleStream stream(video);
  stream.write("\x1b[1;1Htop\x1b[2;1Hsecond\x1b[25;1H\x1b[44mbottom\n");
  EXPECT_EQ(test::shownRow(video, 1), "second");
  EXPECT_EQ(test::shownRow(video, 24), "bottom");
  EXPECT_EQ(test::shownRow(video, 25), "");
  for (int column = 0; column < kScreenColumns; ++column) {
    ASSERT_EQ(video.character(24, column), ' ');
    ASSERT_EQ(video.attribute(24, column), 0x17);
  }
  EXPECT_EQ(video.cursorRow, 24);
  EXPECT_EQ(video.cursorColumn, 0);
}

TEST(ConsoleStream, TheLastCellOfTheScreenWrapsAndScrolls) {
  VideoMemory video;
  ConsoleStream stream(video);
  stream.write("\x1b[1;1Hfirst\x1b[25;79Hxy");
  EXPECT_EQ(test::shownRow(video, 1), "");
  EXPECT_EQ(test::shownRow(video, 24).substr(78), "xy");
  EXPECT_EQ(video.cursorRow, 24);
  EXPECT_EQ(video.cursorColumn, 0);
}

TEST(ConsoleStream, TextWrapsAtColumn80) {
  VideoMemory video;
  ConsoleStream stream(video);
  stream.write("\x1b[3;79Habcd");
  EXPECT_EQ(test::shownRow(video, 3).substr(78), "ab");
  EXPECT_EQ(test::shownRow(video, 4), "cd");
}

TEST(ConsoleStream, BellsAreCountedAndForwardedNotDrawn) {
  VideoMemory video;
  ConsoleStream stream(video);
  int rung = 0;
  stream.onBell([&] { ++rung; });
  stream.write("\a\x1b[1;1Ha\a");
  EXPECT_EQ(stream.bellCount(), 2);
  EXPECT_EQ(rung, 2);
  EXPECT_EQ(test::shownRow(video, 1), "a");
}

TEST(ConsoleStream, SequencesSplitAcrossWritesAreStillRecognised) {
  VideoMemory video;
  ConsoleStream stream(video);
  stream.write("\x1b");
  stream.write("[2");
  stream.write("4;5");
  stream.write("H\xAF\x8C> ");  // "пМ> " in code page 866
  EXPECT_EQ(test::shownRow(video, 24), "    пМ>");
}

TEST(ConsoleStream, MalformedSequencesStayInsideTheScreen) {
  VideoMemory video;
  ConsoleStream stream(video);
  stream.write("\x1b[99999999999;99999999999H\x1b[1;2;3;4;5;6;7;8;9;10;11;12;31mZ");
  // The last cell of the screen: the character wraps and the screen scrolls under it.
  EXPECT_EQ(video.character(23, 79), 'Z');
  EXPECT_EQ(video.attribute(23, 79), 0xF8);  // the ninth and later parameters (31) are dropped
  stream.write("\x1bQ");  // ESC before a byte that begins no sequence shows as its glyph, then the byte
  EXPECT_EQ(video.character(24, 0), 0x1B);
  EXPECT_EQ(video.character(24, 1), 'Q');
}

// A lone ESC never turns the next sequence into text: an ESC begins a sequence again wherever
// it comes, an ESC before a byte that begins none shows as the PC shows it (its glyph, then the
// byte), and what a command left unfinished is forgotten when the command ends.
TEST(ConsoleStream, ALoneEscNeverShowsASequenceAsText) {
  static constexpr const char* kCommandEnds = nullptr;
  struct Row {
    int row;
    std::string text;
  };
  struct Case {
    std::vector<const char*> writes;  // kCommandEnds: the command whose output this was has ended
    std::vector<Row> rows;            // as the PC shows them, in UTF-8; every other row stays blank
    int row;
    int column;
  };
  const Case cases[] = {
      {{"\x1b\x1b[2;3Hx"}, {{1, "  x"}}, 1, 3},
      {{"\x1b\x1b\x1b[2;3Hx"}, {{1, "  x"}}, 1, 3},
      {{"\x1bX"}, {{0, "←X"}}, 0, 2},
      {{"\x1b\x1bX"}, {{0, "←X"}}, 0, 2},
      {{"\x1b[2", ";3Hx"}, {{1, "  x"}}, 1, 3},
      {{"\x1b", "[2;3Hx"}, {{1, "  x"}}, 1, 3},
      {{"\x1b[2;\x1b[5;6Hy"}, {{4, "     y"}}, 4, 6},
      // The echo of Esc, then the run-time clock.
      {{"\x1b", "\x1b[s\x1b[25;69H0:00:01.5\x1b[u"}, {{24, std::string(68, ' ') + "0:00:01.5"}}, 0, 0},
      // A command's output that ends inside a sequence, then the echo of "ИНФ".
      {{"\x1b[", kCommandEnds, "\x88\x8D\x94"}, {{0, "ИНФ"}}, 0, 3},
      {{"\x1b[2", kCommandEnds, "ab"}, {{0, "ab"}}, 0, 2},
      {{"\x1b", kCommandEnds, "X"}, {{0, "X"}}, 0, 1},
  };
  for (const auto& c : cases) {
    VideoMemory video;
    ConsoleStream stream(video);
    std::string shown;
    for (const char* piece : c.writes) {
      if (piece == kCommandEnds) {
        stream.abandonSequence();
        shown += " | command ends | ";
      } else {
        stream.write(piece);
        for (const char* p = piece; *p != 0; ++p) shown += *p == '\x1b' ? std::string("\\e") : std::string(1, *p);
      }
    }
    for (int row = 0; row < kScreenRows; ++row) {
      std::string expected;
      for (const auto& r : c.rows) {
        if (r.row == row) expected = r.text;
      }
      EXPECT_EQ(test::shownRow(video, row + 1), expected) << shown << ", row " << row + 1;
    }
    EXPECT_EQ(video.cursorRow, c.row) << shown;
    EXPECT_EQ(video.cursorColumn, c.column) << shown;
  }
}

TEST(ConsoleStream, PrintIsCutAtItsBufferNotOverrun) {
  VideoMemory video;
  ConsoleStream stream(video);
  const std::string longText(5000, 'x');
  stream.print("%s", longText.c_str());
  // The buffer holds 1024 bytes with the end byte: 1023 characters, 12 full rows and 63 cells.
  for (int row = 1; row <= 12; ++row) EXPECT_EQ(test::shownRow(video, row), std::string(kScreenColumns, 'x')) << row;
  EXPECT_EQ(test::shownRow(video, 13), std::string(63, 'x'));
  for (int row = 14; row <= kScreenRows; ++row) EXPECT_EQ(test::shownRow(video, row), "") << row;
}

TEST(ConsoleStream, PrintFormatsTheConsolesConversions) {
  VideoMemory video;
  ConsoleStream stream(video);
  stream.print("%o %lo %x %c %d %s %13.13s", 8, 0777777L, 255, 'Q', -5, "ok", "name");
  EXPECT_EQ(test::shownRow(video, 1), "10 777777 ff Q -5 ok          name");
}

}  // namespace
}  // namespace velzor
