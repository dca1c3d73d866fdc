#include "core/line_editor.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/help_screen.h"
#include "core/machine_run.h"
#include "core/console_services.h"
#include "core/status_rows.h"
#include "frames/catalogue.h"
#include "frames/frame_display.h"
#include "link/interface_map.h"
#include "link/latches.h"
#include "platform/cp866_text.h"
#include "platform/key_words.h"
#include "platform/line_history.h"
#include "platform/screen_places.h"
#include "platform/session_log.h"

namespace velzor {

namespace {

void echo(ConsoleStream& stream, uint8_t c) {
  const char ch = static_cast<char>(c);
  stream.write(std::string_view(&ch, 1));
}

// The first length characters as typed; a line for the host's command processor with its blank.
std::string typedText(const CommandLine& line, int length) {
  std::string typed(line.typed.begin(), line.typed.begin() + length);
  if (line.lineMode == kBlankLine) typed.insert(typed.begin(), ' ');
  return typed;
}

// What a finished line leaves in the session log and the recall list: the line as typed, with
// the terminator that ended it (not Enter).
std::string enteredText(const CommandLine& line, int end) {
  const bool terminated = end < line.insertionPoint && line.typed[static_cast<size_t>(end)] != kEnter;
  return typedText(line, end + (terminated ? 1 : 0));
}

// A finished line is kept for Up and Down, and beyond this run when the console keeps them.
void rememberLine(CommandHistory& recalled, LineHistory* kept, const std::string& entered) {
  if (recalled.add(entered) && kept != nullptr) kept->append(entered);
}

// The line goes back to its start, its echo left on the screen.
void emptyLine(CommandLine& line) {
  line.insertionPoint = 0;
  line.blankEchoed = false;
  line.terminatorHeld = false;
}

// The 0 byte replaces the key that ended the line, or goes behind the text when end is the length.
// The PC's services for the session log and the lines kept between runs.
void finishLine(CommandLine& line, const Platform& pc, int end) {
  const std::string entered = enteredText(line, end);
  if (pc.log != nullptr && !entered.empty()) pc.log->lineTyped(entered);
  rememberLine(line.history, pc.history, entered);
  line.text[static_cast<size_t>(end)] = 0;
  line.typed[static_cast<size_t>(end)] = 0;
  line.lastLineEnd = end;
  emptyLine(line);
  line.plainLine = false;
}

void eraseEcho(FrameRecords& console) {
  console.pc.console.write("\b \b");
  refreshStatusRows(console, status::EmptyDescription.bytes());
}

void erase(FrameRecords& console) {
  CommandLine& line = console.line;
  if (line.insertionPoint == 0) return;
  eraseEcho(console);
  --line.insertionPoint;
  line.terminatorHeld = false;
}

// One cell of the echo; from the first column, the last of the row above, which "\b" stops short of.
void eraseEchoCell(FrameRecords& console) {
  const VideoMemory& video = console.pc.video;
  if (video.cursorColumn != 0 || video.cursorRow == 0) {
    eraseEcho(console);
    return;
  }
  // Video memory's row from 0 is the row above counted from 1.
  const std::string lastCellAbove(cursorTo(ScreenPlace{video.cursorRow, kScreenColumns}).view());
  console.pc.console.write(lastCellAbove + " " + lastCellAbove);
  refreshStatusRows(console, status::EmptyDescription.bytes());
}

// The whole line and its echo, back to where the echo began, also from row 25 into row 24.
void eraseLine(FrameRecords& console) {
  CommandLine& line = console.line;
  for (; line.insertionPoint > 0; --line.insertionPoint) eraseEchoCell(console);
  if (line.blankEchoed) eraseEchoCell(console);
  line.blankEchoed = false;
  line.terminatorHeld = false;
}

// ДОС names no directive: its line goes to the host's command processor, ended by Enter alone.
constexpr desc::Bytes<7> kDosBeginning = desc::cp866("ДОС");

bool lineBegins(const CommandLine& line, const uint8_t* beginning, size_t length) {
  if (line.insertionPoint < static_cast<int>(length)) return false;
  return std::equal(beginning, beginning + length, line.text.begin());
}

bool lineBegins(const CommandLine& line, const DirectiveRow& row) {
  const auto end = std::find(row.name.begin(), row.name.end(), 0);
  return lineBegins(line, row.name.data(), static_cast<size_t>(end - row.name.begin()));
}

// Whether a row of the DirectiveTable whose name the line begins with lets only Enter end it.
bool beginsPlain(const CommandLine& line, std::span<const DirectiveRow> directives, bool registerEntryActive) {
  for (const DirectiveRow& row : directives) {
    if (row.lineEnd == LineEnd::Ordinary || !lineBegins(line, row)) continue;
    if (row.lineEnd == LineEnd::Plain || !registerEntryActive) return true;
  }
  return false;
}

// Returns false when the rule removed the character and the key is done with.
bool applyFirstCharacterRules(FrameRecords& console, std::span<const DirectiveRow> directives) {
  CommandLine& line = console.line;
  const uint8_t first = line.text[0];
  if (beginsPlain(line, directives, console.selection.registerEntryActive)) {
    line.plainLine = true;
  } else if (lineBegins(line, kDosBeginning.bytes(), kDosBeginning.size)) {
    line.plainLine = true;
    line.lineMode = kDosLine;
  } else if (first == kEscape) {
    drawStatusRows(console, status::BlankPromptDescription.bytes());
    // The ESC leaves the line, and its echo the console stream, or the next key would be read as a sequence.
    console.pc.console.abandonSequence();
    line.insertionPoint = 0;
    return false;
  } else if (first == ' ') {
    setDosKeyboardFlag(console.pc.keyboard, true);
    line.plainLine = true;
    line.lineMode = kBlankLine;
    line.insertionPoint = 0;
    line.blankEchoed = true;
  }
  return true;
}

// One typed character: refused with the bell at 80, else echoed, stored upper-cased and the
// first-character rules applied (the directive rows say which lines only Enter ends). False when
// the character is done with.
bool storeCharacter(FrameRecords& console, std::span<const DirectiveRow> directives, uint8_t k) {
  CommandLine& line = console.line;
  if (line.insertionPoint >= kCommandLineLength) {
    echo(console.pc.console, kBell);
    return false;
  }
  startLine(console);
  echo(console.pc.console, k);
  if (console.mirror) refreshStatusRows(console, status::EmptyDescription.bytes());
  line.typed[static_cast<size_t>(line.insertionPoint)] = k;
  line.text[static_cast<size_t>(line.insertionPoint++)] = upperCase866(k);
  return applyFirstCharacterRules(console, directives);
}

// While a word is open for entry its value's signs and Enter end the line too.
bool isTerminator(bool registerEntryActive, uint8_t k) {
  switch (k) {
    case ',': case ':': case ';': case '.': case '/': case '\\':
      return true;
    case '-': case '+': case '=': case kEnter:
      return registerEntryActive;
    default:
      return false;
  }
}

// Up (step -1) and Down (+1) put an earlier line in place of the line so far: the line's echo
// is erased, a leading blank's too, and the earlier line typed again as its keys came, except
// that the terminator that ended it is held, shown, until Enter ends the line with it. Past the
// newest the line stays empty.
void recallLine(FrameRecords& console, std::span<const DirectiveRow> directives, int step) {
  CommandLine& line = console.line;
  const std::string* recalled = line.history.step(step);
  eraseLine(console);
  line.plainLine = false;
  line.lineMode = kOrdinaryLine;
  setDosKeyboardFlag(console.pc.keyboard, false);
  if (recalled == nullptr) return;
  for (char c : *recalled) {
    if (line.insertionPoint == kCommandLineLength) return;  // a longer line (from elsewhere) is cut
    const auto k = static_cast<uint8_t>(c);
    if (!storeCharacter(console, directives, k) || line.plainLine) continue;
    if (!isTerminator(console.selection.registerEntryActive, upperCase866(k))) continue;
    line.terminatorHeld = true;
    return;
  }
}

// The key starts the machine as П does, so the run clock and the monitor hear of it.
void hotKey(FrameRecords& console, RunClock& runClock, MonitorState& monitor) {
  if (controlShadowByte(console.latches, imap::kOperatorStop.latch) & imap::kOperatorStop.mask) {
    sendStartCommand(console.pc.port);
  } else {
    startMachine(console.pc.port, runClock, monitor);
  }
  showFrame(console, console.frameDisplay.lastShownFrame);
}

void showCurrentFrame(FrameRecords& console) { showFrame(console, console.selection.currentFrame); }

void pageUp(FrameRecords& console) {
  FrameSelection& s = console.selection;
  if (s.currentFrame == kOsListFrame) {
    --s.osPageIndex;
  } else if (s.currentFrame == kMemoryListingFrame) {
    s.listingAddress -= 2u * s.listingPageLines - 2u;
  } else {
    --s.currentFrame;
    s.pagingDirection = -1;
  }
  showCurrentFrame(console);
}

void pageDown(FrameRecords& console) {
  FrameSelection& s = console.selection;
  if (s.currentFrame == kOsListFrame) {
    ++s.osPageIndex;
  } else if (s.currentFrame != kMemoryListingFrame) {
    ++s.currentFrame;
    s.pagingDirection = +1;
  }
  showCurrentFrame(console);
}

void changeFormat(Console& console, uint16_t format) {
  setDisplayFormat(console.selection, console.frameDisplay, format);
  if (console.line.lineTerminator != 0) {
    finishLine(console.line, console.pc, console.line.insertionPoint);
    console.upper.redrawOpenEntry(console);
    return;
  }
  if (console.selection.currentFrame == kMemoryListingFrame) {
    console.selection.listingAddress -= console.selection.listingPageLines - 1u;
  }
  showCurrentFrame(console);
}

// F1-F9 select frames 1-9, F10 frame 0; after one typed digit d, frame d n becomes the Home frame.
void selectFrame(FrameRecords& console, uint8_t scan) {
  const int n = scan == scanOf("F10") ? 0 : scan - scanOf("F1") + 1;
  CommandLine& line = console.line;
  FrameSelection& s = console.selection;
  s.currentFrame = static_cast<int16_t>(n);
  if (line.insertionPoint == 1 && line.text[0] >= '0' && line.text[0] <= '9') {
    s.currentFrame = s.homeFrame = static_cast<int16_t>((line.text[0] - '0') * 10 + n);
  }
  showCurrentFrame(console);
  placeInputCursor(console);
  emptyLine(line);
}

void functionKey(Console& console, uint8_t scan) {
  FrameSelection& s = console.selection;
  switch (scan) {
    case scanOf("Del"): case scanOf("Left"):
      erase(console);
      break;
    case scanOf("AltF1"): case scanOf("AltDown"):
      s.currentFrame = kContentsFrame;
      showCurrentFrame(console);
      break;
    case scanOf("Home"):
      s.currentFrame = s.homeFrame;
      showCurrentFrame(console);
      break;
    case scanOf("PgUp"):
      pageUp(console);
      break;
    case scanOf("PgDn"):
      pageDown(console);
      break;
    case scanOf("CtrlRight"):
      if (s.currentFrame == kOsListFrame || s.currentFrame == kMemoryListingFrame) {
        s.currentFrame = static_cast<int16_t>(s.currentFrame + s.pagingDirection);
        showCurrentFrame(console);
      }
      break;
    case scanOf("CtrlPrtSc"):
      resetMachine(console.pc.port, console.monitor, rowOf(kResetDirectives, "У0"));
      releaseStop(console.pc.port, console.latches, console.runClock, console.monitor);
      refreshStatusRows(console, status::ResetAndRunDescription.bytes());
      console.pc.console.tellMessage(cp866Text(status::kResetAndRunText).view());
      placeInputCursor(console);
      break;
    case scanOf("Up"): case scanOf("Down"):
      // An open word's value is typed on the line: nothing recalled may become it.
      if (s.registerEntryActive) {
        emptyLine(console.line);
      } else {
        recallLine(console, console.upper.directives, scan == scanOf("Up") ? -1 : +1);
      }
      break;
    case scanOf("Alt1"):
      changeFormat(console, kThirdFormat);
      break;
    case scanOf("Alt2"):
      changeFormat(console, kOctal);
      break;
    case scanOf("Alt3"):
      changeFormat(console, kHexadecimal);
      break;
    case scanOf("ShiftF1"):
      showHelp(console.help, console, console.upper.directives);
      break;
    default:
      if (scan >= scanOf("F1") && scan <= scanOf("F10")) {
        selectFrame(console, scan);
      } else {
        emptyLine(console.line);
      }
  }
}

// A recalled line that ended with a terminator is whole: Enter ends it with that terminator,
// as the terminator itself did when the line was typed; another character finds no room.
bool endWithHeldTerminator(CommandLine& line, const Platform& pc, uint8_t k) {
  if (k != kEnter) {
    echo(pc.console, kBell);
    return false;
  }
  line.lineTerminator = line.text[static_cast<size_t>(line.insertionPoint - 1)];
  finishLine(line, pc, line.insertionPoint - 1);
  return true;
}

}  // namespace

uint8_t upperCase866(uint8_t c) {
  if (c >= 0xA0 && c <= 0xAF) return static_cast<uint8_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x50);
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  return c;
}

