// The whole console as an operator's terminal sees it: the Release program on a pseudo-terminal
// with the built-in simulator, measured from outside. Host CPU while it idles at the prompt
// (from /proc/PID/stat over a fixed window) in each state the machine stands in: halted,
// running through empty memory (frame 7 shown too), the OS booted by ВЫЗОС (frames 0 and 42);
// bytes to the terminal per update of k cells (keys typed at once, frames shown by their keys, a
// directive's Enter, the clock's tick); the time from a key to its echo, beside the same time
// for cat on this host in the same seconds. Then script mode from outside: an hour's {wait}
// with the machine halted, running and the OS idling, and the save and load of 100 000 words,
// each beside an empty script's run; and the console with --web: idle with no viewer and one,
// what that viewer is sent for the clock's tick, the terminal's key to screen beside 16 viewers,
// one stalled. Each figure is printed beside its budget.
//
//   velzor_bench_process [--binary=PATH] [--window=SECONDS] [--samples=N] [--runs=N] [--term=TERM]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Settings {
  std::string binary = VELZOR_BINARY;
  std::string images = VELZOR_IMAGES;  // drive E:, where ВЫЗОС finds the OS
  int windowSeconds = 20;
  int samples = 200;
  int runs = 3;  // of each script, the median taken
  std::string term = "xterm-256color";
};

constexpr std::string_view kPrompt = "\xD0\x9F\xD0\x9C>";  // ПМ> in UTF-8
constexpr std::string_view kStart = "\xD0\x9F\r";         // П, Enter: the machine runs
constexpr std::string_view kEnd = "\xD0\x9A\xD0\x9D\xD0\xA6\r";  // КНЦ, Enter
constexpr std::string_view kBoot = "\xD0\x92\xD0\xAB\xD0\x97\xD0\x9E\xD0\xA1\r";  // ВЫЗОС, Enter
constexpr std::string_view kGreeting = "\xD0\x97\xD0\xB4\xD1\x80\xD0\xB0\xD0\xB2";  // Здрав...
constexpr std::string_view kFrameDirective = "\xD0\x9A ";  // К n shows frame n
constexpr char kEchoKey = 'w';
constexpr char kBackspace = '\x7F';
// An update has ended when the terminal has been quiet this long; updates of the running
// clock come a tenth of a second apart.
constexpr auto kQuiet = 40ms;
constexpr int kCellCounts[] = {1, 2, 4, 8, 16, 32};
constexpr auto kSettle = 2s;

struct Figure {
  std::string measure;
  double value;
  std::string unit;
  double budget;  // the figure is within budget when it is at most this
  bool atLeast = false;  // ... or, for speeds, at least this
  bool within() const { return atLeast ? value >= budget : value <= budget; }
};

