/*
 * Renders a screen state as JSON changes against an earlier state, as plain text, or as a complete
 * JSON snapshot. For changes, runsOf scans the rows, appendRun gathers nearby changed cells of one
 * attribute, and screenUpdateMessage adds the cursor. Nothing is remembered between calls: the
 * caller supplies the earlier state, or null to have every cell sent.
 */
#include "platform/web_screen.h"

#include <cstdio>

#include "platform/cp866.h"
#include "platform/script_keyboard.h"

namespace velzor {

namespace {

// Unchanged cells of the same attribute between two changed ones are sent again when there are
// at most this many: one run costs more than a few cells.
constexpr int kLongestResentGap = 3;

uint8_t characterAt(const ScreenState& s, int row, int column) { return s.bytes[(row * kScreenColumns + column) * 2]; }
uint8_t attributeAt(const ScreenState& s, int row, int column) { return s.bytes[(row * kScreenColumns + column) * 2 + 1]; }

bool cellChanged(const ScreenState* before, const ScreenState& now, int row, int column) {
  const std::size_t at = static_cast<std::size_t>(row * kScreenColumns + column) * 2;
  return before == nullptr || before->bytes[at] != now.bytes[at] || before->bytes[at + 1] != now.bytes[at + 1];
}

void appendJsonGlyph(std::string& out, uint8_t code) {
  const std::string glyph = cellGlyphUtf8(code);
  if (glyph == "\"" || glyph == "\\") out += '\\';
  out += glyph;
}

// The run from column start to the last changed cell that follows at most kLongestResentGap
// cells later in the same attribute; returns the column after it.
int appendRun(std::string& out, const ScreenState* before, const ScreenState& now, int row, int start) {
  const uint8_t attribute = attributeAt(now, row, start);
  int lastChanged = start;
  // After a change in column 10 the search goes on to column 14, which leaves at most the three
  // unchanged cells 11 to 13 between.
  for (int column = start + 1; column < kScreenColumns && column - lastChanged <= kLongestResentGap + 1; ++column) {
    // A run carries a single attribute, so "AB" in attribute 7 from row 2, column 5 becomes
    // [2,5,7,"AB"].
    if (attributeAt(now, row, column) != attribute) break;
    if (cellChanged(before, now, row, column)) lastChanged = column;
  }
  out.append("[").append(std::to_string(row)).append(",").append(std::to_string(start)).append(",");
  out.append(std::to_string(attribute)).append(",\"");
  // Stops at the last changed cell; unchanged ones looked at beyond it are not sent.
  for (int column = start; column <= lastChanged; ++column) appendJsonGlyph(out, characterAt(now, row, column));
  out += "\"]";
  return lastChanged + 1;
}

std::string runsOf(const ScreenState* before, const ScreenState& now) {
  std::string runs;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns;) {
      if (!cellChanged(before, now, row, column)) {
        ++column;
        continue;
      }
      if (!runs.empty()) runs += ',';
      // The column returned is at least one past the start, so the loop moves on.
      column = appendRun(runs, before, now, row, column);
    }
  }
  return runs;
}

std::string cursorPair(const ScreenState& s) {
  return std::string("[").append(std::to_string(s.cursorRow)).append(",").append(std::to_string(s.cursorColumn)).append("]");
}

}  // namespace

std::string screenUpdateMessage(const ScreenState* before, const ScreenState& now) {
  const std::string runs = runsOf(before, now);
  const bool cursorMoved =
      before == nullptr || before->cursorRow != now.cursorRow || before->cursorColumn != now.cursorColumn;
  if (runs.empty() && !cursorMoved) return {};
  std::string message = before == nullptr ? "{\"f\":1," : "{";
  if (!runs.empty()) message.append("\"u\":[").append(runs).append("]");
  // The comma is needed only after "u", since the "f" part brings its own:
  // {"u":[[0,0,7,"A"]],"c":[0,1]}.
  if (cursorMoved) message += std::string(runs.empty() ? "" : ",") + "\"c\":" + cursorPair(now);
  return message + "}";
}

std::string screenText(const ScreenState& state) {
  std::string text = screenDump(videoOf(state));
  // Cuts five characters unchecked, so it relies on screenDump ending in exactly this line.
  text.erase(text.size() - std::string_view("----\n").size());
  return text;
}

std::string screenJson(const ScreenState& state) {
  std::string text;
  std::string attributes;
  for (int row = 0; row < kScreenRows; ++row) {
    text += row == 0 ? "\"" : ",\"";
    attributes += row == 0 ? "\"" : ",\"";
    for (int column = 0; column < kScreenColumns; ++column) {
      appendJsonGlyph(text, characterAt(state, row, column));
      // Room for two hex digits and the terminator; attribute 7 becomes "07", so each row's string
      // has 160 digits.
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", attributeAt(state, row, column));
      attributes += digits;
    }
    text += "\"";
    attributes += "\"";
  }
  return "{\"columns\":" + std::to_string(kScreenColumns) + ",\"rows\":" + std::to_string(kScreenRows) + ",\"text\":[" +
         text + "],\"attributes\":[" + attributes + "],\"cursor\":{\"row\":" + std::to_string(state.cursorRow) +
         ",\"column\":" + std::to_string(state.cursorColumn) + "}}\n";
}

}  // namespace velzor
