#pragma once
// A model of a VT100-like terminal for the frontend's tests: it takes what the frontend sent
// and holds the cells a terminal would show, each with its colours and renditions. It knows the
// sequences that the xterm, screen, tmux, linux, ansi and vt100 descriptions use for moving the
// cursor, clearing, erasing and renditions, wraps and scrolls as such a terminal does, and passes
// over every other sequence (modes, the alternate screen, the keypad).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.h"

namespace velzor::test {

struct ModelCell {
  char32_t glyph = U' ';
  int foreground = -1;  // -1: the terminal's own
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

class TerminalModel {
 public:
  // backColourErase: clearing fills with the current background (else the terminal's own);
  // wrapsAtOnce: a character in the last column moves the cursor on at once (no xenl).
  TerminalModel(int columns, int rows, bool backColourErase, bool wrapsAtOnce)
      : columns_(columns),
        rows_(rows),
        backColourErase_(backColourErase),
        wrapsAtOnce_(wrapsAtOnce),
        cells_(static_cast<std::size_t>(columns * rows)) {}

  const ModelCell& cell(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  // How many times the screen scrolled up.
  int scrolls() const { return scrolls_; }
  // The glyphs of a row, trailing blanks included.
  std::u32string rowText(int row) const {
    std::u32string text;
    for (int column = 0; column < columns_; ++column) text += cell(row, column).glyph;
    return text;
  }

  // A sequence cut off at the end waits for the rest.
  void feed(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t i = 0;
    while (i < pending_.size()) {
      const std::size_t used = step(std::string_view(pending_).substr(i));
      if (used == 0) break;
      i += used;
    }
    pending_.erase(0, i);
  }

 private:
  // Takes one character, control or sequence from the front of bytes; 0 when it is cut off.
  std::size_t step(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead == 0x1B) return escape(bytes);
    if (lead < 0x20) {
      control(lead);
      return 1;
    }
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (bytes.size() < length) return 0;
    std::size_t i = 0;
    put(decodeUtf8(bytes.substr(0, length), i));
    return length;
  }

  void control(unsigned char c) {
    wrapPending_ = false;
    if (c == '\r') column_ = 0;
    if (c == '\n') lineFeed();
    if (c == '\b' && column_ > 0) --column_;
  }

  std::size_t escape(std::string_view bytes) {
    if (bytes.size() < 2) return 0;
    if (bytes[1] == '[') return controlSequence(bytes);
    if (bytes[1] == ']') {  // an operating system command, to BEL or ST
      const std::size_t end = bytes.find_first_of("\a\x9C", 2);
      const std::size_t st = bytes.find("\033\\", 2);
      if (end == std::string_view::npos && st == std::string_view::npos) return 0;
      return std::min(end == std::string_view::npos ? bytes.size() : end + 1,
                      st == std::string_view::npos ? bytes.size() : st + 2);
    }
    if (bytes[1] == '(' || bytes[1] == ')') return bytes.size() < 3 ? 0 : 3;
    return 2;
  }

  std::size_t controlSequence(std::string_view bytes) {
    std::size_t end = 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end == bytes.size()) return 0;
    const std::string_view parameters = bytes.substr(2, end - 2);
    const char final = bytes[end];
    if (parameters.empty() || (parameters[0] != '?' && parameters[0] != '>')) act(final, numbers(parameters));
    return end + 1;
  }

  static std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> values(1, 0);
    for (char c : parameters) {
      if (c == ';') values.push_back(0);
      if (c >= '0' && c <= '9') values.back() = values.back() * 10 + (c - '0');
    }
    return values;
  }

  void act(char final, const std::vector<int>& n) {
    const int first = std::max(n[0], 1);
    wrapPending_ = false;
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::clamp(first - 1, 0, rows_ - 1);
        column_ = std::clamp((n.size() > 1 ? std::max(n[1], 1) : 1) - 1, 0, columns_ - 1);
        break;
      case 'A': row_ = std::max(row_ - first, 0); break;
      case 'B': row_ = std::min(row_ + first, rows_ - 1); break;
      case 'C': column_ = std::min(column_ + first, columns_ - 1); break;
      case 'D': column_ = std::max(column_ - first, 0); break;
      case 'G': column_ = std::clamp(first - 1, 0, columns_ - 1); break;
      case 'd': row_ = std::clamp(first - 1, 0, rows_ - 1); break;
      case 'J': erase(n[0] == 2 ? 0 : row_ * columns_ + column_, rows_ * columns_); break;
      case 'K': erase(row_ * columns_ + column_, (row_ + 1) * columns_); break;
      case 'X': erase(row_ * columns_ + column_, row_ * columns_ + std::min(column_ + first, columns_)); break;
      case 'm': rendition(n); break;
      default: break;
    }
  }

  void rendition(const std::vector<int>& n) {
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int code = n[i];
      if (code == 0) pen_ = {};
      if (code == 1) pen_.bold = true;
      if (code == 5) pen_.blink = true;
      if (code == 7) pen_.reverse = true;
      if (code == 22) pen_.bold = false;
      if (code == 25) pen_.blink = false;
      if (code == 27) pen_.reverse = false;
      if (code >= 30 && code <= 37) pen_.foreground = code - 30;
      if (code >= 40 && code <= 47) pen_.background = code - 40;
      if (code >= 90 && code <= 97) pen_.foreground = code - 90 + 8;
      if (code >= 100 && code <= 107) pen_.background = code - 100 + 8;
      if (code == 39) pen_.foreground = -1;
      if (code == 49) pen_.background = -1;
      if ((code == 38 || code == 48) && i + 2 < n.size() && n[i + 1] == 5) {
        (code == 38 ? pen_.foreground : pen_.background) = n[i + 2];
        i += 2;
      }
    }
  }

  void erase(int from, int to) {
    ModelCell blank;
    blank.background = backColourErase_ ? pen_.background : -1;
    for (int i = from; i < to; ++i) cells_[static_cast<std::size_t>(i)] = blank;
  }

  void put(char32_t glyph) {
    if (wrapPending_) {
      column_ = 0;
      lineFeed();
      wrapPending_ = false;
    }
    ModelCell& target = cells_[static_cast<std::size_t>(row_ * columns_ + column_)];
    target = pen_;
    target.glyph = glyph;
    if (column_ + 1 < columns_) {
      ++column_;
    } else if (wrapsAtOnce_) {
      column_ = 0;
      lineFeed();
    } else {
      wrapPending_ = true;
    }
  }

  void lineFeed() {
    if (row_ + 1 < rows_) {
      ++row_;
      return;
    }
    ++scrolls_;
    std::rotate(cells_.begin(), cells_.begin() + columns_, cells_.end());
    erase((rows_ - 1) * columns_, rows_ * columns_);
  }

  int columns_;
  int rows_;
  bool backColourErase_;
  bool wrapsAtOnce_;
  std::vector<ModelCell> cells_;
  ModelCell pen_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  int scrolls_ = 0;
  std::string pending_;
};

}  // namespace velzor::test