// The host CPU time a process has used, in seconds (user and system, /proc/PID/stat).
double cpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t afterName = line.rfind(") ");
  if (afterName == std::string::npos) return 0;
  std::istringstream fields(line.substr(afterName + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoull(field);
    if (number == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The same to the nanosecond, from the scheduler's account (/proc/PID/schedstat), where there is one.
double scheduledSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long nanoseconds = 0;
  schedstat >> nanoseconds;
  return static_cast<double>(nanoseconds) / 1e9;
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// A program on a pseudo-terminal of 82 x 27 cells; the bytes it sends are read as they come.
class MeasuredTerminal {
 public:
  // The console on the simulator, with the options given.
  explicit MeasuredTerminal(const Settings& settings, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {settings.binary, "--link=sim", "--drive=E=" + settings.images};
    arguments.insert(arguments.end(), options.begin(), options.end());
    terminal_.run(settings.term, arguments);
  }
  // A program that echoes every byte at once in raw mode: the floor that the pseudo-terminal and
  // the host's scheduler set under any key-to-screen figure.
  MeasuredTerminal() {
    terminal_.start([] {
      termios raw{};
      tcgetattr(STDIN_FILENO, &raw);
      cfmakeraw(&raw);
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      execl("/bin/cat", "cat", static_cast<char*>(nullptr));
    });
  }
  MeasuredTerminal(const MeasuredTerminal&) = delete;
  MeasuredTerminal& operator=(const MeasuredTerminal&) = delete;

  bool ready() { return terminal_.ready(); }
  bool awaitPrompt() { return terminal_.awaitOutput(kPrompt); }
  bool awaitOutput(std::string_view text) { return terminal_.awaitOutput(text); }
  void end() {
    terminal_.type(kEnd);
    terminal_.awaitExit(5s);
  }
  pid_t pid() const { return terminal_.child(); }
  std::size_t sent() const { return terminal_.output().size(); }
  const std::string& output() const { return terminal_.output(); }
  // Called in every pass of readFor: a web viewer read beside the terminal.
  std::function<void()> alsoRead;

  void type(std::string_view keys) { terminal_.type(keys); }

  // Reads for the given time, noting when each piece of output came and how big it was.
  std::vector<std::pair<Clock::time_point, std::size_t>> readFor(Clock::duration duration) {
    std::vector<std::pair<Clock::time_point, std::size_t>> arrivals;
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
      const std::size_t before = sent();
      terminal_.drain(10);
      if (alsoRead) alsoRead();
      if (sent() != before) arrivals.emplace_back(Clock::now(), sent() - before);
    }
    return arrivals;
  }

  // The bytes sent from now until the terminal has been quiet for kQuiet.
  std::size_t bytesUntilQuiet() {
    const std::size_t from = sent();
    for (std::size_t before = SIZE_MAX; before != sent();) {
      before = sent();
      terminal_.drain(static_cast<int>(kQuiet.count()));
    }
    return sent() - from;
  }

  // Microseconds from typing the key until its echo has come, or a negative number when it
  // has not come within a second.
  double echoMicroseconds(char key) {
    const std::size_t from = sent();
    const auto start = Clock::now();
    terminal_.type(std::string_view(&key, 1));
    while (terminal_.output().find(key, from) == std::string::npos) {
      if (Clock::now() - start > 1s) return -1;
      terminal_.drain(5);
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  }

 private:
  velzor::test::PseudoTerminal terminal_;
};

// The updates among the arrivals: pieces closer together than kQuiet are one update.
std::vector<std::size_t> updateSizes(const std::vector<std::pair<Clock::time_point, std::size_t>>& arrivals) {
  std::vector<std::size_t> sizes;
  Clock::time_point last{};
  for (const auto& [when, bytes] : arrivals) {
    if (sizes.empty() || when - last > kQuiet) sizes.push_back(0);
    sizes.back() += bytes;
    last = when;
  }
  return sizes;
}

// Host CPU over the window as a percentage of one core, by the scheduler's account to the
// nanosecond where there is one (stat counts in steps of 10 ms, 0.05 % of a 20 s window); the
// updates seen meanwhile are kept.
double idleCpuPercent(MeasuredTerminal& console, int seconds, std::vector<std::size_t>& updates) {
  console.readFor(kSettle);
  const double before = cpuSeconds(console.pid());
  const double scheduledBefore = scheduledSeconds(console.pid());
  const auto start = Clock::now();
  updates = updateSizes(console.readFor(std::chrono::seconds(seconds)));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double percent = 100.0 * (cpuSeconds(console.pid()) - before) / wall;
  const double scheduled = scheduledSeconds(console.pid());
  const double scheduledPercent = 100.0 * (scheduled - scheduledBefore) / wall;
  std::printf("host CPU over %.1f s: %.3f %% from stat (in steps of %.3f %%), %.3f %% from schedstat\n", wall, percent,
              100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / wall, scheduledPercent);
  return scheduled > 0 ? scheduledPercent : percent;
}

// Types k different letters at once: one update of k cells on row 24 and the cursor, then the
// same number of Backspaces, which blank them again.
void typedUpdates(MeasuredTerminal& console, std::vector<Figure>& figures) {
  constexpr std::string_view kLetters = "qertyuiopasdfghjklzxcvbnmqertyuiopasdfghjkl";
  console.type("q");  // the first key also clears the message row; the updates measured are plain
  console.bytesUntilQuiet();
  console.type(std::string(1, kBackspace));
  console.bytesUntilQuiet();
  for (int k : kCellCounts) {
    console.type(kLetters.substr(0, static_cast<std::size_t>(k)));
    const std::size_t typed = console.bytesUntilQuiet();
    console.type(std::string(static_cast<std::size_t>(k), kBackspace));
    const std::size_t erased = console.bytesUntilQuiet();
    const double budget = 8.0 * k + 32;
    figures.push_back({"bytes for " + std::to_string(k) + " typed cell(s)", static_cast<double>(typed), "B", budget});
    figures.push_back({"bytes for " + std::to_string(k) + " erased cell(s)", static_cast<double>(erased), "B", budget});
  }
}

// The cells of the 80 x 25 screen as script mode dumps them: {screen} (UTF-8, trailing blanks
// dropped) and {attrs} (160 hexadecimal digits a row).
struct ScreenDump {
  std::vector<std::u32string> rows;
  std::vector<std::string> attributes;
};

std::u32string codePoints(const std::string& utf8) {
  std::u32string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    text += c;
    i += static_cast<std::size_t>(length);
  }
  text.resize(80, U' ');
  return text;
}

// The dumps of a script whose steps are each followed by {screen}{attrs}.
std::vector<ScreenDump> scriptDumps(const Settings& settings, const std::string& script) {
  char path[] = "/tmp/velzor-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || ::write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) return {};
  ::close(fd);
  const std::string command = "'" + settings.binary + "' --link=sim --script=" + path;
  FILE* output = popen(command.c_str(), "r");
  std::vector<ScreenDump> dumps;
  std::vector<std::string> lines;
  char line[512];
  while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text != "----") {
      lines.push_back(text);
      continue;
    }
    if (dumps.empty() || !dumps.back().attributes.empty()) {
      dumps.push_back({});
      for (const std::string& row : lines) dumps.back().rows.push_back(codePoints(row));
    } else {
      dumps.back().attributes = lines;
    }
    lines.clear();
  }
  if (output != nullptr) pclose(output);
  ::unlink(path);
  return dumps;
}

