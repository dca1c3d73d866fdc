#pragma once
// How a PC text-mode attribute is shown on the host terminal: the PC's colour order turned
// into the terminal's (blue and red, cyan and brown swap places), bright foregrounds as the
// terminal's bright colours or, with only 8 colours, as bold; the blink bit as blink.
#include <array>
#include <cstdint>

#include "platform/video_memory.h"

namespace velzor {

// PC colours (black, blue, green, cyan, red, magenta, brown, light grey) as curses colours
// (black, red, green, yellow, blue, magenta, cyan, white).
inline constexpr std::array<uint8_t, 8> kPcToTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

struct CellStyle {
  int foreground = 7;  // 0-15 with sixteen colours, else 0-7
  int background = 0;  // 0-7
  bool bold = false;
  bool blink = false;
  bool operator==(const CellStyle&) const = default;
};

constexpr CellStyle styleOf(uint8_t attribute, bool sixteenColours) {
  const int foreground = kPcToTerminalColour[attribute & 0x07];
  const bool bright = (attribute & 0x08) != 0;
  return {sixteenColours && bright ? foreground + 8 : foreground, kPcToTerminalColour[(attribute >> 4) & 0x07],
          bright && !sixteenColours, (attribute & 0x80) != 0};
}

// One colour pair per foreground and background: 128 with sixteen colours, else 64. Pair 0,
// to which curses returns at the end of every update, is the PC's normal light grey on black
// (set with its colours, never the terminal's own), so an update in it (the clock, the echo)
// sends no colours at all.
constexpr int colourPairOf(const CellStyle& style, bool sixteenColours) {
  const CellStyle normal = styleOf(kNormalAttribute, sixteenColours);
  if (style.foreground == normal.foreground && style.background == normal.background) return 0;
  return style.background * (sixteenColours ? 16 : 8) + style.foreground + 1;
}

static_assert(styleOf(0x1E, true) == CellStyle{11, 4, false, false});  // yellow on blue
static_assert(styleOf(0x1E, false) == CellStyle{3, 4, true, false});
static_assert(colourPairOf(styleOf(0x7F, true), true) == 128 && colourPairOf(styleOf(0x77, false), false) == 64);
static_assert(colourPairOf(styleOf(kNormalAttribute, true), true) == 0 && colourPairOf(styleOf(0x87, false), false) == 0);
static_assert(colourPairOf(styleOf(0x0F, true), true) == 16 && colourPairOf(styleOf(0x70, true), true) == 113);

}  // namespace velzor