void startLine(FrameRecords& console) {
  if (console.line.insertionPoint != 0 || console.selection.registerEntryActive) return;
  drawStatusRows(console, status::LineStartDescription.bytes());
  console.line.lineStarted = true;
}

void setDisplayFormat(FrameSelection& selection, FrameDisplayState& frameDisplay, uint16_t format) {
  selection.displayFormat = format;
  frameDisplay.fullRebuildRequest = true;
}

void loadRecalledLines(CommandHistory& recalled, LineHistory* kept) {
  if (kept == nullptr) return;
  for (std::string& line : kept->load()) recalled.add(std::move(line));
}

bool lineEditor(Console& console) {
  CommandLine& line = console.line;
  const uint16_t key = console.pc.keyboard.takeKey();
  if (console.help.shown) {
    helpKey(console.help, console, key);
    return false;
  }
  const auto character = static_cast<uint8_t>(key & 0xFF);
  if (character == 0 || line.escPrefix) {
    line.escPrefix = false;
    functionKey(console, static_cast<uint8_t>(key >> 8));
    return false;
  }
  const uint8_t k = character;
  if (k == line.hotKey && line.lineMode == kOrdinaryLine) {
    hotKey(console, console.runClock, console.monitor);
    return false;
  }
  if (console.mirror && k == kEscape) {
    line.escPrefix = true;  // the terminal's function keys: ESC, then the key
    return false;
  }
  if (k == line.eraseKey) {
    erase(console);
    return false;
  }
  if (line.terminatorHeld) return endWithHeldTerminator(line, console.pc, k);
  if (!storeCharacter(console, console.upper.directives, k)) return false;
  if (!line.plainLine && isTerminator(console.selection.registerEntryActive, upperCase866(k))) {
    line.lineTerminator = upperCase866(k);
    finishLine(line, console.pc, line.insertionPoint - 1);
    return true;
  }
  if (k == kEnter) {
    placeInputCursor(console);
    line.lineTerminator = 0;
    finishLine(line, console.pc, line.insertionPoint - 1);
    setDosKeyboardFlag(console.pc.keyboard, false);
    return true;
  }
  return false;
}

}  // namespace velzor
