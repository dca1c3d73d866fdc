// Every frame in every number format keeps its labels: no field, however wide its digits in
// hexadecimal or the third format, writes over a letter or line of the frame's static part.
// And every digit of a field follows the machine: a digit that reads 0 on the zero link, on the
// ones link and with К n В1 alike shows no register at all.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "platform/linux/port_backends.h"
#include "programs/program_console.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

constexpr uint8_t kNothing[] = {0};

// The real frame with its fields left out: what the static part alone draws.
const FrameEntry& staticPartOnly(int frameNumber) {
  static FrameEntry entry;
  entry = frameEntry(frameNumber);
  entry.dynamicDescription = kNothing;
  return entry;
}

// Cells the static part fills with "Х" for the fields to draw over: frame 61's stop code and
// module name.
struct Placeholder {
  int frame, row, firstColumn, lastColumn;  // from 1
};
constexpr Placeholder kPlaceholders[] = {{61, 3, 29, 30}, {61, 3, 43, 52}};

bool isPlaceholder(int frame, int row, int column) {
  for (const Placeholder& p : kPlaceholders) {
    if (p.frame == frame && p.row == row && column >= p.firstColumn && column <= p.lastColumn) return true;
  }
  return false;
}

// Letters and pseudo-graphics: the cells a label or a frame's lines are made of.
bool isLabelCell(uint8_t c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xB0 && c <= 0xDF) || (c >= 0xE0 && c <= 0xF1); }

// How a frame is drawn: the tables, the link behind the console, and К n В1 (all ones) or not.
struct Drawing {
  Catalogue catalogue{};
  std::string_view link = "zero";
  bool allOnes = false;
};

VideoMemory draw(int frame, uint16_t format, const Drawing& how) {
  test::TestPlatform pc;
  HostPortSystem host;  // the zero and ones links make no host calls
  const PortIoChoice link = makePortIo(how.link, host, nullptr);
  if (!link.port) {
    ADD_FAILURE() << link.error;
    return pc.video;
  }
  ProgramConsole console{pc.services(*link.port)};
  console.frameDisplay.catalogue = how.catalogue;
  console.selection.displayFormat = format;
  console.selection.currentFrame = static_cast<int16_t>(frame);
  if (how.allOnes) console.display.allOnesDisplay = 0xFF;
  showFrame(console, frame);
  return pc.video;
}

const Catalogue kLabelsOnly{staticPartOnly, sharedDescription, wordFormat};

std::string glyph(uint8_t c) { return test::utf8Text(std::string(1, static_cast<char>(c))); }

class FrameLayoutInEveryFormat : public ::testing::TestWithParam<int> {};

TEST_P(FrameLayoutInEveryFormat, FieldsNeverCoverTheLabels) {
  const int frame = GetParam();
  const VideoMemory labels = draw(frame, kOctal, {kLabelsOnly});
  for (uint16_t format : {kOctal, kHexadecimal, kThirdFormat}) {
    const VideoMemory shown = draw(frame, format, {});
    int covered = 0;
    for (int row = 0; row < 23 && covered < 5; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const uint8_t label = labels.character(row, column);
        if (!isLabelCell(label) || shown.character(row, column) == label) continue;
        if (isPlaceholder(frame, row + 1, column + 1)) continue;
        ADD_FAILURE() << "frame " << frame << " format " << format << ": row " << row + 1 << " column "
                      << column + 1 << " shows '" << glyph(shown.character(row, column)) << "' over '"
                      << glyph(label) << "'";
        ++covered;
      }
    }
  }
}

// Fields whose digits the links' register values and В1 do not reach, by name: frames, rows and
// columns (from 1), and why.
struct NotFromRegisters {
  int firstFrame, lastFrame, firstRow, lastRow, firstColumn, lastColumn;
  const char* field;
};
constexpr NotFromRegisters kNotFromRegisters[] = {
    {4, 4, 4, 11, 47, 47, "ЛБ АДРЕС/ОПЕРАНД: a 24-bit address in the 28-bit picture, its top octal digit has no bits"},
    {9, 9, 11, 11, 7, 35, "СМ1: the previous different СМ, kept by routines 19 and 20"},
    {30, 37, 19, 23, 4, 5, "j: 32 + 4b + k, counted from the channel number by routine 8"},
    {40, 44, 2, 23, 10, 22, "OS list addresses: memory words found by routine 31, plus the OS area"},
};

bool fromRegisters(int frame, int row, int column) {
  for (const NotFromRegisters& f : kNotFromRegisters) {
    if (frame >= f.firstFrame && frame <= f.lastFrame && row >= f.firstRow && row <= f.lastRow &&
        column >= f.firstColumn && column <= f.lastColumn)
      return false;
  }
  return true;
}

TEST_P(FrameLayoutInEveryFormat, EveryDigitFollowsTheRegisters) {
  const int frame = GetParam();
  for (uint16_t format : {kOctal, kHexadecimal, kThirdFormat}) {
    const VideoMemory labels = draw(frame, format, {kLabelsOnly});
    const VideoMemory zero = draw(frame, format, {});
    const VideoMemory ones = draw(frame, format, {.link = "ones"});
    const VideoMemory allOnes = draw(frame, format, {.allOnes = true});
    int stuck = 0;
    for (int row = 0; row < 23 && stuck < 10; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const bool zeroAlways = zero.character(row, column) == '0' && ones.character(row, column) == '0' &&
                                allOnes.character(row, column) == '0';
        if (!zeroAlways || labels.character(row, column) == '0' || !fromRegisters(frame, row + 1, column + 1)) continue;
        ADD_FAILURE() << "frame " << frame << " format " << format << ": row " << row + 1 << " column " << column + 1
                      << " reads 0 on every link and with all ones";
        ++stuck;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FrameLayoutInEveryFormat,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 20, 21, 22, 23, 30, 31, 32,
                                           33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 60, 61),
                         [](const ::testing::TestParamInfo<int>& info) { return "Frame" + std::to_string(info.param); });

}  // namespace
}  // namespace velzor
