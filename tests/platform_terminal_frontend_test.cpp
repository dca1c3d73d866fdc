// The terminal frontend on a pseudo-terminal: the bytes that xterm and tmux send for every key
// of the key table become the PC's key words; Ctrl+C interrupts a host command and the console
// goes on; every signal that ends the console gives the terminal back as it was.
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp866.h"
#include "platform/linux/terminal_frontend.h"
#include "platform/linux/terminal_style.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/terminal_model.h"

namespace velzor {
namespace {

using test::ModelCell;
using test::PseudoTerminal;
using test::TerminalModel;
using test::runningInSession;

// Typed after every key to mark the end of the words it gave; digits are the same in both layouts.
constexpr char kMarker = '5';
constexpr uint16_t kMarkerWord = 0x0635;

// The frontend runs on the slave side of a pseudo-terminal and hands every key word it takes
// through a pipe.
class FrontendOnTerminal {
 public:
  explicit FrontendOnTerminal(const char* term) {
    if (pipe(words_) != 0) return;
    terminal_.start([&] {
      ::close(words_[0]);
      setenv("TERM", term, 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      VideoMemory video;
      std::string error;
      auto frontend = TerminalFrontend::start(video, error);
      if (!frontend) _exit(2);
      for (;;) {
        const uint16_t word = frontend->takeKey();
        if (::write(words_[1], &word, sizeof word) != sizeof word) _exit(3);
      }
    });
    ::close(words_[1]);
  }
  ~FrontendOnTerminal() { ::close(words_[0]); }

  // The words that bytes give: whatever comes before the marker typed once a first word is in
  // (or nothing has come for a while, as when a key gives no word).
  std::vector<uint16_t> wordsOf(const std::string& bytes) {
    terminal_.type(bytes);
    std::vector<uint16_t> words;
    uint16_t word = 0;
    if (nextWord(word, std::chrono::seconds(2))) words.push_back(word);
    terminal_.type(std::string(1, kMarker));
    while (nextWord(word, std::chrono::seconds(10)) && word != kMarkerWord) words.push_back(word);
    return words;
  }

 private:
  bool nextWord(uint16_t& word, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    pollfd readable{words_[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < end) {
      terminal_.drain(0);  // the frontend's drawing must not fill the terminal
      if (poll(&readable, 1, 20) > 0) return ::read(words_[0], &word, sizeof word) == sizeof word;
    }
    return false;
  }

  PseudoTerminal terminal_;
  int words_[2] = {-1, -1};
};

struct TerminalKeyCase {
  const char* key;
  const char* xterm;  // what xterm sends in the keypad and cursor mode the frontend sets
  const char* tmux;   // what tmux sends, where it differs
  std::vector<uint16_t> words;
};

const TerminalKeyCase kKeyCases[] = {
    {"Enter", "\r", nullptr, {0x1C0D}},
    {"keypad Enter", "\033OM", nullptr, {0x1C0D}},
    {"Esc", "\033", nullptr, {0x011B}},
    {"Backspace (DEL)", "\177", nullptr, {0x0E08}},
    {"Backspace (^H)", "\b", nullptr, {0x0E08}},
    {"Tab", "\t", nullptr, {0x0F09}},
    {"F1", "\033OP", nullptr, {0x3B00}},
    {"F2", "\033OQ", nullptr, {0x3C00}},
    {"F3", "\033OR", nullptr, {0x3D00}},
    {"F4", "\033OS", nullptr, {0x3E00}},
    {"F5", "\033[15~", nullptr, {0x3F00}},
    {"F6", "\033[17~", nullptr, {0x4000}},
    {"F7", "\033[18~", nullptr, {0x4100}},
    {"F8", "\033[19~", nullptr, {0x4200}},
    {"F9", "\033[20~", nullptr, {0x4300}},
    {"F10", "\033[21~", nullptr, {0x4400}},
    {"Home", "\033OH", "\033[1~", {0x4700}},
    {"End", "\033OF", "\033[4~", {0x4F00}},
    {"PgUp", "\033[5~", nullptr, {0x4900}},
    {"PgDn", "\033[6~", nullptr, {0x5100}},
    {"Insert", "\033[2~", nullptr, {0x5200}},
    {"Delete", "\033[3~", nullptr, {0x5300}},
    {"Left", "\033OD", nullptr, {0x4B00}},
    {"Right", "\033OC", nullptr, {0x4D00}},
    {"Up", "\033OA", nullptr, {0x4800}},
    {"Down", "\033OB", nullptr, {0x5000}},
    {"Ctrl+Right", "\033[1;5C", nullptr, {0x7400}},
    {"Alt+Down", "\033[1;3B", nullptr, {0xA000}},
    {"Esc, Down", "\033\033OB", nullptr, {0xA000}},
    {"Alt+F1", "\033[1;3P", nullptr, {0x6800}},
    {"Esc, F1", "\033\033OP", nullptr, {0x6800}},
    {"Alt+1", "\0331", nullptr, {0x7800}},
    {"Alt+2", "\0332", nullptr, {0x7900}},
    {"Alt+3", "\0333", nullptr, {0x7A00}},
    {"Alt+9", "\0339", nullptr, {0x8000}},
    {"Alt+X", "\033x", nullptr, {0x2D00}},
    {"F11", "\033[23~", nullptr, {0x7200}},
    {"Ctrl+\\", "\034", nullptr, {}},  // the quit key of Linux gives no key
    {"F12, Q, F12, Q", "\033[24~q\033[24~q", nullptr, {0x10A9, 0x1071}},
    {"a", "a", nullptr, {0x1E61}},
    {"*", "*", nullptr, {0x092A}},
    {"Cyrillic д", "\xD0\xB4", nullptr, {0x26A4}},
    {"Ctrl+C", "\003", nullptr, {0x0003}},
};

TEST(TerminalFrontend, EveryKeyGivesItsPcKeyWordInXtermAndTmux) {
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    FrontendOnTerminal frontend(term);
    for (const auto& c : kKeyCases) {
      const char* bytes = std::string_view(term).starts_with("tmux") && c.tmux != nullptr ? c.tmux : c.xterm;
      EXPECT_EQ(frontend.wordsOf(bytes), c.words) << term << ": " << c.key;
    }
  }
}

// The frontend on the slave side of a pseudo-terminal draws a video memory that the test
// changes one step at a time through a pipe; the child answers what each draw() returned.
struct DrawStep {
  int row;  // the cell to write, counted from 0; -1 for none
  int column;
  uint8_t character;
  uint8_t attribute;
  int cursorRow;
  int cursorColumn;
};

struct Drawn {
  bool sent;
  std::string bytes;  // what the terminal got for the step
};

// The PC screen all blank in the normal colours, the cursor at the top left.
VideoMemory blankScreen() {
  VideoMemory video;
  for (std::size_t offset = 0; offset < kScreenBytes; offset += 2) {
    video.bytes[offset] = ' ';
    video.bytes[offset + 1] = kNormalAttribute;
  }
  return video;
}

// After each draw() the child writes a marker that no terminal description uses (an
// application program command) saying what draw() returned; the test takes the stream up to it.
constexpr std::string_view kDrawnMarker = "\033_drawn ";
constexpr std::string_view kMarkerEnd = "\033\\";

class DrawingOnTerminal {
 public:
  explicit DrawingOnTerminal(const char* term = "xterm-256color", int columns = 82, int rows = 27)
      : terminal_(columns, rows) {
    if (pipe(steps_) != 0) return;
    terminal_.start([&] {
      setenv("TERM", term, 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      VideoMemory video = blankScreen();
      std::string error;
      auto frontend = TerminalFrontend::start(video, error);
      if (!frontend) _exit(2);
      while (::read(steps_[0], &video, sizeof video) == sizeof video) {
        const std::string marker = std::string(kDrawnMarker) + (frontend->draw() ? "1" : "0") + std::string(kMarkerEnd);
        if (::write(STDOUT_FILENO, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size())) _exit(3);
      }
      _exit(0);
    });
    ::close(steps_[0]);
  }
  ~DrawingOnTerminal() { ::close(steps_[1]); }

  // What the terminal got, the markers taken out.
  const std::string& stream() const { return stream_; }

  Drawn draw(const DrawStep& step) {
    if (step.row >= 0) {
      const auto offset = static_cast<std::size_t>(step.row * kScreenColumns + step.column) * 2;
      video_.bytes[offset] = step.character;
      video_.bytes[offset + 1] = step.attribute;
    }
    video_.setCursor(step.cursorRow, step.cursorColumn);
    return show(video_);
  }

  // The child draws this screen; what the terminal got for it.
  Drawn show(const VideoMemory& video) {
    if (::write(steps_[1], &video, sizeof video) != sizeof video) return {false, "no child"};
    const std::string& output = terminal_.output();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t marker = std::string::npos;
    const std::size_t markerSize = kDrawnMarker.size() + 1 + kMarkerEnd.size();
    while ((marker = output.find(kDrawnMarker, seen_)) == std::string::npos || output.size() < marker + markerSize) {
      if (std::chrono::steady_clock::now() > deadline) return {false, "no answer"};
      terminal_.drain(20);
    }
    const std::string bytes = output.substr(seen_, marker - seen_);
    stream_ += bytes;
    seen_ = marker + markerSize;
    return {output[marker + kDrawnMarker.size()] == '1', bytes};
  }

 private:
  PseudoTerminal terminal_;
  VideoMemory video_ = blankScreen();
  int steps_[2] = {-1, -1};
  std::string stream_;
  std::size_t seen_ = 0;  // of the terminal's output
};

// The pieces of a terminal stream: a colour or rendition sequence (SGR), any other escape
// sequence, or one byte of text.
struct StreamPiece {
  enum class Kind { Rendition, Escape, Text } kind;
  std::string text;
};

std::vector<StreamPiece> piecesOf(std::string_view stream) {
  std::vector<StreamPiece> pieces;
  for (std::size_t i = 0; i < stream.size();) {
    std::size_t end = i + 1;
    StreamPiece::Kind kind = StreamPiece::Kind::Text;
    if (stream[i] == '\033' && end < stream.size() && stream[end] == '[') {
      for (++end; end < stream.size() && (stream[end] < 0x40 || stream[end] > 0x7E); ++end) {
      }
      kind = end < stream.size() && stream[end] == 'm' ? StreamPiece::Kind::Rendition : StreamPiece::Kind::Escape;
      ++end;
    } else if (stream[i] == '\033') {
      end += end < stream.size() && (stream[end] == '(' || stream[end] == ')') ? 2 : 1;  // ESC ( B, ESC =
      kind = StreamPiece::Kind::Escape;
    }
    end = std::min(end, stream.size());
    pieces.push_back({kind, std::string(stream.substr(i, end - i))});
    i = end;
  }
  return pieces;
}

int renditionCount(std::string_view stream) {
  const auto pieces = piecesOf(stream);
  return static_cast<int>(std::count_if(pieces.begin(), pieces.end(),
                                         [](const StreamPiece& p) { return p.kind == StreamPiece::Kind::Rendition; }));
}

// The foreground and background codes in force where the glyph is first written, "39;49"
// being the terminal's own colours.
std::string coloursWhereWritten(std::string_view stream, char glyph) {
  int foreground = 39;
  int background = 49;
  for (const StreamPiece& piece : piecesOf(stream)) {
    if (piece.kind == StreamPiece::Kind::Text && piece.text[0] == glyph) {
      return std::to_string(foreground) + ";" + std::to_string(background);
    }
    if (piece.kind != StreamPiece::Kind::Rendition) continue;
    const std::string codes = piece.text.substr(2, piece.text.size() - 3);
    for (std::size_t start = 0; start <= codes.size();) {
      const std::size_t end = std::min(codes.find(';', start), codes.size());
      const int n = end == start ? 0 : std::stoi(codes.substr(start, end - start));
      if (n == 0) foreground = 39, background = 49;
      if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) foreground = n;
      if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) background = n;
      start = end + 1;
    }
  }
  return "never written";
}

constexpr DrawStep kNothingChanged = {-1, 0, 0, 0, 23, 4};

// draw() sends to the terminal, and says so, only when a cell or the cursor changed.
TEST(TerminalFrontend, DrawsOnlyWhenACellOrTheCursorChanged) {
  struct Case {
    const char* name;
    DrawStep step;
    bool sent;
  };
  const Case cases[] = {
      {"the first drawing", kNothingChanged, true},
      {"nothing changed", kNothingChanged, false},
      {"one cell", {24, 70, 'Q', kNormalAttribute, 23, 4}, true},
      {"the same cell again", {24, 70, 'Q', kNormalAttribute, 23, 4}, false},
      {"the cursor", {-1, 0, 0, 0, 23, 5}, true},
      {"nothing changed again", {-1, 0, 0, 0, 23, 5}, false},
      {"an attribute alone", {24, 70, 'Q', 0x1E, 23, 5}, true},
      {"and nothing after it", {-1, 0, 0, 0, 23, 5}, false},
  };
  DrawingOnTerminal terminal;
  for (const auto& c : cases) {
    const Drawn drawn = terminal.draw(c.step);
    EXPECT_EQ(drawn.sent, c.sent) << c.name;
    EXPECT_EQ(!drawn.bytes.empty(), c.sent) << c.name;
  }
}

// Colours are sent only where they change, and no update ends with a reset that the next one
// undoes: an update in the colours already set (the clock's tick, a key's echo) carries no
// colour sequence, one in other colours sets them once, and every colour on the terminal is the
// PC's own (light grey on black, never the terminal's defaults).
TEST(TerminalFrontend, ColoursAreSentOnlyWhereTheyChange) {
  struct Case {
    const char* name;
    DrawStep step;
    char glyph;
    const char* colours;  // where the glyph is written
    bool setsColours;
  };
  const Case cases[] = {
      {"normal", {24, 70, 'Q', kNormalAttribute, 23, 4}, 'Q', "37;40", false},
      {"yellow on blue", {5, 10, 'Z', 0x1E, 23, 4}, 'Z', "93;44", true},
      {"yellow on blue again", {6, 10, 'Y', 0x1E, 23, 4}, 'Y', "93;44", false},
      {"normal after it", {24, 71, 'W', kNormalAttribute, 23, 4}, 'W', "37;40", true},
      {"normal again", {24, 72, 'V', kNormalAttribute, 23, 4}, 'V', "37;40", false},
  };
  DrawingOnTerminal terminal;
  terminal.draw(kNothingChanged);
  for (const auto& c : cases) {
    const Drawn drawn = terminal.draw(c.step);
    EXPECT_EQ(renditionCount(drawn.bytes) > 0, c.setsColours) << c.name << ": " << printableText(drawn.bytes);
    EXPECT_EQ(drawn.bytes.find("\033[m"), std::string::npos) << c.name << ": no reset";
    EXPECT_EQ(drawn.bytes.find("\033[0m"), std::string::npos) << c.name << ": no reset";
    EXPECT_LE(drawn.bytes.size(), 8u * 1 + 32) << c.name << ": " << printableText(drawn.bytes);
    EXPECT_EQ(coloursWhereWritten(terminal.stream(), c.glyph), c.colours) << c.name;
  }
}

// A terminal type, the pseudo-terminal's size, and what its description says.
struct ModelCase {
  const char* term;
  int columns;
  int rows;
  int colours;  // 16: bright foregrounds as colours; 8: as bold; 0: backgrounds as reverse
  bool backColourErase;
  bool wrapsAtOnce;
};

// What the PC cell should look like on a terminal with these colours.
bool looksRight(const ModelCell& shown, uint8_t character, uint8_t attribute, int colours) {
  const CellStyle style = styleOf(attribute, colours >= 16);
  if (shown.glyph != kCp866ToUnicode[character]) return false;
  const bool renditions = shown.glyph == U' ' || (shown.bold == style.bold && shown.blink == style.blink);
  if (colours == 0) return shown.reverse == (style.background != 0) && renditions;
  if (shown.reverse || shown.background != style.background) return false;
  return renditions && (shown.glyph == U' ' || shown.foreground == style.foreground);
}

// A step of the random walk: a few cells, a run of cells or blanks on a row in one attribute,
// a row's end made blank, or the whole screen, in attributes that repeat often, and the
// cursor anywhere.
void changeScreen(VideoMemory& video, std::mt19937& random) {
  constexpr uint8_t kAttributes[] = {0x07, 0x07, 0x1E, 0x70, 0x0F, 0x87, 0x4F, 0x17, 0x00, 0x8C};
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto attribute = [&] {
    return pick(8) == 0 ? static_cast<uint8_t>(pick(256)) : kAttributes[pick(std::size(kAttributes))];
  };
  const auto character = [&] { return pick(3) == 0 ? uint8_t{' '} : static_cast<uint8_t>(pick(256)); };
  const auto set = [&](int row, int column, uint8_t c, uint8_t a) {
    const auto offset = static_cast<std::size_t>(row * kScreenColumns + column) * 2;
    video.bytes[offset] = c;
    video.bytes[offset + 1] = a;
  };
  const int row = pick(kScreenRows);
  const int column = pick(kScreenColumns);
  switch (pick(10)) {
    case 0:
      for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenColumns; ++c) set(r, c, character(), attribute());
      }
      break;
    case 1:
    case 2: {
      const uint8_t a = attribute();
      for (int c = column; c < kScreenColumns; ++c) set(row, c, ' ', a);
      break;
    }
    case 3:
    case 4:
    case 5: {
      const uint8_t a = attribute();
      const bool blanks = pick(2) == 0;
      const int end = std::min(kScreenColumns, column + 1 + pick(40));
      for (int c = column; c < end; ++c) set(row, c, blanks ? ' ' : character(), a);
      if (blanks && end < kScreenColumns) set(row, end, static_cast<uint8_t>('A' + pick(26)), attribute());
      break;
    }
    default:
      for (int n = 1 + pick(6); n > 0; --n) set(pick(kScreenRows), pick(kScreenColumns), character(), attribute());
  }
  video.setCursor(pick(kScreenRows), pick(kScreenColumns));
}

