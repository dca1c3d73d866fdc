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
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/linux/terminal_frontend.h"
#include "tests/support/pseudo_terminal.h"

namespace velzor {
namespace {

using test::PseudoTerminal;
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
    {"Ctrl+\\", "\034", nullptr, {0x7200}},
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

struct SignalCase {
  int signal;
  bool commandRunning;  // a host command runs when the signal comes
  bool endsCleanly;     // exit status 128 + signal; else the signal ends the console
};

// Each signal finds the console idle or running a host command; either way the terminal gets
// its modes and its screen back, and what the console ran is ended with it.
TEST(TerminalFrontend, EverySignalThatEndsTheConsoleGivesTheTerminalBack) {
  const SignalCase cases[] = {
      {SIGTERM, false, true},  {SIGHUP, false, true},   {SIGINT, false, true},   {SIGTERM, true, true},
      {SIGHUP, true, true},    {SIGINT, true, true},    {SIGQUIT, false, false}, {SIGPIPE, false, false},
      {SIGALRM, false, false}, {SIGUSR1, false, false}, {SIGUSR2, false, false}, {SIGSEGV, false, false},
      {SIGABRT, false, false}, {SIGXCPU, false, false},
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
    termios after{};
    ASSERT_EQ(tcgetattr(terminal.slave(), &after), 0);
    EXPECT_TRUE(sameModes(before, after)) << name;
    EXPECT_TRUE(shellScreenBack(terminal.output())) << name;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!runningInSession(terminal.session()).empty() && std::chrono::steady_clock::now() < deadline) {
      usleep(10000);
    }
    EXPECT_TRUE(runningInSession(terminal.session()).empty()) << name;
  }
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
  EXPECT_TRUE(terminal.awaitOutput("N42")) << printableText(terminal.output());
  EXPECT_EQ(terminal.output().find("never"), std::string::npos);
  kill(terminal.child(), SIGTERM);
  const int status = terminal.awaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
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
  EXPECT_TRUE(terminal.awaitOutput("N42")) << printableText(terminal.output());
  EXPECT_EQ(terminal.output().find("never"), std::string::npos);
  kill(terminal.child(), SIGTERM);
  const int status = terminal.awaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
}

}  // namespace
}  // namespace velzor
