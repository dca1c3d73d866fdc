#include "directives/serial_terminal.h"

#include <memory>
#include <string_view>

#include "core/arguments.h"
#include "core/console.h"
#include "core/line_editor.h"
#include "platform/cp866_text.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

// Code page 866 0xA0-0xFF on a terminal that has only capitals and no line drawing: each row
// the sixteen glyphs and what goes out for them. "|" and the other codes 0x60-0x7E are Cyrillic
// capitals there, so upright lines are "!".
struct UpperHalfRow {
  std::string_view glyphs;  // UTF-8
  std::string_view sent;
};
constexpr UpperHalfRow kUpperHalf[] = {
    {"абвгдежзийклмноп", "АБВГДЕЖЗИЙКЛМНОП"},
    {"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐", "###!++++++!+++++"},
    {"└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "++++-++++++++=++"},
    {"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "+++++++++++#####"},
    {"рстуфхцчшщъыьэюя", "РСТУФХЦЧШЩЪЫЬЭЮЯ"},
    {"ЁёЄєЇїЎў°∙·√№¤■", "ЕЕЕЕИИУУ*..VN$# "},  // and 0xFF, shown blank, as a blank
};
constexpr int kFirstCapital = 0x80;
constexpr int kFirstUpperCode = 0xA0;
constexpr int kFirstCyrillicOnTerminal = 0x60;

constexpr uint8_t koi7(uint8_t c) {
  return c >= kFirstCapital && c < kFirstUpperCode ? Koi7Table[static_cast<size_t>(c - kFirstCapital)] : c;
}

template <typename Put>
constexpr void eachCode(std::string_view utf8, Put put) {
  convertSourceText(utf8.data(), static_cast<int>(utf8.size()), put);
}

// The rows are checked here: each names its sixteen codes in order and sends no code that the
// terminal would show as a Cyrillic letter by mistake.
consteval std::array<uint8_t, 256> buildTerminalCodes() {
  std::array<uint8_t, 256> codes{};
  for (int c = 0; c < kFirstUpperCode; ++c) codes[static_cast<size_t>(c)] = koi7(static_cast<uint8_t>(c));
  int rowStart = kFirstUpperCode;
  for (const UpperHalfRow& row : kUpperHalf) {
    int code = rowStart;
    eachCode(row.glyphs, [&code](uint8_t glyph) {
      if (glyph != code++) throw "the glyphs of a row are not its codes in order";
    });
    if (code != rowStart + 16 && code != 0xFF) throw "a row shows sixteen glyphs";
    code = rowStart;
    eachCode(row.sent, [&codes, &code](uint8_t sent) {
      if (sent >= kFirstCyrillicOnTerminal && sent < kFirstCapital) throw "0x60-0x7F show as Cyrillic letters";
      codes[static_cast<size_t>(code++)] = koi7(sent);
    });
    if (code != rowStart + 16) throw "a row sends sixteen characters";
    rowStart = code;
  }
  if (rowStart != 0x100) throw "the rows cover 0xA0-0xFF";
  return codes;
}
constexpr std::array<uint8_t, 256> kTerminalCodes = buildTerminalCodes();

constexpr auto kHome = cp866Text("\x1bH");
constexpr int kFirstMirroredRow = 2;  // PC row 1 is not shown; row r is terminal line r - 1

// The terminal's cursor sequence ESC Y line column for a place of the PC's screen: line and
// column from 1, each sent as 0x1F plus its number.
constexpr Cp866String<5> terminalCursorTo(Place place) {
  const ScreenPlace at = placeOf(place);
  Cp866String<5> out;
  const int line = at.row - kFirstMirroredRow + 1;
  for (const int c : {0x1B, int{'Y'}, 0x1F + line, 0x1F + at.column}) out.bytes[out.size++] = static_cast<char>(c);
  return out;
}
constexpr auto kStatusRowsHome = terminalCursorTo(Place::kPrompt);
constexpr auto kInputCursor = terminalCursorTo(Place::kInput);
static_assert(kStatusRowsHome.view() == "\x1bY6 " && kInputCursor.view() == "\x1bY6$");

constexpr bool isControlCode(uint8_t c) { return c < 0x20 || c == 0x7F; }

class SerialTerminal final : public ScreenMirror {
 public:
  SerialTerminal(SerialPorts& ports, int serialPort) : ports_(ports), port_(serialPort - 1) {}

  void sendStatusRows(const ScreenImage& screen) override {
    sendToTerminal(kStatusRowsHome.view());
    sendCells(screen, kStatusRowsOffset, true);
  }
  void sendFrameArea(const ScreenImage& screen) override {
    sendToTerminal(kHome.view());
    sendCells(screen, cellOffset(kFirstMirroredRow, 1), false);
  }
  void sendInputCursor() override { sendToTerminal(kInputCursor.view()); }

 private:
  // Each character on its own: a port that times out loses just the characters it timed out on.
  void transfer(uint8_t c) {
    if (ports_.status(port_) == SerialStatus::TimedOut) return;
    ports_.send(port_, terminalCode(c));
  }
  void sendToTerminal(std::string_view text) {
    for (char c : text) transfer(static_cast<uint8_t>(c));
  }
  // The cells from offset to the end of the screen. A control code in a cell would move the
  // terminal's cursor and shift every row after it, so it goes as a blank.
  void sendCells(const ScreenImage& screen, int offset, bool upperCase) {
    for (size_t i = static_cast<size_t>(offset); i < screen.bytes.size(); i += 2) {
      const uint8_t c = upperCase ? upperCase866(screen.bytes[i]) : screen.bytes[i];
      transfer(isControlCode(c) ? ' ' : c);
    }
  }

  SerialPorts& ports_;
  int port_;  // 0-2
};

void setKeys(CommandLine& line, const LineKeys& keys) {
  line.hotKey = keys.hotKey;
  line.eraseKey = keys.eraseKey;
}

}  // namespace

uint8_t terminalCode(uint8_t c) { return kTerminalCodes[c]; }

DirectiveResult pultDirective(Console& console, int) {
  const uint32_t n = readNumber(arguments(console), 8);
  if (n > kSerialPortCount) return DirectiveResult::FirstOutOfRange;
  if (n == 0) {
    console.mirror.reset();
    setKeys(console.line, kPcKeys);
    return DirectiveResult::Done;
  }
  const int port = static_cast<int>(n) - 1;
  console.pc.serial.initialise(port, kTerminalLine);
  console.mirror = std::make_unique<SerialTerminal>(console.pc.serial, static_cast<int>(n));
  setKeys(console.line, kTerminalKeys);
  return DirectiveResult::Done;
}

}  // namespace velzor
