// Memory images in real files, as an operator makes and loads them on the simulator: the
// program run with a script in a directory of its own, the files and screens read back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_velzor.h"

namespace velzor::test {
namespace {

namespace fs = std::filesystem;

class AcceptanceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/velzor-acceptance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  // Runs after the test body's locals are destroyed, so a mount or permission change undone by a
  // local is already gone here.
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(AcceptanceFiles, SavedRangeLoadsBackFromItsFile) {
  // The first save is refused because its end, 77, lies below its start, 100. The word is then
  // saved, zeroed in memory, loaded and saved again as y, so y can match x only if the load
  // restored it.
  const ProgramRun run = runVelzor(
      "{sim mem 0o100 0x0123456789ABCDEF}"
      "СОЗ 100 77 x{Enter}{screen}"
      "СОЗ 100 100 x{Enter}{screen}"
      "{sim mem 0o100 0}"
      "ЗАГ x{Enter}{screen}"
      "СОЗ 100 100 y{Enter}",
      {"--link=sim"}, dir.string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(screenRows(run.out, 0).at(24), "Паpаметp 2 < паpаметp 1");
  EXPECT_EQ(screenRows(run.out, 1).at(24), " 1 Файл сформирован  0 сек");
  const std::string saved = readWholeFile((dir / "x.tst").string());
  ASSERT_EQ(saved.size(), 18u) << "header and one record";
  // The explicit length 9 is needed: without it the string would end at its first zero byte.
  EXPECT_EQ(saved.substr(0, 9), std::string("\0\0\0\0\x40\0\0\0\x01", 9));
  // The word is stored high byte first, in the order its hexadecimal digits are written.
  EXPECT_EQ(saved.substr(10), "\x01\x23\x45\x67\x89\xAB\xCD\xEF");
  const auto loaded = screenRows(run.out, 2);
  EXPECT_EQ(loaded.at(24), " 1    Нач.адpес:100; Длина в словах В-Т:1  0 сек");
  EXPECT_EQ(fromColumn(loaded.at(23), 67), "  x.tst") << "the saved name's right-aligned \"x.tst\" is gone";
  EXPECT_EQ(readWholeFile((dir / "y.tst").string()), saved) << "the word came back from the file";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file is left";
}

// As the superuser the directory is made read-only by its mount; otherwise by its permissions.
TEST_F(AcceptanceFiles, SaveIntoADirectoryThatCannotBeWrittenLeavesTheEarlierFile) {
  const fs::path ro = dir / "ro";
  fs::create_directories(ro);
  const bool mounted = geteuid() == 0 && mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (geteuid() == 0 && !mounted) GTEST_SKIP() << "the superuser without a mount cannot make a directory read-only";
  // Serves as a scope guard: the deleter frees nothing but unmounts and restores the permissions,
  // also when an ASSERT returns early. Without it TearDown could not empty the directory. Where
  // nothing was mounted, umount merely fails.
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> undo(&ro, [](const fs::path* d) {
    umount(d->c_str());
    fs::permissions(*d, fs::perms::owner_all);
  });
  // The temporary stream closes at the end of this statement; a file still open for writing would
  // make the read-only remount fail.
  std::ofstream(ro / "x.tst", std::ios::binary) << "earlier";
  if (mounted) {
    ASSERT_EQ(mount("tmpfs", ro.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  } else {
    // Execute permission keeps x.tst reachable by name. The file itself stays writable, so the
    // refusal comes from creating an entry in the directory, not from opening x.tst.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const ProgramRun run = runVelzor("СОЗ 0 7777 ro/x{Enter}{screen}", {"--link=sim"}, dir.string());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  EXPECT_EQ(fromColumn(rows.at(23), 20),
            std::string("ro/x.tst : ") + (mounted ? "Read-only file system" : "Permission denied"));
  EXPECT_EQ(readWholeFile((ro / "x.tst").string()), "earlier");
}

}  // namespace
}  // namespace velzor::test