// Whatever the screen goes through, the terminal shows every cell as video memory holds it, in
// the PC's colours as the terminal has them, with the cursor where the PC has it; nothing
// scrolls. On a terminal of just 80 x 25 that wraps at once and cannot turn its margin off
// (ansi), the last cell would scroll the screen: it stays blank.
TEST(TerminalFrontend, TheTerminalShowsEveryCellAsVideoMemoryHoldsIt) {
  const ModelCase cases[] = {
      {"xterm-256color", 82, 27, 16, true, false}, {"xterm", 84, 25, 8, true, false},
      {"screen", 82, 27, 8, false, false},         {"tmux-256color", 80, 25, 16, false, false},
      {"linux", 82, 27, 8, true, false},           {"vt100", 82, 27, 0, false, false},
      {"ansi", 80, 25, 8, false, true},
  };
  for (const auto& c : cases) {
    DrawingOnTerminal terminal(c.term, c.columns, c.rows);
    TerminalModel model(c.columns, c.rows, c.backColourErase, c.wrapsAtOnce);
    std::mt19937 random(866);
    VideoMemory video = blankScreen();
    bool same = true;
    for (int step = 0; step < 150 && same; ++step) {
      changeScreen(video, random);
      model.feed(terminal.show(video).bytes);
      for (int row = 0; row < kScreenRows && same; ++row) {
        for (int column = 0; column < kScreenColumns && same; ++column) {
          const auto offset = static_cast<std::size_t>(row * kScreenColumns + column) * 2;
          if (c.wrapsAtOnce && row == c.rows - 1 && column == c.columns - 1) continue;
          same = looksRight(model.cell(row, column), video.bytes[offset], video.bytes[offset + 1], c.colours);
          EXPECT_TRUE(same) << c.term << ", step " << step << ": row " << row << ", column " << column;
        }
      }
      EXPECT_EQ(model.cursorRow(), video.cursorRow) << c.term << ", step " << step;
      EXPECT_EQ(model.cursorColumn(), video.cursorColumn) << c.term << ", step " << step;
      same = same && model.cursorRow() == video.cursorRow && model.cursorColumn() == video.cursorColumn;
    }
    EXPECT_EQ(model.scrolls(), 0) << c.term;
    if (c.rows > kScreenRows) {
      EXPECT_TRUE(model.rowText(kScreenRows).starts_with(U"ЛАТ  F12")) << c.term << ": the layout below the screen";
    }
  }
}

