#include "platform/session_log.h"

#include "platform/cp866.h"

namespace velzor {

namespace {

constexpr int kMessageRow = kScreenRows - 1;

// Code page 866 as the screen shows it, in UTF-8: a control code is its glyph, never a control.
std::string shownText(std::string_view cp866) {
  std::string text;
  for (char c : cp866) text += cellGlyphUtf8(static_cast<uint8_t>(c));
  return text;
}

}  // namespace

void SessionLog::lineTyped(std::string_view cp866) { put("typed", shownText(cp866)); }

void SessionLog::lookAtMessageRow() {
  if (video_.cursorRow == kMessageRow) return;
  // Compared as the cells hold it, so the many questions with nothing new cost little.
  std::string row(kMessageColumns, ' ');
  for (int column = 0; column < kMessageColumns; ++column) row[column] = static_cast<char>(video_.character(kMessageRow, column));
  if (row == lastMessageRow_) return;
  lastMessageRow_ = row;
  std::string shown = shownText(row);
  shown.erase(shown.find_last_not_of(' ') + 1);
  shown.erase(0, shown.find_first_not_of(' '));
  if (shown == lastShown_) return;
  lastShown_ = shown;
  if (!shown.empty()) put("shown", shown);
}

void SessionLog::note(std::string_view kind, std::string_view utf8) { put(kind, printableText(utf8)); }

void SessionLog::put(std::string_view kind, std::string_view utf8) {
  std::string line = stamp_();
  line.append(" ").append(kind).append(" ").append(utf8).append("\n");
  write_(line);
}

bool LoggedKeyboard::keyWaiting() {
  log_.lookAtMessageRow();
  return keyboard_.keyWaiting();
}

uint16_t LoggedKeyboard::takeKey() {
  log_.lookAtMessageRow();
  return keyboard_.takeKey();
}

}  // namespace velzor
