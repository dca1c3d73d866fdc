// The file of the session log and the recording never holds the console up: a slow reader gets
// everything in order, a reader that takes nothing costs at most 1 MB of memory and then the
// file is given up, a reader that goes away is a failed write and no SIGPIPE.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/linux/line_file.h"
#include "tests/support/temporary_directory.h"

namespace velzor {
namespace {

class LineFileOnFifo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string error;
    file = LineFile::open(fifo, LineFile::Mode::Append, error);
    ASSERT_TRUE(file) << error;
  }
  void TearDown() override {
    if (reader >= 0) ::close(reader);
  }

  // What the pipe holds now.
  std::string drain() {
    std::string taken;
    char buffer[65536];
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) taken.append(buffer, static_cast<std::size_t>(n));
    return taken;
  }

  test::TemporaryDirectory directory{"velzor-line-file"};
  std::string fifo = (directory.path / "fifo").string();
  int reader = -1;
  std::unique_ptr<LineFile> file;
};

std::string numberedLines(int count) {
  std::string text;
  for (int n = 0; n < count; ++n) text += "line " + std::to_string(n) + " of the session, as the log writes it\n";
  return text;
}

TEST_F(LineFileOnFifo, ASlowReaderGetsEverythingInOrder) {
  const std::string lines = numberedLines(5000);  // about four times what the pipe holds
  ASSERT_GT(lines.size(), 200000u);
  for (std::size_t at = 0; at < lines.size(); at += 1000) file->write(std::string_view(lines).substr(at, 1000));
  std::string taken;
  while (taken.size() < lines.size()) {
    const std::string now = drain();
    ASSERT_FALSE(now.empty()) << "nothing more came after " << taken.size() << " bytes";
    taken += now;
    file->write("");  // what waits goes on at the next line
  }
  file->finish();
  EXPECT_EQ(file->error(), "");
  EXPECT_EQ(taken, lines);
}

TEST_F(LineFileOnFifo, AReaderThatTakesNothingCostsAtMostOneMegabyte) {
  const std::string lines = numberedLines(40000);
  ASSERT_GT(lines.size(), kLineFileBacklogBytes + 65536);
  for (std::size_t at = 0; at < lines.size(); at += 100) file->write(std::string_view(lines).substr(at, 100));
  EXPECT_EQ(file->error(), "its reader took nothing more, and 1 MB waited; what came after was dropped");
  const std::string taken = drain();
  EXPECT_TRUE(lines.starts_with(taken)) << "what went through is the beginning, in order";
  file->write("more\n");
  EXPECT_EQ(drain(), "") << "a file given up takes nothing more";
}

TEST_F(LineFileOnFifo, AReaderThatGoesAwayIsAFailedWrite) {
  file->write("first\n");
  EXPECT_EQ(drain(), "first\n");
  ::close(reader);
  reader = -1;
  file->write("second\n");  // SIGPIPE would end the test program here
  EXPECT_EQ(file->error(), "Broken pipe");
}

TEST_F(LineFileOnFifo, WhatTheReaderHasNotTakenAtTheEndIsReported) {
  file->write(numberedLines(3000));
  file->finish();
  EXPECT_TRUE(file->error().starts_with("its reader did not take the last ")) << file->error();
}

TEST(LineFile, KnowsItsFileByAnyName) {
  test::TemporaryDirectory directory("velzor-line-file");
  const std::string dir = directory.path.string();
  std::string error;
  const auto file = LineFile::open(dir + "/a.log", LineFile::Mode::Append, error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(symlink((dir + "/a.log").c_str(), (dir + "/link").c_str()), 0);
  std::ofstream(dir + "/b.log") << "";
  EXPECT_TRUE(file->isFile(dir + "/a.log"));
  EXPECT_TRUE(file->isFile(dir + "/./a.log"));
  EXPECT_TRUE(file->isFile(dir + "/link"));
  EXPECT_FALSE(file->isFile(dir + "/b.log"));
  EXPECT_FALSE(file->isFile(dir + "/none.log"));
}

}  // namespace
}  // namespace velzor
