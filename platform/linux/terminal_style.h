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

static_assert(styleOf(0x1E, true) == CellStyle{11, 4, false, false});  // yellow on blue
static_assert(styleOf(0x1E, false) == CellStyle{3, 4, true, false});

}  // namespace velzor