int cellsBetween(const ScreenDump& before, const ScreenDump& after) {
  int cells = 0;
  for (std::size_t row = 0; row < 25 && row < before.rows.size() && row < after.rows.size(); ++row) {
    for (std::size_t column = 0; column < 80; ++column) {
      const bool glyph = before.rows[row][column] != after.rows[row][column];
      const bool attribute = before.attributes[row].compare(column * 2, 2, after.attributes[row], column * 2, 2) != 0;
      cells += glyph || attribute ? 1 : 0;
    }
  }
  return cells;
}

// Updates made by one key each: frames shown by their function keys, and the Enter of a
// directive that sets the generator (its mark, the message row and the prompt, in three
// colours), typed first. The cells each changes are counted in script mode from the same
// state (the stop report shown, a key typed and erased).
void keyUpdates(MeasuredTerminal& console, const Settings& settings, std::vector<Figure>& figures) {
  struct MeasuredKey {
    const char* name;
    const char* typedBefore;  // not measured; the same in script mode and on the terminal
    const char* script;
    const char* terminal;  // what xterm sends
  };
  constexpr MeasuredKey kKeys[] = {{"frame 1", "", "{F1}", "\033OP"},
                                   {"frame 2", "", "{F2}", "\033OQ"},
                                   {"frame 0", "", "{F10}", "\033[21~"},
                                   {"Г1 7, Enter", "Г1 7", "{Enter}", "\r"}};
  std::string script = "{wait 0.1}q{Backspace}";
  for (const MeasuredKey& key : kKeys) script += std::string(key.typedBefore) + "{screen}{attrs}" + key.script + "{screen}{attrs}";
  const std::vector<ScreenDump> dumps = scriptDumps(settings, script + "\n");
  if (dumps.size() != 2 * std::size(kKeys)) {
    std::printf("script mode gave %zu screens, not %zu: no figures of keys\n", dumps.size(), 2 * std::size(kKeys));
    return;
  }
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const int cells = cellsBetween(dumps[2 * i], dumps[2 * i + 1]);
    console.type(kKeys[i].typedBefore);
    console.bytesUntilQuiet();
    console.type(kKeys[i].terminal);
    const std::size_t bytes = console.bytesUntilQuiet();
    figures.push_back({"bytes for " + std::string(kKeys[i].name) + ", " + std::to_string(cells) + " cells",
                       static_cast<double>(bytes), "B", 8.0 * cells + 32});
  }
}

