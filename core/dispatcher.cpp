#include "core/dispatcher.h"

#include <string>

#include "core/arguments.h"
#include "core/console.h"
#include "core/directive_table.h"
#include "core/status_rows.h"
#include "core/text.h"
#include "frames/frame_display.h"

namespace velzor {

namespace {

constexpr auto kRange1 = cp866Text("Невеpный диапазон в 1-ом паp-pе");
constexpr auto kRange2 = cp866Text("Невеpный диапазон во 2-ом паp-pе");
constexpr auto kOrder = cp866Text("Паpаметp 2 < паpаметp 1");
constexpr auto kParameter = cp866Text("Ошибка паpаметpа");
constexpr auto kUnknown = cp866Text("\x1b[25;1HТакой директивы нету еще!...");

const DirectiveRow* findDirective(std::span<const DirectiveRow> table, const CommandLine& line, int& nameLength) {
  for (const DirectiveRow& row : table) {
    int i = 0;
    while (row.name[static_cast<size_t>(i)] != 0 && row.name[static_cast<size_t>(i)] == line.text[static_cast<size_t>(i)]) ++i;
    if (row.name[static_cast<size_t>(i)] == 0) {
      nameLength = i;
      return &row;
    }
  }
  return nullptr;
}

void reportResult(Console& console, uint16_t result) {
  if (result == 0) return;
  console.pc.console.write("\x1b[25;1H");
  switch (result) {
    case 1: console.pc.console.write(kRange1.view()); break;
    case 2: console.pc.console.write(kRange2.view()); break;
    case 3: console.pc.console.write(kOrder.view()); break;
    case 4: console.pc.console.write(kParameter.view()); break;
    default: console.dispatch.afterAction = kNothing;
  }
}

void performAfterAction(Console& console) {
  switch (console.dispatch.afterAction) {
    case kConfirm: refreshStatusRows(console, status::DoneDescription.bytes()); break;
    case kShowFrame: showFrame(console, console.selection.currentFrame); break;
    default: break;
  }
  console.dispatch.afterAction = kShowFrame;
}

// A finished line, as the directives read it or as it was typed.
std::string_view lineText(const std::array<uint8_t, kCommandLineLength + 1>& text) {
  return std::string_view(reinterpret_cast<const char*>(text.data()));
}

}  // namespace

void reportNoDirective(Console& console) { console.pc.console.write(kUnknown.view()); }

void runDosCommand(Console& console, std::string_view line) {
  std::string error;
  const bool started = console.pc.commands.run(line, console.pc.console, error);
  // A sequence the command's output left unfinished must not swallow the console's own output.
  console.pc.console.abandonSequence();
  if (!started) {
    console.pc.console.write(error);
    console.pc.console.write("\n");
  }
}

void dispatchDirective(Console& console, std::span<const DirectiveRow> table) {
  DispatchState& dispatch = console.dispatch;
  dispatch.dispatchResult = 0;
  int nameLength = 0;
  if (const DirectiveRow* row = findDirective(table, console.line, nameLength)) {
    dispatch.argCursor = nameLength;
    skipSpaces(console);
    reportResult(console, row->handler(console, row->argument));
    performAfterAction(console);
  } else if (dispatch.registerEntryError != 0) {
    dispatch.dispatchResult = kNotADirective;
  } else if (console.line.lineMode == 2) {
    runDosCommand(console, lineText(console.line.typed));
  } else {
    reportNoDirective(console);
  }
  refreshStatusRows(console, status::EmptyDescription.bytes());
  placeInputCursor(console);
  console.line.lineStarted = false;
  console.line.lineMode = 0;
}

}  // namespace velzor
