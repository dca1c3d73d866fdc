// ПУЛЬТ and the serial terminal: the KOI-7 codes, attaching and detaching, the keys while a
// terminal is attached, and what reaches the terminal, in memory and on a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/line_editor.h"
#include "core/main_loop.h"
#include "core/status_rows.h"
#include "directives/serial_terminal.h"
#include "frames/frame_display.h"
#include "platform/linux/termios_serial_ports.h"
#include "tests/support/directive_line.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace test;

uint8_t code(const std::string& cp866) { return static_cast<uint8_t>(cp866.at(0)); }

// Keys through the main loop, as the operator types them.
void typeKeys(Console& console, FakeKeyboard& keyboard, const std::string& cp866) {
  keyboard.type(cp866);
  while (!keyboard.keys.empty()) mainLoopPass(console);
}
void typeKeyWords(Console& console, FakeKeyboard& keyboard, std::initializer_list<uint16_t> words) {
  keyboard.type(words);
  while (!keyboard.keys.empty()) mainLoopPass(console);
}

std::string lineOf(const Console& console) {
  return std::string(reinterpret_cast<const char*>(console.line.text.data()), static_cast<size_t>(console.line.insertionPoint));
}

// The 160 characters sent after the last "\eY6 " (the status rows), or "" if none came.
std::string lastStatusRows(const std::string& sent) {
  const size_t at = sent.rfind("\x1bY6 ");
  return at == std::string::npos ? std::string() : sent.substr(at + 4, 160);
}

std::string frameArea(const VideoMemory& video) {
  return std::string(video.bytes.begin(), video.bytes.begin() + kFrameAreaBytes);
}

TEST(SerialTerminal, Koi7TableGivesEveryCapitalAndItsSmallLetterTheSameCode) {
  struct Case {
    const char* letter;
    uint8_t koi7;
  };
  const Case cases[] = {
      {"А", 0x61}, {"Б", 0x62}, {"В", 0x77}, {"Г", 0x67}, {"Д", 0x64}, {"Е", 0x65}, {"Ж", 0x76}, {"З", 0x7A},
      {"И", 0x69}, {"Й", 0x6A}, {"К", 0x6B}, {"Л", 0x6C}, {"М", 0x6D}, {"Н", 0x6E}, {"О", 0x6F}, {"П", 0x70},
      {"Р", 0x72}, {"С", 0x73}, {"Т", 0x74}, {"У", 0x75}, {"Ф", 0x66}, {"Х", 0x68}, {"Ц", 0x63}, {"Ч", 0x7E},
      {"Ш", 0x7B}, {"Щ", 0x7D}, {"Ъ", 0x78}, {"Ы", 0x79}, {"Ь", 0x78}, {"Э", 0x7C}, {"Ю", 0x60}, {"Я", 0x71},
  };
  ASSERT_EQ(std::size(cases), 32u);
  for (int i = 0; i < 32; ++i) {
    const Case& c = cases[i];
    const uint8_t capital = code(cp866FromHostText(c.letter));
    ASSERT_EQ(capital, 0x80 + i) << c.letter;
    EXPECT_EQ(terminalCode(capital), c.koi7) << c.letter;
    const auto small = static_cast<uint8_t>(i < 16 ? 0xA0 + i : 0xE0 + i - 16);
    EXPECT_EQ(terminalCode(small), c.koi7) << c.letter << " in small";
  }
}

TEST(SerialTerminal, TheRestOfCodePage866GoesAsAsciiThatReadsAlike) {
  struct Case {
    const char* glyph;
    uint8_t sent;
  };
  const Case cases[] = {{"│", '!'}, {"║", '!'}, {"─", '-'}, {"═", '='}, {"┌", '+'}, {"╝", '+'}, {"┼", '+'},
                        {"█", '#'}, {"░", '#'}, {"Ё", 0x65}, {"ё", 0x65}, {"№", 'N'}, {"·", '.'},
                        {"A", 'A'}, {"d", 'd'}, {"{", '{'}, {" ", ' '}};
  for (const Case& c : cases) EXPECT_EQ(terminalCode(code(cp866FromHostText(c.glyph))), c.sent) << c.glyph;
  EXPECT_EQ(terminalCode(0xFF), ' ');
  for (int c = 0; c < 256; ++c) {
    EXPECT_LT(terminalCode(static_cast<uint8_t>(c)), 0x80) << c << ": the terminal takes 7 bits";
    // Only the letters may come out as 0x60-0x7E, where the terminal shows Cyrillic capitals.
    const bool letter = (c >= 0x60 && c < 0x80) || (c >= 0x80 && c < 0xB0) || (c >= 0xE0 && c < 0xF8);
    if (!letter) {
      EXPECT_LT(terminalCode(static_cast<uint8_t>(c)), 0x60) << c;
    }
  }
}