// The clock's ticks: most change one cell (the tenths), one in ten two (and the seconds).
void clockUpdates(const std::vector<std::size_t>& updates, std::vector<Figure>& figures) {
  std::map<std::size_t, int> counts;
  for (std::size_t size : updates) ++counts[size];
  std::vector<std::pair<int, std::size_t>> byCount;
  for (const auto& [size, count] : counts) byCount.emplace_back(count, size);
  std::sort(byCount.rbegin(), byCount.rend());
  std::printf("clock updates in the window: %zu (about 10 a second while the machine runs)\n", updates.size());
  for (std::size_t cells = 1; cells <= 2 && cells <= byCount.size(); ++cells) {
    const auto [count, size] = byCount[cells - 1];
    figures.push_back({"bytes for a clock tick of " + std::to_string(cells) + " cell(s), " + std::to_string(count) + "x",
                       static_cast<double>(size), "B", 8.0 * static_cast<double>(cells) + 32});
  }
}

struct Latencies {
  std::vector<double> console;
  std::vector<double> cat;
};

// Key to echo in microseconds: a letter typed, its echo awaited, a Backspace to take it away,
// on the console and then on cat, key by key in turn so that both meet the host as it is in the
// same seconds; then a pause of random length so that the keys find the console at every point
// of its wait.
Latencies echoLatencies(MeasuredTerminal& console, MeasuredTerminal& cat, int samples) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pause(0, 120);
  Latencies latencies;
  std::size_t lost = 0;
  for (int i = 0; i < samples; ++i) {
    for (auto [terminal, into] : {std::pair{&console, &latencies.console}, std::pair{&cat, &latencies.cat}}) {
      const double microseconds = terminal->echoMicroseconds(kEchoKey);
      if (microseconds >= 0) into->push_back(microseconds);
      lost += microseconds < 0 ? 1 : 0;
      terminal->type(std::string(1, kBackspace));
      terminal->bytesUntilQuiet();  // the echo's cell is blank again before the next key
    }
    console.readFor(std::chrono::milliseconds(pause(random)));
  }
  if (lost > 0) std::printf("%zu key(s) not echoed within a second\n", lost);
  return latencies;
}

std::string latencySummary(const std::vector<double>& latencies) {
  char text[120];
  std::snprintf(text, sizeof text, "median %.3f ms, 90%% %.3f ms, 99%% %.3f ms, slowest %.3f ms",
                percentile(latencies, 0.5) / 1000, percentile(latencies, 0.9) / 1000, percentile(latencies, 0.99) / 1000,
                percentile(latencies, 1) / 1000);
  return text;
}

// The console's figure, with cat's beside it: the floor that the pseudo-terminal and the host's
// scheduler set under any key-to-screen figure in the same seconds.
void keyLatency(MeasuredTerminal& console, int samples, const std::string& state, std::vector<Figure>& figures) {
  MeasuredTerminal cat;
  if (!cat.ready()) return;
  cat.readFor(200ms);
  const Latencies latencies = echoLatencies(console, cat, samples);
  std::printf("key to screen, %s: %s\n", state.c_str(), latencySummary(latencies.console).c_str());
  std::printf("  cat, key by key in turn (the floor): %s\n", latencySummary(latencies.cat).c_str());
  // Ratios to cat's own tail in the same run: an absolute figure would measure the shared host.
  for (const double fraction : {0.9, 0.99}) {
    const double cat = percentile(latencies.cat, fraction);
    figures.push_back({"key to screen, " + std::to_string(static_cast<int>(fraction * 100)) + "th percentile over cat's, " + state,
                       cat > 0 ? percentile(latencies.console, fraction) / cat : 0, "x", 1.2});
  }
}

