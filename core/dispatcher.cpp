#include "core/dispatcher.h"

#include <string>

#include "core/arguments.h"
#include "core/console.h"
#include "core/status_rows.h"
#include "frames/frame_display.h"
#include "platform/cp866_text.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

constexpr auto kRange1 = cp866Text("Невеpный диапазон в 1-ом паp-pе");
constexpr auto kRange2 = cp866Text("Невеpный диапазон во 2-ом паp-pе");
constexpr auto kOrder = cp866Text("Паpаметp 2 < паpаметp 1");
constexpr auto kParameter = cp866Text("Ошибка паpаметpа");
constexpr auto kUnknown = textAt(Place::kMessage, "Такой директивы нету еще!...");

const DirectiveRow* findDirective(std::span<const DirectiveRow> directives, const CommandLine& line, int& nameLength) {
  for (const DirectiveRow& row : directives) {
    int i = 0;
    while (row.name[static_cast<size_t>(i)] != 0 && row.name[static_cast<size_t>(i)] == line.text[static_cast<size_t>(i)]) ++i;
    if (row.name[static_cast<size_t>(i)] == 0) {
      nameLength = i;
      return &row;
    }
  }
  return nullptr;
}

void reportResult(ConsoleStream& stream, AfterAction& afterAction, DirectiveResult result) {
  if (result == DirectiveResult::Done) return;
  stream.write(cursorTo(Place::kMessage).view());
  switch (result) {
    case DirectiveResult::FirstOutOfRange: stream.writeMessage(kRange1.view()); break;
    case DirectiveResult::SecondOutOfRange: stream.writeMessage(kRange2.view()); break;
    case DirectiveResult::SecondBelowFirst: stream.writeMessage(kOrder.view()); break;
    case DirectiveResult::ParameterError: stream.writeMessage(kParameter.view()); break;
    case DirectiveResult::Done:
    case DirectiveResult::Silent: afterAction = kNothing; break;
  }
}

void performAfterAction(FrameRecords& console, AfterAction& afterAction) {
  switch (afterAction) {
    case kConfirm: refreshStatusRows(console, status::DoneDescription.bytes()); break;
    case kShowFrame: showFrame(console, console.selection.currentFrame); break;
    default: break;
  }
  afterAction = kShowFrame;
}

}  // namespace

void reportNoDirective(ConsoleStream& stream) { stream.writeMessage(kUnknown.view()); }

void runDosCommand(CommandProcessor& commands, ConsoleStream& stream, std::string_view line) {
  std::string error;
  const bool started = commands.run(line, stream, error);
  // A sequence the command's output left unfinished must not swallow the console's own output.
  stream.abandonSequence();
  if (!started) {
    stream.writeMessage(error);
    stream.write("\n");
  }
}

void dispatchDirective(Console& console) {
  DispatchState& dispatch = console.dispatch;
  dispatch.dispatchResult = kDispatched;
  int nameLength = 0;
  if (const DirectiveRow* row = findDirective(console.upper.directives, console.line, nameLength)) {
    dispatch.argCursor = nameLength;
    skipSpaces(arguments(console));
    reportResult(console.pc.console, dispatch.afterAction, row->handler(console, row->argument));
    performAfterAction(console, dispatch.afterAction);
    // Lines dispatched while the directive ran (during a test) leave their result; this one was found.
    dispatch.dispatchResult = kDispatched;
  } else if (dispatch.registerEntryError != 0) {
    dispatch.dispatchResult = kNoDirective;
  } else if (console.line.lineMode == kBlankLine) {
    runDosCommand(console.pc.commands, console.pc.console, lineText(console.line.typed));
  } else {
    reportNoDirective(console.pc.console);
  }
  refreshStatusRows(console, status::EmptyDescription.bytes());
  placeInputCursor(console);
  console.line.lineStarted = false;
  console.line.lineMode = kOrdinaryLine;
}

}  // namespace velzor