TEST(SerialTerminal, PultAttachesToPortsOneToThreeAndZeroDetaches) {
  struct Case {
    std::string line;
    bool attachedToPort2Before;
    int attachedPort;  // 0-2 after the line, -1 detached
    std::string message;
  };
  const std::string range = "Невеpный диапазон в 1-ом паp-pе"_cp;
  const Case cases[] = {
      {"ПУЛЬТ 1"_cp, false, 0, ""}, {"ПУЛЬТ 3"_cp, true, 2, ""},  {"ПУЛЬТ 0"_cp, true, -1, ""},
      {"ПУЛЬТ"_cp, true, -1, ""},   {"ПУЛЬТ 4"_cp, true, 1, range}, {"ПУЛЬТ 4"_cp, false, -1, range},
      {"ПУЛЬТ 10"_cp, false, -1, range},
  };
  for (const Case& c : cases) {
    TestConsole t;
    if (c.attachedToPort2Before) enterLine(t.console, "ПУЛЬТ 2"_cp);
    t.pc.serial.lines = {};
    t.pc.serial.sent = {};
    enterLine(t.console, c.line);
    const bool attached = c.attachedPort >= 0;
    EXPECT_EQ(t.console.mirror != nullptr, attached) << c.line;
    EXPECT_EQ(t.console.line.hotKey, attached ? 8 : '*') << c.line;
    EXPECT_EQ(t.console.line.eraseKey, attached ? 0xFF : 8) << c.line;
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), c.message) << c.line;
    for (int port = 0; port < kSerialPortCount; ++port) {
      const bool setNow = port == c.attachedPort && c.message.empty();
      EXPECT_EQ(t.pc.serial.lines[port].has_value(), setNow) << c.line << " port " << port;
      if (setNow) {
        EXPECT_EQ(*t.pc.serial.lines[port], (LineSettings{9600, 8, Parity::None, 2})) << c.line;
      }
      EXPECT_EQ(t.pc.serial.sent[port].empty(), port != c.attachedPort) << c.line << " port " << port;
    }
  }
}

TEST(SerialTerminal, APortThatTimesOutLosesOnlyThoseCharacters) {
  TestConsole t;
  enterLine(t.console, "ПУЛЬТ 1"_cp);
  t.pc.serial.sent[0].clear();
  t.pc.serial.statusQueries = 0;
  t.pc.serial.timeOutOnQueries = {1};
  placeInputCursor(t.console);
  EXPECT_EQ(t.pc.serial.sent[0], "\x1b" "6$");
  EXPECT_EQ(t.pc.video.cursorRow, 23);
  EXPECT_EQ(t.pc.video.cursorColumn, 4);
}

TEST(SerialTerminal, EveryIdlePassResendsTheStatusRows) {
  TestConsole t;
  enterLine(t.console, "ПУЛЬТ 1"_cp);
  for (int pass = 1; pass <= 3; ++pass) {
    t.pc.serial.sent[0].clear();
    t.pc.clock.advanceHundredths(pass % 2 ? 0 : 10);  // the clock printed or not
    idleTick(t.console, t.console.runClock);
    EXPECT_EQ(t.pc.serial.sent[0].size(), 164u) << pass;
    EXPECT_EQ(t.pc.serial.sent[0].substr(0, 4), "\x1bY6 ") << pass;
  }
}

TEST(SerialTerminal, KeysWhileATerminalIsAttached) {
  struct Case {
    std::initializer_list<uint16_t> keys;  // after "К" on a fresh line
    std::string line;
    int16_t frame;
    bool started;
  };
  const uint16_t escape = kKeyEsc, backspace = kKeyBackspace;
  const Case cases[] = {
      {{escape, 0x3B31}, "", 1, false},                   // ESC, then a key with the scan byte of F1
      {{backspace}, "К"_cp, 0, true},                      // Backspace starts the machine
      {{0x5300}, "", 0, false},                            // Del erases
      {{0x4B00}, "", 0, false},                            // and Left arrow
      {{characterKey(0xFF)}, "", 0, false},                // the erase key
      {{characterKey('*')}, "К*"_cp, 0, false},            // "*" is a character
  };
  for (const Case& c : cases) {
    TestConsole t;
    enterLine(t.console, "ПУЛЬТ 1"_cp);
    t.pc.port.transactions.clear();
    typeKeys(t.console, t.pc.keyboard, "К"_cp);
    typeKeyWords(t.console, t.pc.keyboard, c.keys);
    EXPECT_EQ(lineOf(t.console), c.line) << c.line;
    EXPECT_EQ(t.console.selection.currentFrame, c.frame) << c.line;
    EXPECT_EQ(t.pc.port.wrote({0x08, 0xE9}), c.started) << c.line;
  }
}

