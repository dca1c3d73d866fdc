// A long run through the program: five hours of machine time with the machine running, a
// frame redrawn or a directive typed every minute; the program's resident memory stays flat
// and the run clock reads the ten hours exactly (readings past 99 hours: core_main_loop_test).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"

namespace velzor {
namespace {

constexpr int kHours = 5;
// Growth allowed between the first fifth of the run and its end: far below what a leak of one
// allocation per frame or directive would give over 300 of them.
constexpr long kFlatKilobytes = 512;

// Five minutes of typing and waiting: frames, formats, the memory listing, the contents frame.
std::string fiveMinutes() {
  return "к 5{Enter}{wait 60}ДФ16{Enter}к 0{Enter}{wait 60}ДФ8{Enter}пам 100{Enter}{PgDn}{wait 60}"
         "к 38{Enter}{wait 60}к 7{Enter}{F1}{wait 60}";
}

long residentKilobytes(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(LongRun, FiveHoursOfMachineTimeKeepMemoryFlatAndTheClockRight) {
  char base[] = "/tmp/velzor-long-XXXXXX";
  ASSERT_NE(mkdtemp(base), nullptr);
  const std::string script = std::string(base) + "/long.vs";
  const std::string output = std::string(base) + "/out";
  {
    std::ofstream file(script);
    file << "{sim run}";
    for (int i = 0; i < kHours * 12; ++i) file << fiveMinutes();
    file << "{screen}";
  }
  const pid_t child = fork();
  if (child == 0) {
    freopen(output.c_str(), "w", stdout);
    execl(VELZOR_BINARY, VELZOR_BINARY, ("--script=" + script).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::vector<long> samples;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (const long rss = residentKilobytes(child); rss > 0) samples.push_back(rss);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string out = test::readWholeFile(output);
  std::remove(script.c_str());
  std::remove(output.c_str());
  rmdir(base);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const auto rows = test::screenRows(out);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(test::utf8Cells(rows[24], 69), "5:00:00.0");
  ASSERT_GE(samples.size(), 10u) << "the run was too short to watch";
  const long early = *std::max_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 5));
  const long late = *std::max_element(samples.end() - static_cast<long>(samples.size() / 5), samples.end());
  EXPECT_LE(late - early, kFlatKilobytes) << "resident kilobytes: " << early << " early, " << late << " at the end";
}

}  // namespace
}  // namespace velzor
