// The whole console as an operator's terminal sees it: the Release program on a pseudo-terminal
// with the built-in simulator, measured from outside. Host CPU while it idles at the prompt
// with the machine halted and running (from /proc/PID/stat over a fixed window), bytes to the
// terminal per update of k cells (keys typed at once, the clock's tick), and the time from a
// key to its echo. Each figure is printed beside its budget.
//
//   velzor_bench_process [--binary=PATH] [--window=SECONDS] [--samples=N] [--term=TERM]
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Settings {
  std::string binary = VELZOR_BINARY;
  int windowSeconds = 20;
  int samples = 200;
  std::string term = "xterm-256color";
};

constexpr std::string_view kPrompt = "\xD0\x9F\xD0\x9C>";  // ПМ> in UTF-8
constexpr std::string_view kStart = "\xD0\x9F\r";         // П, Enter: the machine runs
constexpr std::string_view kEnd = "\xD0\x9A\xD0\x9D\xD1\x86\r";  // КНЦ, Enter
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

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

// A program on a pseudo-terminal of 82 x 27 cells; the bytes it sends are read as they come.
class MeasuredTerminal {
 public:
  // The console on the simulator.
  explicit MeasuredTerminal(const Settings& settings) { terminal_.run(settings.term, {settings.binary, "--link=sim"}); }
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
  void end() {
    terminal_.type(kEnd);
    terminal_.awaitExit(5s);
  }
  pid_t pid() const { return terminal_.child(); }
  std::size_t sent() const { return terminal_.output().size(); }

  void type(std::string_view keys) { terminal_.type(keys); }

  // Reads for the given time, noting when each piece of output came and how big it was.
  std::vector<std::pair<Clock::time_point, std::size_t>> readFor(Clock::duration duration) {
    std::vector<std::pair<Clock::time_point, std::size_t>> arrivals;
    const auto end = Clock::now() + duration;
    while (Clock::now() < end) {
      const std::size_t before = sent();
      terminal_.drain(10);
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

// Host CPU over the window as a percentage of one core; the updates seen meanwhile are kept.
double idleCpuPercent(MeasuredTerminal& console, int seconds, std::vector<std::size_t>& updates) {
  console.readFor(kSettle);
  const double before = cpuSeconds(console.pid());
  const auto start = Clock::now();
  updates = updateSizes(console.readFor(std::chrono::seconds(seconds)));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (cpuSeconds(console.pid()) - before) / wall;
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

// Key to echo in microseconds: a letter typed, its echo awaited, a Backspace to take it away,
// then a pause of random length so that the keys find the program at every point of its wait.
std::vector<double> echoLatencies(MeasuredTerminal& terminal, int samples) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pause(0, 120);
  std::vector<double> latencies;
  for (int i = 0; i < samples; ++i) {
    const double microseconds = terminal.echoMicroseconds(kEchoKey);
    if (microseconds >= 0) latencies.push_back(microseconds);
    terminal.type(std::string(1, kBackspace));
    terminal.bytesUntilQuiet();  // the echo's cell is blank again before the next key
    terminal.readFor(std::chrono::milliseconds(pause(random)));
  }
  if (latencies.size() < static_cast<std::size_t>(samples)) {
    std::printf("%zu key(s) not echoed within a second\n", static_cast<std::size_t>(samples) - latencies.size());
  }
  return latencies;
}

std::string latencySummary(const std::vector<double>& latencies) {
  char text[120];
  std::snprintf(text, sizeof text, "median %.3f ms, 90%% %.3f ms, 99%% %.3f ms, slowest %.3f ms",
                percentile(latencies, 0.5) / 1000, percentile(latencies, 0.9) / 1000, percentile(latencies, 0.99) / 1000,
                percentile(latencies, 1) / 1000);
  return text;
}

void keyLatency(MeasuredTerminal& console, int samples, const std::string& state, std::vector<Figure>& figures) {
  const std::vector<double> latencies = echoLatencies(console, samples);
  std::printf("key to screen, %s: %s\n", state.c_str(), latencySummary(latencies).c_str());
  figures.push_back({"key to screen, 99th percentile, " + state, percentile(latencies, 0.99) / 1000, "ms", 2});
}

// The same keys echoed by cat on a pseudo-terminal of its own.
void latencyFloor(int samples) {
  MeasuredTerminal cat;
  if (!cat.ready()) return;
  cat.readFor(200ms);
  std::printf("key to echo through cat, the floor on this host: %s\n", latencySummary(echoLatencies(cat, samples)).c_str());
}

void print(const std::vector<Figure>& figures) {
  std::printf("%-52s %10s       %10s\n", "measure", "figure", "budget");
  for (const Figure& f : figures) {
    std::printf("%-52s %10.3f %-4s <= %7.3f %-4s %s\n", f.measure.c_str(), f.value, f.unit.c_str(), f.budget,
                f.unit.c_str(), f.value <= f.budget ? "within" : "OVER");
  }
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
    } else if (argument.starts_with("--term=")) {
      settings.term = value("--term=");
    } else {
      std::fprintf(stderr, "usage: %s [--binary=PATH] [--window=SECONDS] [--samples=N] [--term=TERM]\n", argv[0]);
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
  latencyFloor(settings.samples);
  MeasuredTerminal console(settings);
  if (!console.ready() || !console.awaitPrompt()) {
    std::fprintf(stderr, "the console did not show its prompt\n");
    return 1;
  }
  std::vector<Figure> figures;
  std::vector<std::size_t> updates;
  // The simulated machine is halted when the console starts.
  figures.push_back({"host CPU idle at the prompt, machine halted", idleCpuPercent(console, settings.windowSeconds, updates),
                     "%", 0.3});
  std::printf("updates while halted: %zu\n", updates.size());
  typedUpdates(console, figures);
  keyLatency(console, settings.samples, "halted", figures);
  console.type(kStart);
  figures.push_back({"host CPU idle at the prompt, machine running", idleCpuPercent(console, settings.windowSeconds, updates),
                     "%", 0.5});
  clockUpdates(updates, figures);
  keyLatency(console, settings.samples, "running", figures);
  console.end();
  print(figures);
  return 0;
}
