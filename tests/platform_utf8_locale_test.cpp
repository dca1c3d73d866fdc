// The program's own UTF-8 locale: which one is chosen, and the console on a terminal whose
// environment names none (LC_ALL=C) still showing and taking Cyrillic.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/utf8_locale.h"

namespace velzor {
namespace {

TEST(Utf8Locale, TheEnvironmentsFirstThenOursInOrder) {
  const struct {
    std::set<std::string> utf8;  // the names the C library selects as UTF-8 ("" the environment's)
    const char* chosen;          // null: none
    std::vector<std::string> tried;
  } cases[] = {
      {{"", "C.UTF-8"}, "", {""}},
      {{"C.UTF-8", "ru_RU.UTF-8"}, "C.UTF-8", {"", "C.UTF-8"}},
      {{"C.utf8"}, "C.utf8", {"", "C.UTF-8", "C.utf8"}},
      {{"ru_RU.UTF-8"}, "ru_RU.UTF-8", {"", "C.UTF-8", "C.utf8", "en_US.UTF-8", "ru_RU.UTF-8"}},
      {{}, nullptr, {"", "C.UTF-8", "C.utf8", "en_US.UTF-8", "ru_RU.UTF-8"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> tried;
    const char* chosen = chooseUtf8Locale([&](const char* name) {
      tried.emplace_back(name);
      return c.utf8.count(name) > 0;
    });
    ASSERT_EQ(chosen == nullptr, c.chosen == nullptr) << tried.size();
    if (chosen != nullptr) {
      EXPECT_STREQ(chosen, c.chosen);
    }
    EXPECT_EQ(tried, c.tried);
  }
}

struct TerminalRun {
  std::string output;  // all the terminal received
  int status = -1;     // exit status, -1 when the program had to be stopped
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Reads what the terminal receives until it holds `until` (or the program has ended, or a
// generous limit has passed); false when it never came.
bool readUntil(int terminal, std::string& output, const std::string& until) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!contains(output, until) && std::chrono::steady_clock::now() < limit) {
    pollfd readable{terminal, POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) return contains(output, until);
    output.append(buffer, static_cast<std::size_t>(n));
  }
  return contains(output, until);
}

// The program's exit status once it has ended; -1 when it had to be stopped after a generous limit.
int exitStatus(pid_t child) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    usleep(10'000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The console on an 82 x 27 pseudo-terminal with LC_ALL=C: waits for `shown`, types `keys`
// and waits for the program to end.
TerminalRun runInCLocale(const std::string& shown, const std::string& keys) {
  winsize size{};
  size.ws_row = 27;
  size.ws_col = 82;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child == 0) {
    setenv("LC_ALL", "C", 1);
    setenv("TERM", "xterm-256color", 1);
    execl(VELZOR_BINARY, "velzor", "--link=zero", static_cast<char*>(nullptr));
    _exit(127);
  }
  TerminalRun run;
  if (child < 0) return run;
  if (readUntil(terminal, run.output, shown)) {
    [[maybe_unused]] const ssize_t written = write(terminal, keys.data(), keys.size());
    readUntil(terminal, run.output, "\x01never\x01");
  }
  close(terminal);
  run.status = exitStatus(child);
  return run;
}

TEST(Utf8Locale, TheConsoleShowsAndTakesCyrillicWhenTheEnvironmentNamesNoUtf8Locale) {
  const TerminalRun run = runInCLocale("ПМ>", "КНЦ\r");
  EXPECT_TRUE(contains(run.output, "ПМ>")) << run.output;
  EXPECT_TRUE(contains(run.output, "Пультовая")) << run.output;
  EXPECT_EQ(run.status, 0) << "КНЦ typed in Cyrillic ends the console";
}

}  // namespace
}  // namespace velzor
