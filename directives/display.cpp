#include "directives/display.h"

#include <algorithm>
#include <limits>

#include "core/arguments.h"
#include "core/console.h"
#include "core/line_editor.h"
#include "core/console_services.h"
#include "frames/description.h"

namespace velzor {

namespace {

constexpr uint8_t kCyrillicV = desc::cp866("В").data[0];  // of the option В1
constexpr uint32_t kFirstHomeFrame = 10;

// A number too large for a frame number is held at the largest, which no frame has, so that
// К 65541 reports a frame it does not have instead of showing frame 5.
int16_t frameNumber(uint32_t n) {
  return static_cast<int16_t>(std::min<uint32_t>(n, std::numeric_limits<int16_t>::max()));
}

}  // namespace

// The home frame follows the number as read, so it is always the frame К has just shown.
DirectiveResult frameDirective(Console& console, int) {
  const uint32_t n = readNumber(arguments(console), 10);
  console.selection.currentFrame = frameNumber(n);
  if (n >= kFirstHomeFrame) console.selection.homeFrame = frameNumber(n);
  skipSpaces(arguments(console));
  const int cursor = console.dispatch.argCursor;
  if (console.line.text[cursor] == kCyrillicV && console.line.text[cursor + 1] == '1') {
    console.display.allOnesDisplay = 0xFF;
  }
  return DirectiveResult::Done;
}

DirectiveResult displayFormatDirective(Console& console, int format) {
  setDisplayFormat(console.selection, console.frameDisplay, static_cast<uint16_t>(format));
  return DirectiveResult::Done;
}

DirectiveResult testDisplayDirective(Console& console, int) {
  const int32_t n = readDecimalInPlace(arguments(console));
  if (n > kLastTestDisplayLevel) return DirectiveResult::FirstOutOfRange;
  console.display.testDisplayLevel = static_cast<int16_t>(n);
  return DirectiveResult::Done;
}

DirectiveResult osPageDirective(Console& console, int) {
  console.selection.osPageIndex = static_cast<uint16_t>(readNumber(arguments(console), 8));
  console.selection.currentFrame = kOsListFrame;
  console.selection.homeFrame = kOsListFrame;
  return DirectiveResult::Done;
}

// The next frame display takes the frame for a new one and rebuilds it whole.
DirectiveResult attributesDirective(Console& console, int) {
  console.attributes.frameAttribute = static_cast<uint16_t>(readNumber(arguments(console), 8));
  console.frameDisplay.lastShownFrame = static_cast<int16_t>(console.selection.currentFrame + 1);
  if (const auto b = static_cast<uint16_t>(readNumber(arguments(console), 8)); b != 0) console.attributes.statusAttribute = b;
  blankScreenImage(console.screen, console.attributes);
  console.draw.drawingPosition = 0;
  return DirectiveResult::Done;
}

DirectiveResult endDirective(Console& console, int) {
  setDosKeyboardFlag(console.pc.keyboard, true);
  throw ProgramExit{0};
}

}  // namespace velzor
