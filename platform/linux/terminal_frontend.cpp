#include "platform/linux/terminal_frontend.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/cp866.h"
#include "platform/linux/ending_signals.h"
#include "platform/linux/whole_write.h"
#include "platform/platform.h"
#include "platform/script_keyboard.h"

namespace velzor {

namespace {

// Esc and Alt chords must answer at once; terminals send a sequence's bytes together.
constexpr int kEscapeDelayMilliseconds = 25;
// How long takeKey waits between looks at a pending signal, and the longest wait of any question.
constexpr int kTakeKeyWaitMilliseconds = 100;
constexpr uint32_t kLongestWaitMilliseconds = kTakeKeyWaitMilliseconds;

// How often a long loop's look brings the terminal up to date.
constexpr auto kChunkDrawInterval = std::chrono::milliseconds(50);

// What a crash gives the terminal back without calling into curses, which may be what
// crashed: the modes from before the frontend started and the terminal's own reset strings.
struct CrashRestore {
  termios modes{};
  bool haveModes = false;
  std::array<char, 256> text{};
  std::size_t length = 0;
};
CrashRestore crashRestore;

bool hasString(const char* capability) {
  const char* value = tigetstr(capability);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

void noteResetString(const char* capability) {
  if (!hasString(capability)) return;
  const char* value = tigetstr(capability);
  const std::size_t length = std::strlen(value);
  if (crashRestore.length + length > crashRestore.text.size()) return;
  std::memcpy(crashRestore.text.data() + crashRestore.length, value, length);
  crashRestore.length += length;
}

// Only async-signal-safe calls: kill, tcsetattr and write. The command the console runs ends
// with it; then the signal does what it would have done.
void restoreAndReraise(int signal) {
  killRunningCommand();
  if (crashRestore.haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &crashRestore.modes);
  if (crashRestore.length > 0) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, crashRestore.text.data(), crashRestore.length);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Every other signal whose default action ends the program, and the real-time signals: the
// terminal is given back before the signal takes its course.
constexpr std::array kFatalSignals = {SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE,    SIGSEGV,
                                      SIGUSR1, SIGUSR2, SIGPIPE,   SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                      SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR,  SIGSYS};

// The ending signals end the console cleanly at its next keyboard question (a host command
// that runs then is ended at once).
void installSignalHandlers() {
  watchEndingSignals();
  for (int s : kFatalSignals) std::signal(s, restoreAndReraise);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) std::signal(s, restoreAndReraise);
}

// The code curses gives an extended key of the terminal description (e.g. kRIT5), or 0 when the
// description has none: key_defined looks a key up by the sequence the terminal sends.
int extendedKey(const char* capability) {
  if (!hasString(capability)) return 0;
  const int code = key_defined(tigetstr(capability));
  return code > 0 ? code : 0;
}

// The keypad's Enter in the application mode that the keypad string turns on is ESC O M on every
// VT100-like terminal, also where the description names no kent (tmux).
void defineKeypadEnter() {
  if (!hasString("kent")) define_key("\033OM", KEY_ENTER);
}

// The first `cells` characters of UTF-8 text.
std::string clipped(std::string_view utf8, int cells) {
  std::size_t end = 0;
  for (int n = 0; end < utf8.size(); ++end) {
    if ((static_cast<uint8_t>(utf8[end]) & 0xC0) != 0x80 && n++ == cells) break;
  }
  return std::string(utf8.substr(0, end));
}

// velzor-YYYYMMDD-HHMMSS.txt of the local time, with -2, -3, ... before ".txt" if it is taken.
int createCaptureFile(std::string& name) {
  const std::time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char stem[32];
  std::strftime(stem, sizeof stem, "velzor-%Y%m%d-%H%M%S", &local);
  for (int n = 1; n < 100; ++n) {
    name = stem;
    if (n > 1) name.append("-").append(std::to_string(n));
    name += ".txt";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

TerminalKeyCodes cursesKeyCodes() {
  return {KEY_ENTER, KEY_BACKSPACE, KEY_HOME,  KEY_END,  KEY_PPAGE,           KEY_NPAGE,           KEY_IC,
          KEY_DC,    KEY_LEFT,      KEY_RIGHT, KEY_UP,   KEY_DOWN,            extendedKey("kRIT5"), extendedKey("kDN3"),
          KEY_F(1)};
}

}  // namespace

std::unique_ptr<TerminalFrontend> TerminalFrontend::start(const VideoMemory& video, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "the console needs a terminal (or --script=FILE)";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  set_escdelay(kEscapeDelayMilliseconds);
  crashRestore.haveModes = tcgetattr(STDIN_FILENO, &crashRestore.modes) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = "cannot use this terminal (TERM is not known)";
    return nullptr;
  }
  if (!hasString("cup")) {
    endwin();
    delscreen(screen);
    error = "cannot use this terminal (TERM has no cursor addressing)";
    return nullptr;
  }
  // Colours off, the screen the shell had, the cursor shown, the keypad as it was: what endwin sends.
  for (const char* capability : {"sgr0", "rmcup", "cnorm", "rmkx"}) noteResetString(capability);
  return std::unique_ptr<TerminalFrontend>(new TerminalFrontend(video));
}

TerminalFrontend::TerminalFrontend(const VideoMemory& video)
    : video_(video), writer_(TerminalDescription::ofCurrentTerminal()) {
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  defineKeypadEnter();
  codes_ = cursesKeyCodes();
  installSignalHandlers();
  consoleModesKept_ = tcgetattr(STDIN_FILENO, &consoleModes_) == 0;
  checkSize();
}

// The shell gets its own colours back; curses, which drew nothing, knows of no other.
TerminalFrontend::~TerminalFrontend() {
  std::string out;
  writer_.forget(out);
  send(out);
  if (!isendwin()) endwin();
}

bool TerminalFrontend::keyWaiting() { return keyWaitingWithin(kIdleWaitMilliseconds); }

bool TerminalFrontend::keyWaitingWithin(uint32_t idleMilliseconds) {
  endOnSignal();
  if (keys_.empty()) {
    draw();
    readInput(static_cast<int>(std::min<uint32_t>(idleMilliseconds, kLongestWaitMilliseconds)));
  }
  endOnSignal();
  return !keys_.empty();
}

bool TerminalFrontend::keyWaitingAtFullSpeed() {
  if (!keys_.empty()) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ < std::chrono::milliseconds(kIdleWaitMilliseconds)) return false;
  lastLook_ = now;
  endOnSignal();
  draw();
  readInput(0);
  endOnSignal();
  return !keys_.empty();
}

uint16_t TerminalFrontend::takeKey() {
  while (keys_.empty()) {
    endOnSignal();
    draw();
    readInput(kTakeKeyWaitMilliseconds);
  }
  const uint16_t word = keys_.front().word;
  keys_.pop_front();
  return word;
}

void TerminalFrontend::betweenChunks() {
  endOnSignal();
  const auto now = std::chrono::steady_clock::now();
  if (now - lastChunkDraw_ < kChunkDrawInterval) return;
  lastChunkDraw_ = now;
  draw();
}

void TerminalFrontend::ringBell() { beep(); }

void TerminalFrontend::testListMark(std::string_view cp866) {
  const std::string mark = cp866.empty() ? std::string() : "Т: " + cellGlyphsUtf8(cp866);
  if (mark == listMark_) return;
  listMark_ = mark;
  indicatorShown_ = false;
}

void TerminalFrontend::capture() {
  std::string name;
  const int fd = createCaptureFile(name);
  const bool written = fd >= 0 && writeWhole(fd, screenDump(video_) + attributeDump(video_));
  const int error = errno;
  if (fd >= 0 && ::close(fd) != 0 && written) {
    captureNote_ = "снимок не записан: " + name + " (" + std::strerror(errno) + ")";
  } else if (!written) {
    captureNote_ = "снимок не записан: " + name + " (" + std::strerror(error) + ")";
  } else {
    captureNote_ = "снимок: " + name;
  }
  indicatorShown_ = false;
  if (!hasRoomForNotes()) beep();  // the note has no place to show: a terminal of just 80 x 25
  if (onCapture_) onCapture_(captureNote_);
}

CommandInterrupt TerminalFrontend::commandInterrupt() {
  keepConsoleModes();  // so that a Ctrl+C stays a key, which interrupts the command, not the console
  draw();  // a silent command leaves the screen as it was, also after the terminal was resized
  if (endingSignal() == 0) readInput(0);
  if (endingSignal() != 0) return CommandInterrupt::End;
  return takeInterrupts() ? CommandInterrupt::Interrupt : CommandInterrupt::None;
}

void TerminalFrontend::commandEnded() { keepConsoleModes(); }

// A command that found the terminal by its name (it has none of its own) may change its modes
// (stty): the console's are put back.
void TerminalFrontend::keepConsoleModes() {
  termios now{};
  if (!consoleModesKept_ || tcgetattr(STDIN_FILENO, &now) != 0) return;
  const termios& kept = consoleModes_;
  const bool same = now.c_iflag == kept.c_iflag && now.c_oflag == kept.c_oflag && now.c_cflag == kept.c_cflag &&
                    now.c_lflag == kept.c_lflag && std::equal(std::begin(now.c_cc), std::end(now.c_cc), kept.c_cc) &&
                    cfgetispeed(&now) == cfgetispeed(&kept) && cfgetospeed(&now) == cfgetospeed(&kept);
  if (!same) tcsetattr(STDIN_FILENO, TCSANOW, &kept);
}

// Takes the keys that interrupt a command out of those waiting; whether there were any.
bool TerminalFrontend::takeInterrupts() {
  return std::erase_if(keys_, [](const TypedKey& key) { return key.interrupts; }) > 0;
}

// With a wake descriptor: waits for the terminal or for it, and empties it; what is left of the
// wait for curses is then none. Curses holds no bytes read between its questions.
int TerminalFrontend::waitForInput(int timeoutMilliseconds) {
  if (wakeDescriptor_ < 0 || timeoutMilliseconds <= 0) return timeoutMilliseconds;
  std::array<pollfd, 2> descriptors = {{{STDIN_FILENO, POLLIN, 0}, {wakeDescriptor_, POLLIN, 0}}};
  poll(descriptors.data(), descriptors.size(), timeoutMilliseconds);
  uint64_t count = 0;
  if (descriptors[1].revents & POLLIN) [[maybe_unused]] const ssize_t n = ::read(wakeDescriptor_, &count, sizeof count);
  return 0;
}

// Waits up to timeoutMilliseconds for the first key, then takes whatever else has come.
void TerminalFrontend::readInput(int timeoutMilliseconds) {
  timeout(waitForInput(timeoutMilliseconds));
  wint_t c = 0;
  for (int status = get_wch(&c); status != ERR; status = get_wch(&c)) {
    timeout(0);
    TerminalKey key{status == KEY_CODE_YES, static_cast<int>(c), false};
    if (!key.function && c == 0x1B) {
      // An Esc with a key right behind it is an Alt chord; alone it is Esc.
      wint_t next = 0;
      const int nextStatus = get_wch(&next);
      if (nextStatus != ERR) key = {nextStatus == KEY_CODE_YES, static_cast<int>(next), true};
    }
    handleKey(key);
  }
}

void TerminalFrontend::handleKey(TerminalKey key) {
  if (key.function && key.code == KEY_RESIZE) return checkSize();
  const KeyTranslation t = translateTerminalKey(key, cyrillic_, codes_);
  if (t.kind == KeyTranslation::Kind::Word) keys_.push_back({t.word, interruptsCommand(key)});
  if (t.kind == KeyTranslation::Kind::ToggleLayout) {
    cyrillic_ = !cyrillic_;
    indicatorShown_ = false;
  }
  if (t.kind == KeyTranslation::Kind::Capture) capture();
}

// Curses draws its idea of the new size first (it would otherwise do so at the next key,
// over the writer's), then the writer draws everything again.
void TerminalFrontend::checkSize() {
  std::string out;
  writer_.forget(out);
  send(out);
  refresh();
  tooSmall_ = LINES < kScreenRows || COLS < kScreenColumns;
  indicatorShown_ = false;
  if (!tooSmall_) return;
  char text[100];
  std::snprintf(text, sizeof text, "velzor needs a terminal of at least %d x %d; this one is %d x %d.", kScreenColumns,
                kScreenRows, COLS, LINES);
  out.clear();
  writer_.message(text, out);
  send(out);
}

bool TerminalFrontend::draw() {
  if (tooSmall_) return false;
  std::string out;
  writer_.cells(video_, LINES, COLS, out);
  if (!indicatorShown_) drawLayoutIndicator(out);
  writer_.cursor(video_, out);
  if (out.empty()) return false;
  send(out);
  return true;
}

// The keyboard layout, a running test list and the last capture, below the PC screen when there
// is a row to spare (the reminder of the keys while there is nothing else to say), else to its
// right one under the other; the cursor is a block while Cyrillic is on. Nothing reaches the
// terminal's last column, where a character could scroll it.
bool TerminalFrontend::hasRoomForNotes() const { return LINES > kScreenRows || COLS >= kScreenColumns + 4; }

void TerminalFrontend::drawLayoutIndicator(std::string& out) {
  const std::string layout = cyrillic_ ? "РУС" : "ЛАТ";
  if (LINES > kScreenRows) {
    std::string text = layout;
    if (!listMark_.empty()) text += "  " + listMark_;
    text += captureNote_.empty() ? "  F12: РУС/ЛАТ  F11: Ctrl+PrtSc  Shift+F1: справка  КНЦ: выход" : "  " + captureNote_;
    writer_.line(kNotesBelow, clipped(text, COLS - kNotesBelow.column), out);
  } else if (hasRoomForNotes()) {
    const int width = COLS - kNotesBeside.column;
    const std::array<const std::string*, 3> notes = {&layout, &listMark_, &captureNote_};
    for (int row = 0; row < static_cast<int>(notes.size()); ++row) {
      writer_.line({kNotesBeside.row + row, kNotesBeside.column}, clipped(*notes[static_cast<std::size_t>(row)], width), out);
    }
  }
  curs_set(cyrillic_ ? 2 : 1);
  indicatorShown_ = true;
}

// Writes all of it, also when a signal interrupts the write; a terminal that is gone takes
// nothing more (its hang-up ends the console).
void TerminalFrontend::send(std::string_view bytes) { writeWhole(STDOUT_FILENO, bytes); }

}  // namespace velzor
