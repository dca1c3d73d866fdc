#pragma once
// The screen as the tests read it, in one place: a row of video memory or of the console's
// screen image as its code page 866 bytes, the same as the UTF-8 text the PC shows, the cells
// of a UTF-8 row (script mode prints rows so), and UTF-8 literals as code page 866 bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frames/screen_image.h"
#include "frames/description.h"
#include "platform/cp866.h"
#include "platform/video_memory.h"

namespace velzor::test {

// The characters of a video memory row (counted from 1), columns first to last inclusive.
inline std::string videoRow(const VideoMemory& video, int row, int first = 1, int last = kScreenColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) text.push_back(static_cast<char>(video.character(row - 1, column - 1)));
  return text;
}

// The same from the console's off-screen image.
inline std::string imageRow(const ScreenImage& image, int row, int first = 1, int last = kScreenColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) text.push_back(static_cast<char>(image.bytes[cellOffset(row, column)]));
  return text;
}

// Without trailing blanks and nulls.
inline std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Code page 866 bytes as the UTF-8 text the PC shows for them (0x00 and 0xFF show blank).
inline std::string utf8Text(std::string_view cp866) { return cellGlyphsUtf8(cp866); }

// A video memory row (counted from 1) as the PC shows it, in UTF-8, without trailing blanks:
// what script mode's {screen} prints and what a golden screen holds.
inline std::string shownRow(const VideoMemory& video, int row) { return trimmed(utf8Text(videoRow(video, row))); }

// The cells of a UTF-8 row from column (counted from 1) on, count cells or up to the end.
inline std::string utf8Cells(std::string_view row, int column, int count = kScreenColumns) {
  std::string out;
  int cell = 1;
  for (std::size_t i = 0; i < row.size(); ++cell) {
    std::size_t next = i + 1;
    while (next < row.size() && (static_cast<unsigned char>(row[next]) & 0xC0) == 0x80) ++next;
    if (cell >= column && cell < column + count) out += row.substr(i, next - i);
    i = next;
  }
  return out;
}

// A UTF-8 literal as the code page 866 bytes the screen holds, converted at compile time.
template <std::size_t N>
struct Cp866Text {
  desc::Bytes<N> bytes;
  consteval Cp866Text(const char (&utf8)[N]) : bytes(desc::cp866(utf8)) {}
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes.data.data()), bytes.size); }
};
// "ПМ> "_cp is the string of bytes 0x8F 0x8C 0x3E 0x20.
template <Cp866Text T>
std::string operator""_cp() {
  return T.str();
}

}  // namespace velzor::test