// A viewer of the web console on a plain socket: the size on the wire of each WebSocket frame it
// is sent, head included.
class WebViewer {
 public:
  // receiveBuffer: the socket's, set before it connects (0: the host's default).
  explicit WebViewer(uint16_t port, int receiveBuffer = 0) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    const std::string request = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    connected_ = send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  }
  ~WebViewer() { close(fd_); }
  WebViewer(const WebViewer&) = delete;
  WebViewer& operator=(const WebViewer&) = delete;

  bool connected() const { return connected_; }
  // Takes what has come without waiting, and notes each whole frame's size.
  void drain() {
    char buffer[65536];
    for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) pending_.append(buffer, static_cast<std::size_t>(n));
    if (!upgraded_) {
      const std::size_t head = pending_.find("\r\n\r\n");
      if (head == std::string::npos) return;
      pending_.erase(0, head + 4);
      upgraded_ = true;
    }
    while (pending_.size() >= 2) {
      std::size_t length = static_cast<uint8_t>(pending_[1]) & 0x7F;
      std::size_t head = 2;
      if (length == 126) {
        if (pending_.size() < 4) return;
        length = static_cast<std::size_t>(static_cast<uint8_t>(pending_[2]) << 8 | static_cast<uint8_t>(pending_[3]));
        head = 4;
      }
      if (pending_.size() < head + length) return;
      if ((pending_[0] & 0x0F) == kPing) pong(pending_.substr(head, length));
      frames.push_back(head + length);
      pending_.erase(0, head + length);
    }
  }

  std::vector<std::size_t> frames;

 private:
  static constexpr char kPing = 0x9;
  // The answer to the server's ping, masked (with a mask of zeros) as a client's frames are; a
  // viewer that answers none is dropped after 30 s.
  void pong(const std::string& payload) {
    std::string frame = {'\x8A', static_cast<char>(0x80 | payload.size()), 0, 0, 0, 0};
    frame += payload;
    send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
  }

  int fd_;
  bool connected_ = false;
  bool upgraded_ = false;
  std::string pending_;
};

// The port the console printed for its web console, or 0.
uint16_t webPort(const std::string& output) {
  constexpr std::string_view kAt = "http://127.0.0.1:";
  const std::size_t at = output.find(kAt);
  return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(output.substr(at + kAt.size(), 5)));
}

// The console with --web: idle with nobody connected and with one viewer, beside the figures
// without it (both the scheduler's, finer than the budget of 0.1 %); what one
// viewer is sent on the wire for the clock's tick of one cell; and the terminal's key to
// screen beside 16 viewers, one of which never reads.
void webFigures(const Settings& settings, double haltedWithout, double runningWithout, std::vector<Figure>& figures) {
  MeasuredTerminal console(settings, {"--web=127.0.0.1:0"});
  if (!console.ready() || !console.awaitPrompt() || webPort(console.output()) == 0) {
    std::fprintf(stderr, "the console with --web did not show its prompt and address\n");
    return;
  }
  std::vector<std::size_t> updates;
  figures.push_back({"host CPU idle, halted, --web, no viewer",
                     idleCpuPercent(console, settings.windowSeconds, updates), "%", haltedWithout + 0.1});
  WebViewer viewer(webPort(console.output()));
  if (!viewer.connected()) return;
  console.alsoRead = [&viewer] { viewer.drain(); };
  figures.push_back({"host CPU idle, halted, --web, one viewer",
                     idleCpuPercent(console, settings.windowSeconds, updates), "%", haltedWithout + 0.1});
  console.type(kStart);
  const std::size_t before = viewer.frames.size();
  figures.push_back({"host CPU idle, running, --web, one viewer",
                     idleCpuPercent(console, settings.windowSeconds, updates), "%", runningWithout + 0.1});
  std::map<std::size_t, int> counts;
  for (std::size_t i = before; i < viewer.frames.size(); ++i) ++counts[viewer.frames[i]];
  const auto commonest = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (commonest != counts.end()) {
    std::printf("viewer's frames while running: %zu, the commonest %zu bytes (%d x)\n", viewer.frames.size() - before,
                commonest->first, commonest->second);
    figures.push_back({"bytes on the wire for a viewer's clock tick of 1 cell", static_cast<double>(commonest->first), "B", 64});
  }
  // The terminal's key to screen beside 15 viewers that read and one that never does.
  std::vector<std::unique_ptr<WebViewer>> viewers;
  for (int i = 0; i < 14; ++i) viewers.push_back(std::make_unique<WebViewer>(webPort(console.output())));
  const WebViewer stalled(webPort(console.output()), 1024);
  console.alsoRead = [&] {
    viewer.drain();
    for (const auto& v : viewers) v->drain();
  };
  console.readFor(kSettle);
  keyLatency(console, settings.samples, "running, --web, 16 viewers, one stalled", figures);
  console.alsoRead = nullptr;
  console.end();
}

