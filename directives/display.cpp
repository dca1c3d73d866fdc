#include "directives/display.h"

#include "core/arguments.h"
#include "core/console.h"
#include "core/line_editor.h"
#include "core/main_loop.h"

namespace velzor {

namespace {

constexpr uint8_t kCyrillicV = 0x82;  // В of the option В1
constexpr int kFirstHomeFrame = 10;

}  // namespace

DirectiveResult frameDirective(Console& console, int) {
  const auto n = static_cast<int16_t>(readNumber(console, 10));
  console.selection.currentFrame = n;
  if (n >= kFirstHomeFrame) console.selection.homeFrame = n;
  skipSpaces(console);
  const int cursor = console.dispatch.argCursor;
  if (console.line.text[cursor] == kCyrillicV && console.line.text[cursor + 1] == '1') {
    console.display.allOnesDisplay = 0xFF;
  }
  return DirectiveResult::Done;
}

DirectiveResult displayFormatDirective(Console& console, int format) {
  setDisplayFormat(console, static_cast<uint16_t>(format));
  return DirectiveResult::Done;
}

DirectiveResult endDirective(Console& console, int) {
  setDosKeyboardFlag(console, true);
  throw ProgramExit{0};
}

}  // namespace velzor