// The console on a pseudo-terminal, as an operator starts it.
constexpr const char* kTerm = "xterm-256color";
const std::vector<std::string> kConsole = {VELZOR_BINARY, "--link=zero"};
constexpr const char* kPrompt = "\xD0\x9F\xD0\x9C>";  // ПМ> in UTF-8
// The alternate screen of the xterm description, on and off.
constexpr std::string_view kScreenOn = "\033[?1049h";
constexpr std::string_view kScreenOff = "\033[?1049l";

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Whether the shell's screen is back: the last switch to the alternate screen was undone.
bool shellScreenBack(const std::string& output) {
  const std::size_t on = output.rfind(kScreenOn);
  return on != std::string::npos && output.find(kScreenOff, on) != std::string::npos;
}

// Whether nothing the console started still runs: in its session, or left to this test.
bool nothingLeftRunning(PseudoTerminal& terminal) {
  return runningInSession(terminal.session()).empty() && test::orphansOfThisTest().empty();
}

// The terminal has the modes it had before the console, the shell's screen, and nothing the
// console started still runs.
void expectTerminalBack(PseudoTerminal& terminal, const termios& before, const std::string& name) {
  termios after{};
  ASSERT_EQ(tcgetattr(terminal.slave(), &after), 0);
  EXPECT_TRUE(sameModes(before, after)) << name;
  EXPECT_TRUE(shellScreenBack(terminal.output())) << name;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!nothingLeftRunning(terminal) && std::chrono::steady_clock::now() < deadline) usleep(10000);
  EXPECT_TRUE(nothingLeftRunning(terminal)) << name;
}

