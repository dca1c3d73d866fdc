#pragma once
// What the terminal frontend sends to the terminal for the PC screen, in the strings of the
// terminal's own description: only the cells that changed; the colours only where they change,
// never a reset at the end of an update that the next one undoes; the cursor moved the shortest
// way (writing unchanged cells again where that is shortest); runs of blanks erased and a row's
// trailing blanks cleared at once.
// Curses reads the keys but draws nothing once the frontend has started.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/terminal_style.h"
#include "platform/screen_places.h"
#include "platform/video_memory.h"

namespace velzor {

// The capabilities of the terminal description that the writer uses; a string is empty when
// the description has none.
struct TerminalDescription {
  std::string cursorAddress;     // cup
  std::string cursorLeft;        // cub1
  std::string cursorLeftBy;      // cub
  std::string cursorRightBy;     // cuf
  std::string cursorColumn;      // hpa
  std::string clearScreen;       // clear
  std::string clearToLineEnd;    // el
  std::string eraseCharacters;   // ech
  std::string exitAttributes;    // sgr0
  std::string foreground;        // setaf
  std::string background;        // setab
  std::string bold;              // bold
  std::string blink;             // blink
  std::string reverse;           // rev
  std::string exitAutoMargins;   // rmam
  std::string enterAutoMargins;  // smam
  int colours = 0;               // colors
  bool autoMargins = false;      // am
  bool wrapGlitch = false;       // xenl: the cursor waits in the last column instead of wrapping
  bool backColourErase = false;  // bce: clearing fills with the current background

  // The description of the terminal curses has set up.
  static TerminalDescription ofCurrentTerminal();
  bool hasColours() const { return colours >= 8 && !foreground.empty() && !background.empty(); }
  bool hasSixteenColours() const { return hasColours() && colours >= 16; }
  // Erasing leaves the cells in the background set, so it can stand for writing blanks.
  bool erasesInBackground() const { return hasColours() && backColourErase; }
};

class ScreenWriter {
 public:
  explicit ScreenWriter(TerminalDescription description);

  // The terminal holds something else: the next cells() clears it and writes every cell.
  // Appends the colour reset, so that what comes next (curses, the shell) starts plain.
  void forget(std::string& out);
  // Appends what brings the terminal's cells to video's cells (the terminal being at least
  // 80 x 25 of terminalLines x terminalColumns).
  void cells(const VideoMemory& video, int terminalLines, int terminalColumns, std::string& out);
  // Appends text (UTF-8, one column a character) in the PC's normal colours at a place of the
  // terminal (row and column from 1, also beyond the PC's screen), and clears the rest of that row.
  void line(ScreenPlace at, std::string_view text, std::string& out);
  // Appends a cleared screen with text on its first row; the next cells() draws every cell.
  void message(std::string_view text, std::string& out);
  // Appends the move of the cursor to video's, if it is not there already.
  void cursor(const VideoMemory& video, std::string& out);

 private:
  // What the terminal writes with: the CellStyle shown on this terminal.
  struct Pen {
    int foreground = -1;  // -1 without colours
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;  // without colours: a background other than black
    bool operator==(const Pen&) const = default;
  };

  Pen penOf(uint8_t attribute) const;
  void setPen(const Pen& pen, std::string& out);
  void clear(std::string& out);
  bool changed(const VideoMemory& video, int row, int column) const;
  int clearableTail(const VideoMemory& video, int row) const;
  void clearTail(const VideoMemory& video, int row, int tail, std::string& out);
  int erasableRun(const VideoMemory& video, int row, int column, int end) const;
  void eraseRun(const VideoMemory& video, int row, int column, int run, std::string& out);
  void noteShown(const VideoMemory& video, int row, int from, int to);
  std::string movement(const VideoMemory& video, int row, int column) const;
  std::string writtenOver(const VideoMemory& video, int row, int column) const;
  void moveTo(const VideoMemory& video, int row, int column, std::string& out);
  void writeCell(const VideoMemory& video, int row, int column, int terminalLines, int terminalColumns,
                 std::string& out);

  TerminalDescription description_;
  std::array<uint8_t, kScreenBytes> shown_{};
  bool shownValid_ = false;  // false: the terminal's cells are unknown
  bool forgotten_ = true;    // the next cells() clears the screen first
  std::array<bool, kScreenRows> rowsWithText_{};  // screen rows with text right of the PC screen, which no clearing reaches
  std::optional<Pen> pen_;   // unknown after forget()
  int row_ = -1;             // the terminal's cursor; -1 when unknown
  int column_ = -1;
};

}  // namespace velzor
