// Memory images in real files, as an operator makes and loads them on the simulator: the
// program run with a script in a directory of its own, the files and screens read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/run_velzor.h"
#include "tests/support/screen_text.h"
#include "tests/support/temporary_directory.h"

namespace velzor::test {
namespace {

namespace fs = std::filesystem;

class AcceptanceFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.empty()); }

  TemporaryDirectory scratch{"velzor-acceptance"};
  const fs::path& dir = scratch.path;
};

TEST_F(AcceptanceFiles, SavedRangeLoadsBackFromItsFile) {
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
  EXPECT_EQ(saved.substr(0, 9), std::string("\0\0\0\0\x40\0\0\0\x01", 9));
  EXPECT_EQ(saved.substr(10), "\x01\x23\x45\x67\x89\xAB\xCD\xEF");
  const auto loaded = screenRows(run.out, 2);
  EXPECT_EQ(loaded.at(24), " 1    Нач.адpес:100; Длина в словах В-Т:1  0 сек");
  EXPECT_EQ(utf8Cells(loaded.at(23), 67), "  x.tst") << "the saved name's right-aligned \"x.tst\" is gone";
  EXPECT_EQ(readWholeFile((dir / "y.tst").string()), saved) << "the word came back from the file";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file is left";
}

// As the superuser the directory is made read-only by its mount; otherwise by its permissions.
TEST_F(AcceptanceFiles, SaveIntoADirectoryThatCannotBeWrittenLeavesTheEarlierFile) {
  const fs::path ro = dir / "ro";
  fs::create_directories(ro);
  const bool mounted = geteuid() == 0 && mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (geteuid() == 0 && !mounted) GTEST_SKIP() << "the superuser without a mount cannot make a directory read-only";
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> undo(&ro, [](const fs::path* d) {
    umount(d->c_str());
    fs::permissions(*d, fs::perms::owner_all);
  });
  std::ofstream(ro / "x.tst", std::ios::binary) << "earlier";
  if (mounted) {
    ASSERT_EQ(mount("tmpfs", ro.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  } else {
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const ProgramRun run = runVelzor("СОЗ 0 7777 ro/x{Enter}{screen}", {"--link=sim"}, dir.string());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = screenRows(run.out);
  EXPECT_EQ(utf8Cells(rows.at(23), 20),
            std::string("ro/x.tst : ") + (mounted ? "Read-only file system" : "Permission denied"));
  EXPECT_EQ(readWholeFile((ro / "x.tst").string()), "earlier");
}

// What a directory holds, names and contents.
std::map<std::string, std::string> listing(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(directory)) entries[entry.path().filename().string()] = readWholeFile(entry.path().string());
  return entries;
}

// The program started in dir on a script, standard output and error to /dev/null, with a limit on
// the size of a file it writes (0: none).
pid_t startProgram(const fs::path& dir, const std::string& script, rlim_t fileSizeLimit) {
  const std::string scriptOption = "--script=" + script;
  const pid_t child = ::fork();
  if (child != 0) return child;
  const rlimit limit{fileSizeLimit, fileSizeLimit};
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (::chdir(dir.c_str()) != 0 || (fileSizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) || quiet < 0 ||
      ::dup2(quiet, 1) < 0 || ::dup2(quiet, 2) < 0) {
    ::_exit(127);
  }
  ::execl(VELZOR_BINARY, VELZOR_BINARY, scriptOption.c_str(), "--link=sim", static_cast<char*>(nullptr));
  ::_exit(127);
}

// The size of the file in dir, other than the old file, that the process has open: the save's
// new file, named or not; -1 while it has none.
long long newFileSize(pid_t process, const fs::path& dir, const fs::path& old) {
  std::error_code missing;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", missing)) {
    const std::string target = fs::read_symlink(fd.path(), missing).string();
    struct stat status {};
    if (target.starts_with(dir.string() + "/") && target != old.string() && ::stat(fd.path().c_str(), &status) == 0) {
      return status.st_size;
    }
  }
  return -1;
}

// A save ended at any moment, by SIGKILL while it writes or by SIGXFSZ at the file size limit,
// leaves the directory as it was: the old file whole and no other name.
TEST_F(AcceptanceFiles, SaveEndedAtAnyPointLeavesTheDirectoryAsItWas) {
  struct Case {
    const char* what;
    long long killAtBytes;  // SIGKILL once the new file holds this many bytes; -1 none
    rlim_t fileSizeLimit;
  };
  const Case cases[] = {
      {"SIGKILL as the new file is made", 0, 0},
      {"SIGKILL after the first chunk", 9 + 7279 * 9, 0},
      {"SIGKILL after 1 MB", 1 << 20, 0},
      {"SIGXFSZ at 1 MB", -1, 1 << 20},
  };
  const TemporaryDirectory scripts("velzor-kill");
  const std::string script = (scripts.path / "script").string();
  std::ofstream(script) << "УСТ ДСТП 7281{Enter}СОЗ 0 37777777 big{Enter}";
  std::ofstream(dir / "big.tst", std::ios::binary) << "earlier";
  const auto before = listing(dir);
  for (const auto& c : cases) {
    const pid_t program = startProgram(dir, script, c.fileSizeLimit);
    ASSERT_GT(program, 0);
    int status = 0;
    while (c.killAtBytes >= 0) {
      if (::waitpid(program, &status, WNOHANG) == program) {
        ADD_FAILURE() << c.what << ": the program ended before its file held " << c.killAtBytes << " bytes";
        break;
      }
      if (newFileSize(program, dir, dir / "big.tst") >= c.killAtBytes) {
        ::kill(program, SIGKILL);
        break;
      }
      ::usleep(1000);
    }
    ::waitpid(program, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << c.what;
    EXPECT_EQ(listing(dir), before) << c.what;
  }
}

// As an unprivileged user (the superuser becomes nobody for the run): a save over a file it
// may not write is refused with the library's text, and the file stays byte for byte.
TEST_F(AcceptanceFiles, SaveOverAReadOnlyFileIsRefusedAndLeavesIt) {
  const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  if (::geteuid() == 0 && nobody == nullptr) GTEST_SKIP() << "no unprivileged user to become";
  std::string asUser;
  if (nobody != nullptr) {
    asUser = "setpriv --reuid=nobody --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups ";
    ASSERT_EQ(::chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  for (const char* name : {"golden.tst", "snap.dmp"}) {
    std::ofstream(dir / name, std::ios::binary) << std::string("\0old\xFF", 5);
    if (nobody != nullptr) {
      ASSERT_EQ(::chown((dir / name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const auto before = listing(dir);
  const TemporaryDirectory run("velzor-readonly");
  std::ofstream(run.path / "script") << "К 0{Enter}СОЗ 0 3 golden{Enter}{screen}УПР snap{Enter}{screen}";
  const ProgramRun result = runInShell("cd '" + dir.string() + "' && " + asUser + VELZOR_BINARY + " --link=sim --script=- <'" +
                                           (run.path / "script").string() + "' >'" + (run.path / "out").string() + "' 2>'" +
                                           (run.path / "err").string() + "'",
                                       run.path);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(utf8Cells(screenRows(result.out, 0).at(23), 20), "golden.tst : Permission denied");
  EXPECT_EQ(utf8Cells(screenRows(result.out, 1).at(23), 20), "snap.dmp : Permission denied");
  EXPECT_EQ(listing(dir), before);
}

}  // namespace
}  // namespace velzor::test
