#include "platform/linux/screen_writer.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>

#include <algorithm>
#include <utility>

#include "platform/cp866.h"

namespace velzor {

namespace {

// tputs hands the bytes of a string to a function of one character; they are gathered here.
std::string* gathered = nullptr;

int gather(int c) {
  gathered->push_back(static_cast<char>(c));
  return c;
}

// Appends a string of the description; tputs takes its padding out.
void put(std::string& out, const char* capability) {
  if (capability == nullptr || *capability == '\0') return;
  gathered = &out;
  tputs(capability, 1, gather);
  gathered = nullptr;
}

void put(std::string& out, const std::string& capability) { put(out, capability.c_str()); }

// A string of the description with its parameters; empty when the description has none.
std::string parameterized(const std::string& capability, int first, int second = 0) {
  std::string text;
  if (!capability.empty()) put(text, tiparm(capability.c_str(), first, second));
  return text;
}

std::string stringOf(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<char*>(-1) ? value : "";
}

constexpr std::size_t offsetOf(int row, int column) {
  return static_cast<std::size_t>(row * kScreenColumns + column) * 2;
}

char32_t glyphAt(const VideoMemory& video, int row, int column) {
  return kCp866ToUnicode[video.bytes[offsetOf(row, column)]];
}

bool blankIn(const VideoMemory& video, int row, int column, uint8_t attribute) {
  return glyphAt(video, row, column) == U' ' && video.bytes[offsetOf(row, column) + 1] == attribute;
}

}  // namespace

TerminalDescription TerminalDescription::ofCurrentTerminal() {
  TerminalDescription d{.cursorAddress = stringOf("cup"),
                        .cursorLeft = stringOf("cub1"),
                        .cursorLeftBy = stringOf("cub"),
                        .cursorRightBy = stringOf("cuf"),
                        .cursorColumn = stringOf("hpa"),
                        .clearScreen = stringOf("clear"),
                        .clearToLineEnd = stringOf("el"),
                        .eraseCharacters = stringOf("ech"),
                        .exitAttributes = stringOf("sgr0"),
                        .foreground = stringOf("setaf"),
                        .background = stringOf("setab"),
                        .bold = stringOf("bold"),
                        .blink = stringOf("blink"),
                        .reverse = stringOf("rev"),
                        .exitAutoMargins = stringOf("rmam"),
                        .enterAutoMargins = stringOf("smam"),
                        .colours = tigetnum("colors"),
                        .autoMargins = tigetflag("am") > 0,
                        .wrapGlitch = tigetflag("xenl") > 0,
                        .backColourErase = tigetflag("bce") > 0};
  // A rendition that cannot be turned off again is never turned on.
  if (d.exitAttributes.empty()) d.bold = d.blink = d.reverse = "";
  return d;
}

ScreenWriter::ScreenWriter(TerminalDescription description) : description_(std::move(description)) {}

void ScreenWriter::forget(std::string& out) {
  put(out, description_.exitAttributes);
  pen_.reset();
  row_ = column_ = -1;
  forgotten_ = true;
  shownValid_ = false;
  rowsWithText_ = {};
}

ScreenWriter::Pen ScreenWriter::penOf(uint8_t attribute) const {
  const CellStyle style = styleOf(attribute, description_.hasSixteenColours());
  if (description_.hasColours()) return {style.foreground, style.background, style.bold, style.blink, false};
  return {-1, -1, style.bold, style.blink, style.background != 0};
}

// A rendition that goes off takes the reset, after which the colours are set again.
void ScreenWriter::setPen(const Pen& pen, std::string& out) {
  if (pen_ == pen) return;
  const bool reset =
      !pen_ || (pen_->bold && !pen.bold) || (pen_->blink && !pen.blink) || (pen_->reverse && !pen.reverse);
  if (reset) put(out, description_.exitAttributes);
  const Pen was = reset ? Pen{} : *pen_;
  if (pen.foreground != was.foreground) out += parameterized(description_.foreground, pen.foreground);
  if (pen.background != was.background) out += parameterized(description_.background, pen.background);
  if (pen.bold && !was.bold) put(out, description_.bold);
  if (pen.blink && !was.blink) put(out, description_.blink);
  if (pen.reverse && !was.reverse) put(out, description_.reverse);
  pen_ = pen;
}

// The screen cleared in the normal colours. Its blanks are known to be the PC's normal ones
// where clearing fills with the pen's background, or where there are no colours.
void ScreenWriter::clear(std::string& out) {
  pen_.reset();
  setPen(penOf(kNormalAttribute), out);
  put(out, description_.clearScreen);
  forgotten_ = false;
  row_ = column_ = description_.clearScreen.empty() ? -1 : 0;
  shownValid_ = !description_.clearScreen.empty() && (description_.backColourErase || !description_.hasColours());
  if (!shownValid_) return;
  for (std::size_t offset = 0; offset < kScreenBytes; offset += 2) {
    shown_[offset] = ' ';
    shown_[offset + 1] = kNormalAttribute;
  }
}

void ScreenWriter::cells(const VideoMemory& video, int terminalLines, int terminalColumns, std::string& out) {
  if (forgotten_) clear(out);
  for (int row = 0; row < kScreenRows; ++row) {
    const int tail = clearableTail(video, row);
    for (int column = 0; column < tail; ++column) {
      if (!changed(video, row, column)) continue;
      moveTo(video, row, column, out);
      const int run = erasableRun(video, row, column, tail);
      if (run > 0) {
        eraseRun(video, row, column, run, out);
        column += run - 1;
        continue;
      }
      writeCell(video, row, column, terminalLines, terminalColumns, out);
    }
    if (tail < kScreenColumns) clearTail(video, row, tail, out);
  }
  shownValid_ = true;
}

bool ScreenWriter::changed(const VideoMemory& video, int row, int column) const {
  const std::size_t offset = offsetOf(row, column);
  return !shownValid_ || shown_[offset] != video.bytes[offset] || shown_[offset + 1] != video.bytes[offset + 1];
}

// The first column of the row's trailing blanks in one attribute, when clearing them to the
// end of the line costs less than writing those that changed; else kScreenColumns.
int ScreenWriter::clearableTail(const VideoMemory& video, int row) const {
  if (description_.clearToLineEnd.empty() || !description_.erasesInBackground() || rowsWithText_[static_cast<std::size_t>(row)]) {
    return kScreenColumns;
  }
  const uint8_t attribute = video.bytes[offsetOf(row, kScreenColumns - 1) + 1];
  int tail = kScreenColumns;
  while (tail > 0 && blankIn(video, row, tail - 1, attribute)) --tail;
  std::size_t changedBlanks = 0;
  for (int column = tail; column < kScreenColumns; ++column) changedBlanks += changed(video, row, column) ? 1 : 0;
  return changedBlanks > description_.clearToLineEnd.size() ? tail : kScreenColumns;
}

// How many blanks in one attribute from column on (before end) erasing them in place takes,
// when that and the move past them cost less than writing them; else 0.
int ScreenWriter::erasableRun(const VideoMemory& video, int row, int column, int end) const {
  if (description_.eraseCharacters.empty() || !description_.erasesInBackground()) return 0;
  const uint8_t attribute = video.bytes[offsetOf(row, column) + 1];
  int run = 0;
  while (column + run < end && blankIn(video, row, column + run, attribute)) ++run;
  if (run == 0) return 0;
  const std::size_t cost =
      parameterized(description_.eraseCharacters, run).size() + parameterized(description_.cursorRightBy, run).size();
  return static_cast<std::size_t>(run) > cost ? run : 0;
}

// The cursor stays where the erasing began.
void ScreenWriter::eraseRun(const VideoMemory& video, int row, int column, int run, std::string& out) {
  setPen(penOf(video.bytes[offsetOf(row, column) + 1]), out);
  out += parameterized(description_.eraseCharacters, run);
  noteShown(video, row, column, column + run);
}

// The terminal now shows video's cells from column `from` up to `to` on the row.
void ScreenWriter::noteShown(const VideoMemory& video, int row, int from, int to) {
  std::copy_n(video.bytes.begin() + static_cast<std::ptrdiff_t>(offsetOf(row, from)), 2 * (to - from),
              shown_.begin() + static_cast<std::ptrdiff_t>(offsetOf(row, from)));
}

void ScreenWriter::clearTail(const VideoMemory& video, int row, int tail, std::string& out) {
  int first = tail;
  while (!changed(video, row, first)) ++first;  // clearableTail found a changed one
  moveTo(video, row, first, out);
  setPen(penOf(video.bytes[offsetOf(row, first) + 1]), out);
  put(out, description_.clearToLineEnd);
  noteShown(video, row, tail, kScreenColumns);
}

// The shortest way the description offers from the cursor to row and column: the address, or
// on the same row steps or a count to the left or right, the column alone, or writing the
// unchanged cells on the way again.
std::string ScreenWriter::movement(const VideoMemory& video, int row, int column) const {
  std::string best = parameterized(description_.cursorAddress, row, column);
  if (row_ != row || column_ < 0) return best;
  const auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (column < column_) {
    std::string steps;
    for (int n = column_ - column; n > 0 && steps.size() < best.size(); --n) put(steps, description_.cursorLeft);
    consider(std::move(steps));
    consider(parameterized(description_.cursorLeftBy, column_ - column));
  } else {
    consider(writtenOver(video, row, column));
    consider(parameterized(description_.cursorRightBy, column - column_));
  }
  consider(parameterized(description_.cursorColumn, column));
  return best;
}

// The cells from the cursor up to column written again, when all are in the pen's colours
// (they are unchanged); else nothing.
std::string ScreenWriter::writtenOver(const VideoMemory& video, int row, int column) const {
  std::string cells;
  for (int c = column_; c < column; ++c) {
    if (!pen_ || penOf(video.bytes[offsetOf(row, c) + 1]) != *pen_) return "";
    appendUtf8(cells, glyphAt(video, row, c));
  }
  return cells;
}

void ScreenWriter::moveTo(const VideoMemory& video, int row, int column, std::string& out) {
  if (row_ == row && column_ == column) return;
  out += movement(video, row, column);
  row_ = row;
  column_ = column;
}

// Writing the terminal's last cell scrolls a terminal that wraps at once; there the margin is
// turned off around it, or, where it cannot be, the cell is left out.
void ScreenWriter::writeCell(const VideoMemory& video, int row, int column, int terminalLines, int terminalColumns,
                             std::string& out) {
  const std::size_t offset = offsetOf(row, column);
  setPen(penOf(video.bytes[offset + 1]), out);
  const bool scrolls =
      row == terminalLines - 1 && column == terminalColumns - 1 && description_.autoMargins && !description_.wrapGlitch;
  if (!scrolls || !description_.exitAutoMargins.empty()) {
    if (scrolls) put(out, description_.exitAutoMargins);
    appendUtf8(out, glyphAt(video, row, column));
    if (scrolls) put(out, description_.enterAutoMargins);
  }
  noteShown(video, row, column, column + 1);
  // After the last column the cursor is where the terminal's margin puts it.
  column_ = column + 1 < terminalColumns ? column + 1 : -1;
  if (column_ < 0) row_ = -1;
}

void ScreenWriter::message(std::string_view text, std::string& out) {
  clear(out);
  line({1, 1}, text, out);
  forgotten_ = true;  // the PC screen is drawn anew over it
}

// The terminal's cursor address counts from 0, as video memory does.
void ScreenWriter::line(ScreenPlace at, std::string_view text, std::string& out) {
  const int row = at.row - 1;
  const int column = at.column - 1;
  setPen(penOf(kNormalAttribute), out);
  out += parameterized(description_.cursorAddress, row, column);
  out += text;
  put(out, description_.clearToLineEnd);
  row_ = column_ = -1;  // the caller knows the text's width
  if (row < kScreenRows && column >= kScreenColumns) rowsWithText_[static_cast<std::size_t>(row)] = true;
}

void ScreenWriter::cursor(const VideoMemory& video, std::string& out) {
  moveTo(video, video.cursorRow, video.cursorColumn, out);
}

}  // namespace velzor