void print(const std::vector<Figure>& figures) {
  std::printf("%-60s %10s       %10s\n", "measure", "figure", "budget");
  for (const Figure& f : figures) {
    std::printf("%-60s %10.3f %-4s %s %7.3f %-4s %s\n", f.measure.c_str(), f.value, f.unit.c_str(), f.atLeast ? ">=" : "<=",
                f.budget, f.unit.c_str(), f.within() ? "within" : "OVER");
  }
}

// Wall seconds of `velzor --script` through script, run in directory; negative when it failed.
double scriptSeconds(const Settings& settings, const std::string& script, const std::string& directory) {
  const std::string path = directory + "/script.txt";
  std::ofstream(path) << script << "\n";
  const std::string command = "cd '" + directory + "' && '" + settings.binary + "' --link=sim '--drive=E=" + settings.images +
                              "' --script=script.txt >/dev/null 2>&1";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

// The median of the runs.
double medianScriptSeconds(const Settings& settings, const std::string& script, const std::string& directory) {
  std::vector<double> runs;
  for (int i = 0; i < settings.runs; ++i) runs.push_back(scriptSeconds(settings, script, directory));
  return percentile(runs, 0.5);
}

// Script mode from outside the process: an hour's wait in each state of the machine, machine
// time per wall time (the program's start included), and the save and load of 100 000 words
// (the time beyond an empty script's, in words per second over the wire's 6 500).
void scriptFigures(const Settings& settings, std::vector<Figure>& figures) {
  char directory[] = "/tmp/velzor-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) return;
  const double empty = medianScriptSeconds(settings, "", directory);
  std::printf("script mode: an empty script takes %.3f s (the program's start and end)\n", empty);
  struct Wait {
    const char* state;
    std::string script;
    double machineSeconds;
  };
  const Wait kWaits[] = {{"halted", "{wait 3600}", 3600},
                         {"running", "{sim run}{wait 3600}", 3600},
                         {"OS idling", "\xD0\x92\xD0\xAB\xD0\x97\xD0\x9E\xD0\xA1{Enter}{wait 3}{wait 3600}", 3603}};
  for (const Wait& wait : kWaits) {
    const double seconds = medianScriptSeconds(settings, wait.script, directory);
    std::printf("script mode, %s: %.3f s for %.0f s of machine time\n", wait.state, seconds, wait.machineSeconds);
    figures.push_back({std::string("script mode, machine time per wall time, ") + wait.state,
                       seconds > 0 ? wait.machineSeconds / seconds : 0, "x", 5000, true});
  }
  constexpr double kWords = 100000, kWireWordsPerSecond = 6500;
  const std::string save = "\xD0\xA1\xD0\x9E\xD0\x97 100 303337 big.tst{Enter}";  // СОЗ: words 0o100 on
  const std::string load = save + "\xD0\x97\xD0\x90\xD0\x93 big.tst{Enter}";    // ЗАГ
  const double saved = medianScriptSeconds(settings, save, directory);
  const double loaded = medianScriptSeconds(settings, load, directory);
  std::printf("script mode: saving 100 000 words %.3f s, saving and loading them %.3f s\n", saved, loaded);
  const auto timesTheWire = [&](double seconds) { return seconds > 0 ? kWords / seconds / kWireWordsPerSecond : 0; };
  figures.push_back({"image save of 100 000 words, times the wire", timesTheWire(saved - empty), "x", 150, true});
  figures.push_back({"image load of 100 000 words, times the wire", timesTheWire(loaded - saved), "x", 150, true});
  std::system(("rm -rf '" + std::string(directory) + "'").c_str());
}

// Types a directive and lets the console settle before the next window.
void enterDirective(MeasuredTerminal& console, std::string_view text) {
  console.type(text);
  console.bytesUntilQuiet();
}

bool parse(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const auto value = [&](std::string_view name) { return std::string(argument.substr(name.size())); };
    if (argument.starts_with("--binary=")) {
      settings.binary = value("--binary=");
    } else if (argument.starts_with("--window=")) {
      settings.windowSeconds = std::max(1, std::stoi(value("--window=")));
    } else if (argument.starts_with("--samples=")) {
      settings.samples = std::max(1, std::stoi(value("--samples=")));
    } else if (argument.starts_with("--runs=")) {
      settings.runs = std::max(1, std::stoi(value("--runs=")));
    } else if (argument.starts_with("--term=")) {
      settings.term = value("--term=");
    } else {
      std::fprintf(stderr, "usage: %s [--binary=PATH] [--window=SECONDS] [--samples=N] [--runs=N] [--term=TERM]\n", argv[0]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parse(argc, argv, settings)) return 2;
  std::printf("%s on a pseudo-terminal (TERM=%s), --link=sim; CPU over %d s windows, %d keys per latency\n",
              settings.binary.c_str(), settings.term.c_str(), settings.windowSeconds, settings.samples);
  std::printf("load average: %s\n", loadAverage().c_str());
  MeasuredTerminal console(settings);
  if (!console.ready() || !console.awaitPrompt()) {
    std::fprintf(stderr, "the console did not show its prompt\n");
    return 1;
  }
  std::vector<Figure> figures;
  std::vector<std::size_t> updates;
  // The simulated machine is halted when the console starts.
  const double halted = idleCpuPercent(console, settings.windowSeconds, updates);
  figures.push_back({"host CPU idle at the prompt, machine halted", halted, "%", 0.3});
  std::printf("updates while halted: %zu\n", updates.size());
  typedUpdates(console, figures);
  keyUpdates(console, settings, figures);
  keyLatency(console, settings.samples, "halted", figures);
  console.type(kStart);
  const double running = idleCpuPercent(console, settings.windowSeconds, updates);
  figures.push_back({"host CPU idle at the prompt, machine running", running, "%", 0.3});
  clockUpdates(updates, figures);
  keyLatency(console, settings.samples, "running", figures);
  enterDirective(console, std::string(kFrameDirective) + "7\r");
  figures.push_back({"host CPU idle, machine running, frame 7 shown", idleCpuPercent(console, settings.windowSeconds, updates),
                     "%", 0.3});
  console.type(kBoot);
  if (!console.awaitOutput(kGreeting)) {
    std::fprintf(stderr, "the OS did not greet\n");
  } else {
    for (const char* frame : {"0", "42"}) {
      enterDirective(console, std::string(kFrameDirective) + frame + "\r");
      figures.push_back({std::string("host CPU idle, OS booted, frame ") + frame,
                         idleCpuPercent(console, settings.windowSeconds, updates), "%", 0.3});
    }
    keyLatency(console, settings.samples, "OS booted", figures);
  }
  console.end();
  webFigures(settings, halted, running, figures);
  scriptFigures(settings, figures);
  print(figures);
  return 0;
}