// The status rows on the PC and nothing on any port: the console goes on as without a terminal.
TEST(SerialTerminal, APortThatIsNotThereChangesNothingElse) {
  TestConsole plain;
  TestPlatform pc;
  TermiosSerialPorts absent({"/nonexistent/ttyS0", "/nonexistent/ttyS1", "/nonexistent/ttyS2"});
  ProgramConsole console{pc.services(pc.port, absent)};
  for (Console* c : {&plain.console, &console}) startUp(*c);
  typeKeys(console, pc.keyboard, "ПУЛЬТ 2\r"_cp);
  EXPECT_EQ(console.line.hotKey, 8);
  const std::string frameBefore = frameArea(pc.video);
  for (const std::string& line : {"ОТЛ 4\r"_cp, "ОТЛ 1\r"_cp, "ат"_cp}) {
    typeKeys(plain.console, plain.pc.keyboard, line);
    typeKeys(console, pc.keyboard, line);
    EXPECT_EQ(videoRow(pc.video, 24), videoRow(plain.pc.video, 24)) << line;
    EXPECT_EQ(videoRow(pc.video, 25), videoRow(plain.pc.video, 25)) << line;
  }
  EXPECT_EQ(frameArea(pc.video), frameBefore) << "the frame goes to the terminal, not to the PC";
  for (int port = 0; port < kSerialPortCount; ++port) EXPECT_EQ(absent.status(port), SerialStatus::TimedOut);
}

// A console whose serial port 1 is the slave side of a pseudo-terminal.
struct SerialTerminalOnPseudoTerminal : ::testing::Test {
  PseudoTerminal pty;
  TestPlatform pc;
  TermiosSerialPorts serial{{pty.slavePath(), "", ""}};
  ProgramConsole console{pc.services(pc.port, serial)};

  void SetUp() override { ASSERT_TRUE(pty.ready()); }
};

TEST_F(SerialTerminalOnPseudoTerminal, StatusRowsArriveAfterTheirCursorSequenceInKoi7Capitals) {
  startUp(console);
  typeKeys(console, pc.keyboard, "пульт 1\r"_cp);
  const std::string attached = pty.take();
  // ПМ> ПУЛЬТ 1, upper-cased from the screen, where the line shows as typed.
  EXPECT_EQ(lastStatusRows(attached).substr(0, 11), "\x70\x6D> \x70\x75\x6C\x78\x74 1");
  EXPECT_EQ(trimmed(videoRow(pc.video, 24)).substr(0, 11), "ПМ> пульт 1"_cp);
  ASSERT_GE(attached.size(), 168u);
  EXPECT_EQ(attached.substr(attached.size() - 168), "\x1bY6 " + lastStatusRows(attached) + "\x1bY6$")
      << "the status rows and the input cursor come last";
  typeKeys(console, pc.keyboard, "аb"_cp);  // Cyrillic а, Latin b, which the terminal would show as Б
  EXPECT_EQ(lastStatusRows(pty.take()).substr(0, 6), "\x70\x6D> \x61" "B") << "ПМ> АB";
}

TEST_F(SerialTerminalOnPseudoTerminal, AFrameDisplaySendsRowsTwoToTwentyFiveAndLeavesThePcFrameArea) {
  startUp(console);
  showFrame(console, 5);
  const std::string pcFrame = frameArea(pc.video);
  enterLine(console, "ПУЛЬТ 1"_cp);
  pty.take();
  showFrame(console, 0);
  const std::string sent = pty.take();
  ASSERT_EQ(sent.size(), 2u + 1920u);
  EXPECT_EQ(sent.substr(0, 2), "\x1bH");
  const std::string rows = sent.substr(2);
  EXPECT_EQ(rows.substr((23 - 2) * 80 + 77, 3), "\x6B" "0 ") << "К0 at row 23, columns 78-80";
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
  EXPECT_EQ(frameArea(pc.video), pcFrame);
  refreshStatusRows(console, status::DoneDescription.bytes());
  EXPECT_EQ(trimmed(videoRow(pc.video, 25)).substr(0, 4), "Есть"_cp) << "the status rows still reach the PC";
}

TEST_F(SerialTerminalOnPseudoTerminal, PultZeroGivesTheKeysBackAndTheFramesToThePc) {
  startUp(console);
  typeKeys(console, pc.keyboard, "ПУЛЬТ 1\rПУЛЬТ 0\r"_cp);
  pty.take();
  typeKeys(console, pc.keyboard, "К"_cp);
  typeKeyWords(console, pc.keyboard, {kKeyBackspace});
  EXPECT_EQ(lineOf(console), "");
  pc.port.transactions.clear();
  typeKeys(console, pc.keyboard, "*"_cp);
  EXPECT_EQ(lineOf(console), "");
  EXPECT_TRUE(pc.port.wrote({0x08, 0xE9})) << "* starts the machine";
  showFrame(console, 5);
  EXPECT_EQ(frameArea(pc.video), std::string(console.screen.bytes.begin(), console.screen.bytes.begin() + kFrameAreaBytes));
  EXPECT_EQ(pty.take(), "") << "nothing more reaches the terminal";
}

TEST_F(SerialTerminalOnPseudoTerminal, TheLineIsSetToNineThousandSixHundredBaudEightBitsTwoStopBitsRaw) {
  enterLine(console, "ПУЛЬТ 1"_cp);
  termios line{};
  ASSERT_EQ(tcgetattr(pty.slave(), &line), 0);
  EXPECT_EQ(cfgetospeed(&line), B9600);
  // (A pseudo-terminal keeps 8 data bits and no parity of itself; what is asked for is checked in memory.)
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_NE(line.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(line.c_cflag & PARENB, 0u);
  EXPECT_NE(line.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u) << "every byte goes out as it is";
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

}  // namespace
}  // namespace velzor
