// DOS files on the host: drive letters, backslashes, case-blind names in each part of the
// path, code page 866 names, binary I/O and the C library's error texts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/dos_files.h"

namespace velzor {
namespace {

namespace fs = std::filesystem;

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velzor-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root / "Tests" / "sub");
    fs::create_directories(root / "тесты");
    put(root / "Tests" / "a.tst", std::string("binary\0\xFF data", 13));
    put(root / "Tests" / "sub" / "B.Tst", "b");
    put(root / "тесты" / "образ", "cyr");
    put(root / "serwis", "os");
    ASSERT_TRUE(files.mapDrive('e', root.string()));
  }
  void TearDown() override { fs::remove_all(root); }

  static void put(const fs::path& path, std::string_view contents) {
    std::ofstream(path, std::ios::binary).write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  std::string readAll(std::string_view dosName, std::string& error) {
    auto file = files.open(dosName, FileMode::Read, error);
    if (!file) return "<none>";
    std::string contents(static_cast<std::size_t>(file->length()), '\0');
    EXPECT_EQ(file->read(contents.data(), static_cast<long>(contents.size())), static_cast<long>(contents.size()));
    return contents;
  }

  fs::path root;
  DosFiles files;
};

struct NameCase {
  const char* dosName;
  std::string contents;
};

TEST_F(DosFilesTest, NamesAreFoundWhateverTheirCase) {
  const NameCase cases[] = {
      {"E:\\TESTS\\A.TST", std::string("binary\0\xFF data", 13)},
      {"e:\\tests\\a.tst", std::string("binary\0\xFF data", 13)},
      {"E:/Tests/A.tst", std::string("binary\0\xFF data", 13)},
      {"E:\\TESTS\\SUB\\B.TST", "b"},
      {"E:TESTS\\SUB\\..\\SUB\\.\\b.tst", "b"},
      {"E:\\\\TESTS\\\\SUB\\\\B.TST", "b"},
      {"E:SERWIS", "os"},
      {"E:\\\x92\x85\x91\x92\x9B\\\x8E\x81\x90\x80\x87", "cyr"},  // ТЕСТЫ\ОБРАЗ in code page 866
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(readAll(c.dosName, error), c.contents) << c.dosName << " as " << files.hostPath(c.dosName);
    EXPECT_EQ(error, "") << c.dosName;
  }
}

TEST_F(DosFilesTest, MissingNamesGiveTheLibrarysText) {
  struct {
    const char* dosName;
    FileMode mode;
    const char* error;
  } cases[] = {
      {"E:\\TESTS\\NONE.TST", FileMode::Read, "No such file or directory"},
      {"E:\\NODIR\\A.TST", FileMode::CreateTruncate, "No such file or directory"},
      {"E:\\TESTS", FileMode::CreateTruncate, "Is a directory"},
      {"E:\\TESTS\\A.TST\\X", FileMode::Read, "Not a directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(files.open(c.dosName, c.mode, error), nullptr) << c.dosName;
    EXPECT_EQ(error, c.error) << c.dosName;
  }
}

TEST_F(DosFilesTest, CreatingOverwritesTheExistingSpellingOrCreatesAsTyped) {
  std::string error;
  auto file = files.open("E:\\TESTS\\A.TST", FileMode::CreateTruncate, error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->write("new", 3), 3);
  file.reset();
  EXPECT_FALSE(fs::exists(root / "Tests" / "A.TST"));
  EXPECT_EQ(fs::file_size(root / "Tests" / "a.tst"), 3u);

  file = files.open("E:\\TESTS\\SNAP.DMP", FileMode::CreateTruncate, error);
  ASSERT_TRUE(file) << error;
  const char bytes[] = {0, 1, '\n', '\r', static_cast<char>(0xFF)};
  EXPECT_EQ(file->write(bytes, 5), 5);
  file.reset();
  EXPECT_EQ(readAll("e:\\tests\\snap.dmp", error), std::string(bytes, 5));
}

TEST_F(DosFilesTest, ReadingPastTheEndStopsThere) {
  std::string error;
  auto file = files.open("E:SERWIS", FileMode::Read, error);
  ASSERT_TRUE(file);
  char buffer[10] = {};
  EXPECT_EQ(file->read(buffer, 10), 2);
  EXPECT_EQ(file->read(buffer, 10), 0);
  EXPECT_EQ(file->length(), 2);
}

TEST_F(DosFilesTest, UnmappedDrivesAndBareNamesAreTheCurrentDirectory) {
  const fs::path before = fs::current_path();
  fs::current_path(root / "Tests");
  std::string error;
  EXPECT_EQ(readAll("C:\\SUB\\B.TST", error), "b");
  EXPECT_EQ(readAll("sub\\b.tst", error), "b");
  EXPECT_EQ(readAll("\\SUB\\B.TST", error), "b");
  fs::current_path(before);
  EXPECT_FALSE(files.mapDrive('1', "/tmp"));
}

}  // namespace
}  // namespace velzor