struct SignalCase {
  int signal;
  bool commandRunning;  // a host command runs when the signal comes
  bool endsCleanly;     // exit status 128 + signal; else the signal ends the console
};

// Each signal finds the console idle or running a host command; either way the terminal gets
// its modes and its screen back, and what the console ran is ended with it. SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGTRAP and SIGSYS are what a crash of the console would raise.
TEST(TerminalFrontend, EverySignalThatEndsTheConsoleGivesTheTerminalBack) {
  const SignalCase cases[] = {
      {SIGTERM, false, true},  {SIGHUP, false, true},   {SIGINT, false, true},   {SIGTERM, true, true},
      {SIGHUP, true, true},    {SIGINT, true, true},    {SIGQUIT, false, false}, {SIGPIPE, false, false},
      {SIGALRM, false, false}, {SIGUSR1, false, false}, {SIGUSR2, false, false}, {SIGSEGV, false, false},
      {SIGABRT, false, false}, {SIGXCPU, false, false}, {SIGBUS, false, false},  {SIGFPE, false, false},
      {SIGILL, false, false},  {SIGTRAP, false, false}, {SIGSYS, false, false},  {SIGSEGV, true, false},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(strsignal(c.signal)) + (c.commandRunning ? " during a command" : "");
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    termios before{};
    ASSERT_EQ(tcgetattr(terminal.slave(), &before), 0);
    terminal.run(kTerm, kConsole);
    ASSERT_TRUE(terminal.awaitOutput(kPrompt)) << name;
    if (c.commandRunning) {
      terminal.type(" echo R$((40+2)); sleep 600\r");
      ASSERT_TRUE(terminal.awaitOutput("R42")) << name;
    }
    kill(terminal.child(), c.signal);
    const int status = terminal.awaitExit();
    if (c.endsCleanly) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.signal) << name << " " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << name << " " << status;
    }
    expectTerminalBack(terminal, before, name);
  }
}

