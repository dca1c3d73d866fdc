// DOS files on the host: drive letters, backslashes, case-blind names in each part of the
// path, code page 866 names, binary I/O and the C library's error texts.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/linux/dos_files.h"
#include "tests/support/screen_text.h"
#include "tests/support/temporary_directory.h"

namespace velzor {
namespace {

namespace fs = std::filesystem;
using test::operator""_cp;

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.empty());
    fs::create_directories(root / "Tests" / "sub");
    fs::create_directories(root / "тесты");
    put(root / "Tests" / "a.tst", std::string("binary\0\xFF data", 13));
    put(root / "Tests" / "sub" / "B.Tst", "b");
    put(root / "тесты" / "образ", "cyr");
    put(root / "serwis", "os");
    ASSERT_TRUE(files.mapDrive('e', root.string()));
  }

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

  test::TemporaryDirectory scratch{"velzor-files"};
  const fs::path& root = scratch.path;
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

// What a directory holds, names and contents, to see that a replacement leaves no trace.
std::map<std::string, std::string> listing(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_directory()) {
      entries[entry.path().filename().string()] = "<directory>";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    entries[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return entries;
}

TEST_F(DosFilesTest, ReplacementTakesThePlaceOfTheOldFileOnlyWhenCommitted) {
  fs::permissions(root / "Tests" / "a.tst", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const auto before = listing(root / "Tests");
  std::string error;
  auto file = files.replace("E:\\TESTS\\A.TST", error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->write("new", 3), 3);
  EXPECT_EQ(listing(root / "Tests").at("a.tst"), before.at("a.tst")) << "the old file is whole until the commit";
  EXPECT_TRUE(file->commit()) << file->lastError();
  file.reset();
  auto after = listing(root / "Tests");
  EXPECT_EQ(after.at("a.tst"), "new");
  after["a.tst"] = before.at("a.tst");
  EXPECT_EQ(after, before) << "no temporary file is left, no other name appears";
  EXPECT_EQ(fs::status(root / "Tests" / "a.tst").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the replacement keeps the old file's permissions";
}

TEST_F(DosFilesTest, ReplacementDroppedUncommittedLeavesNoTrace) {
  for (const char* dosName : {"E:\\TESTS\\A.TST", "E:\\TESTS\\NEW.TST"}) {
    const auto before = listing(root / "Tests");
    std::string error;
    auto file = files.replace(dosName, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->write("half", 4), 4);
    file.reset();
    EXPECT_EQ(listing(root / "Tests"), before) << dosName;
  }
}

// A write the file system refuses half-way (here the file size limit, as a full disk would).
TEST_F(DosFilesTest, ReplacementThatCannotBeWrittenWholeLeavesTheOldFile) {
  const auto before = listing(root / "Tests");
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  auto file = files.replace("E:\\TESTS\\A.TST", error);
  ASSERT_TRUE(file) << error;
  const std::string bytes(10000, 'x');
  EXPECT_EQ(file->write(bytes.data(), static_cast<long>(bytes.size())), -1);
  EXPECT_EQ(file->lastError(), "File too large");
  file.reset();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(listing(root / "Tests"), before);
}

TEST_F(DosFilesTest, ReplacementIsRefusedWhereNoFileCanStand) {
  struct {
    const char* dosName;
    const char* error;
  } cases[] = {
      {"E:\\TESTS", "Is a directory"},
      {"E:\\NODIR\\A.TST", "No such file or directory"},
      {"E:\\TESTS\\A.TST\\X", "Not a directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(files.replace(c.dosName, error), nullptr) << c.dosName;
    EXPECT_EQ(error, c.error) << c.dosName;
  }
}

// A directory that cannot be written: read-only by its mount (the superuser ignores permissions).
TEST_F(DosFilesTest, ReplacementInAReadOnlyDirectoryLeavesTheOldFile) {
  const fs::path directory = root / "ro";
  fs::create_directories(directory);
  const bool mounted = geteuid() == 0 && mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (geteuid() == 0 && !mounted) GTEST_SKIP() << "the superuser without a mount cannot make a directory read-only";
  // Undone however the test ends, so that the temporary directory can be removed.
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> undo(&directory, [](const fs::path* d) {
    umount(d->c_str());
    fs::permissions(*d, fs::perms::owner_all);
  });
  put(directory / "x.tst", "old");
  if (mounted) {
    ASSERT_EQ(mount("tmpfs", directory.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  } else {
    fs::permissions(directory, fs::perms::owner_read | fs::perms::owner_exec);
  }
  std::string error;
  EXPECT_EQ(files.replace("E:\\RO\\X.TST", error), nullptr);
  EXPECT_EQ(error, mounted ? "Read-only file system" : "Permission denied");
  EXPECT_EQ(listing(directory), (std::map<std::string, std::string>{{"x.tst", "old"}}));
}

// A pipe or a device is no image: opening it neither waits for a writer (which held the
// console for good) nor reads from it; a pipe to write with no reader is refused at once.
TEST_F(DosFilesTest, PipesAndDevicesAreNotWaitedForNorRead) {
  ASSERT_EQ(mkfifo((root / "pipe.tst").c_str(), 0600), 0);
  std::string error;
  EXPECT_EQ(files.open("E:\\PIPE.TST", FileMode::Read, error), nullptr);
  EXPECT_EQ(error, "не файл, а канал или устройство"_cp);
  error.clear();
  EXPECT_EQ(files.open("/dev/zero", FileMode::Read, error), nullptr);
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_EQ(files.open("E:\\PIPE.TST", FileMode::CreateTruncate, error), nullptr);
  EXPECT_EQ(error, "No such device or address");
  EXPECT_NE(files.open("E:\\TESTS\\A.TST", FileMode::Read, error), nullptr) << "a file is read as before";
}

}  // namespace
}  // namespace velzor