// The console's own way out, КНЦ, also after the terminal was made too small for it and grown
// back (the console asks for a larger one meanwhile, then draws its screen again).
TEST(TerminalFrontend, EndDirectiveGivesTheTerminalBackAlsoAfterItGrewBackFromTooSmall) {
  for (const bool shrunk : {false, true}) {
    const std::string name = shrunk ? "КНЦ after 60 x 20 and back" : "КНЦ";
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    termios before{};
    ASSERT_EQ(tcgetattr(terminal.slave(), &before), 0);
    terminal.run(kTerm, kConsole);
    ASSERT_TRUE(terminal.awaitOutput(kPrompt)) << name;
    if (shrunk) {
      terminal.resize(60, 20);
      ASSERT_TRUE(terminal.awaitOutput("velzor needs a terminal of at least 80 x 25")) << name;
      terminal.resize(82, 27);
      ASSERT_TRUE(terminal.awaitOutput(kPrompt)) << name << ": the screen is drawn again";
    }
    terminal.type("\xD0\x9A\xD0\x9D\xD0\xA6\r");  // КНЦ
    const int status = terminal.awaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " " << status;
    expectTerminalBack(terminal, before, name);
  }
}

// After an interrupted command: the line typed after it ran, and SIGTERM ends the console.
void expectTheConsoleGoesOn(PseudoTerminal& terminal) {
  EXPECT_TRUE(terminal.awaitOutput("N42")) << printableText(terminal.output());
  EXPECT_EQ(terminal.output().find("never"), std::string::npos);
  kill(terminal.child(), SIGTERM);
  const int status = terminal.awaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
}

// Ctrl+C ends the command, as it did on the PC, and is not left behind as a key; what was typed
// before it while the command ran is the next line.
TEST(TerminalFrontend, CtrlCInterruptsAHostCommandAndTheConsoleGoesOn) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.run(kTerm, kConsole);
  ASSERT_TRUE(terminal.awaitOutput(kPrompt));
  terminal.type(" echo R$((40+2)); sleep 600; echo ne''ver\r");
  ASSERT_TRUE(terminal.awaitOutput("R42"));
  // A SIGINT that comes while dash starts a program is taken by dash alone, which then waits for
  // the program: Ctrl+C is typed once sleep runs.
  ASSERT_TRUE(terminal.awaitProgram("sleep"));
  terminal.type(" echo N$((6*7))\003");
  EXPECT_TRUE(terminal.awaitOutput("^C")) << printableText(terminal.output());
  terminal.type("\r");
  expectTheConsoleGoesOn(terminal);
}

// A Ctrl+C typed right behind the Enter, read with it before the command has started, stops the
// command before it starts and is not left behind as a key.
TEST(TerminalFrontend, CtrlCTypedWithTheEnterStopsTheCommandBeforeItStarts) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ready());
  terminal.run(kTerm, kConsole);
  ASSERT_TRUE(terminal.awaitOutput(kPrompt));
  terminal.type(" echo ne''ver; sleep 600\r\003");
  EXPECT_TRUE(terminal.awaitOutput("^C")) << printableText(terminal.output());
  terminal.type(" echo N$((6*7))\r");
  expectTheConsoleGoesOn(terminal);
}

}  // namespace
}  // namespace velzor
