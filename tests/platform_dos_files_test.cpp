// DOS files on the host: drive letters, backslashes, case-blind names in each part of the
// path, code page 866 names, binary I/O and the C library's error texts.
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    if (entry.is_symlink()) {
      entries[entry.path().filename().string()] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
      continue;
    }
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
  EXPECT_EQ(listing(root / "Tests"), before) << "the old file is whole and no other name stands until the commit";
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
    EXPECT_EQ(listing(root / "Tests"), before) << dosName << ": nothing new is named while it is written";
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

std::string saved(DosFiles& files, std::string_view dosName, std::string_view contents) {
  std::string error;
  auto file = files.replace(dosName, error);
  if (!file) return "refused: " + error;
  if (file->write(contents.data(), static_cast<long>(contents.size())) != static_cast<long>(contents.size()) ||
      !file->commit()) {
    return "failed: " + file->lastError();
  }
  return "";
}

// A save through a symbolic link replaces the file the link leads to, in that file's directory;
// the link stays a link, and one that leads nowhere gets its file.
TEST_F(DosFilesTest, SaveThroughASymbolicLinkWritesTheFileItLeadsTo) {
  struct Case {
    const char* dosName;
    const char* link;        // in Tests
    const char* linkTarget;  // as the link holds it
    const char* file;        // the file written, under root
  };
  const Case cases[] = {
      {"E:\\TESTS\\LINK.TST", "link.tst", "../real/target.tst", "real/target.tst"},
      {"E:\\TESTS\\CHAIN.TST", "chain.tst", "link.tst", "real/target.tst"},
      {"E:\\TESTS\\FAR.TST", "far.tst", "", "real/target.tst"},  // absolute: root/real/target.tst
      {"E:\\TESTS\\NOWHERE.TST", "nowhere.tst", "../real/new.tst", "real/new.tst"},
  };
  fs::create_directories(root / "real");
  put(root / "real" / "target.tst", "old");
  fs::create_symlink("../real/target.tst", root / "Tests" / "link.tst");
  for (const auto& c : cases) {
    const fs::path link = root / "Tests" / c.link;
    const fs::path held = *c.linkTarget != 0 ? fs::path(c.linkTarget) : root / "real" / "target.tst";
    if (!fs::is_symlink(link)) fs::create_symlink(held, link);
    const auto testsBefore = listing(root / "Tests");
    EXPECT_EQ(saved(files, c.dosName, c.dosName), "") << c.dosName;
    EXPECT_TRUE(fs::is_symlink(link)) << c.dosName << ": the link stays a link";
    EXPECT_EQ(fs::read_symlink(link), held) << c.dosName;
    std::ifstream in(root / c.file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.dosName) << c.dosName;
    EXPECT_EQ(listing(root / "Tests"), testsBefore) << c.dosName << ": nothing new beside the link";
  }
  EXPECT_EQ(listing(root / "real").size(), 2u) << "target.tst and new.tst, no temporary file";
}

// Replacing a file of several names would split them: it is written in place, as DOS did.
TEST_F(DosFilesTest, FileOfSeveralNamesIsWrittenInPlace) {
  fs::create_hard_link(root / "Tests" / "a.tst", root / "Tests" / "other.tst");
  struct stat before {};
  ASSERT_EQ(::stat((root / "Tests" / "a.tst").c_str(), &before), 0);
  EXPECT_EQ(saved(files, "E:\\TESTS\\A.TST", "new"), "");
  const auto after = listing(root / "Tests");
  EXPECT_EQ(after.at("a.tst"), "new");
  EXPECT_EQ(after.at("other.tst"), "new") << "both names still lead to the one file";
  struct stat now {};
  ASSERT_EQ(::stat((root / "Tests" / "a.tst").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, before.st_ino);
  EXPECT_EQ(now.st_nlink, 2u);
}

// Runs body in a child process and hands back what it returns ("" when all held), so that the
// child may give up privileges or have its system calls refused without touching the tests.
std::string inChild(const std::function<std::string()>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const std::string result = body();
    const ssize_t written = ::write(pipeEnds[1], result.data(), result.size());
    ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string result;
  char chunk[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) result.append(chunk, static_cast<size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the child ended abnormally)";
  return result;
}

struct Nobody {
  uid_t uid;
  gid_t gid;
};

// The unprivileged user the tests become where they run as the superuser.
bool findNobody(Nobody& nobody) {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr) return false;
  nobody = {entry->pw_uid, entry->pw_gid};
  return true;
}

bool becomeNobody(const Nobody& nobody) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(nobody.gid) == 0 && ::setuid(nobody.uid) == 0;
}

// As an unprivileged user (nobody, where the tests run as the superuser; else the user itself,
// without the files of another owner): a file it may not write is refused as truncating it would
// be, and nothing changes; one it may write but does not own is written in place, keeping its owner.
TEST_F(DosFilesTest, SaveOverAFileTheUserMayNotWriteIsRefused) {
  const bool superuser = ::geteuid() == 0;
  Nobody nobody{::getuid(), ::getgid()};
  if (superuser && !findNobody(nobody)) GTEST_SKIP() << "no unprivileged user to become";
  struct Case {
    const char* name;
    bool nobodysFile;
    fs::perms mode;
    const char* result;  // of the save
    const char* contents;
    bool sameFile;  // the old file's inode, written in place or untouched
  };
  using fs::perms;
  const Case cases[] = {
      {"ro.tst", true, perms::owner_read | perms::group_read | perms::others_read, "refused: Permission denied", "old", true},
      {"root.tst", false, perms::owner_read | perms::owner_write | perms::others_read, "refused: Permission denied", "old", true},
      {"shared.tst", false, perms::owner_read | perms::owner_write | perms::others_read | perms::others_write, "", "new", true},
      {"own.tst", true, perms::owner_read | perms::owner_write, "", "new", false},
  };
  const fs::path directory = root / "nobodys";
  fs::create_directories(directory);
  fs::permissions(root, perms::owner_all | perms::others_exec);
  ASSERT_EQ(::chown(directory.c_str(), nobody.uid, nobody.gid), 0);
  std::size_t made = 0;
  for (const auto& c : cases) {
    if (!superuser && !c.nobodysFile) continue;
    ++made;
    const fs::path file = directory / c.name;
    put(file, "old");
    if (c.nobodysFile) {
      ASSERT_EQ(::chown(file.c_str(), nobody.uid, nobody.gid), 0);
    }
    fs::permissions(file, c.mode);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::string dosName = "E:\\nobodys\\" + std::string(c.name);  // as it is: nobody may not list root
    const auto save = [&]() -> std::string {
      return !superuser || becomeNobody(nobody) ? saved(files, dosName, "new") : "cannot become nobody";
    };
    EXPECT_EQ(inChild(save), c.result) << c.name;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(listing(directory).at(c.name), c.contents) << c.name;
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile) << c.name;
    EXPECT_EQ(after.st_uid, before.st_uid) << c.name << ": the owner is kept";
    EXPECT_EQ(after.st_mode, before.st_mode) << c.name << ": the mode is kept";
  }
  EXPECT_EQ(listing(directory).size(), made) << "no temporary file is left";
}

// The superuser may set any owner: the replacement keeps the old file's owner, group and mode.
TEST_F(DosFilesTest, ReplacementKeepsTheOwnerGroupAndMode) {
  Nobody nobody{};
  if (::geteuid() != 0 || !findNobody(nobody)) GTEST_SKIP() << "only the superuser may give a file to another owner";
  const fs::path file = root / "Tests" / "a.tst";
  ASSERT_EQ(::chown(file.c_str(), nobody.uid, nobody.gid), 0);
  ASSERT_EQ(::chmod(file.c_str(), 02640), 0);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  EXPECT_EQ(saved(files, "E:\\TESTS\\A.TST", "new"), "");
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
  EXPECT_EQ(after.st_uid, nobody.uid);
  EXPECT_EQ(after.st_gid, nobody.gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
}

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kAuditArch = 0;
#endif

// From here on this process's file system has no unnamed files: openat with O_TMPFILE is
// refused as a file system without them refuses it.
bool refuseUnnamedFiles() {
  const sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), const_cast<sock_filter*>(filter)};
  return kAuditArch != 0 && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// From here on this process sees no /proc, through which an unnamed file gets its name.
bool hideProc() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::umount2("/proc", MNT_DETACH) == 0;
}

// Where no unnamed file can be had, the new file is written under a hidden name beside the
// target and renamed over it: a save still replaces the old file only whole.
TEST_F(DosFilesTest, WithoutUnnamedFilesTheReplacementHasAHiddenName) {
  struct Case {
    const char* what;
    bool (*prepare)();
  };
  const Case cases[] = {{"no O_TMPFILE", refuseUnnamedFiles}, {"no /proc", hideProc}};
  for (const auto& c : cases) {
    const std::string result = inChild([&]() -> std::string {
      if (!c.prepare()) return "skip";
      const auto before = listing(root / "Tests");
      std::string error;
      auto file = files.replace("E:\\TESTS\\A.TST", error);
      if (!file) return "refused: " + error;
      if (file->write("new", 3) != 3) return "not written";
      const auto during = listing(root / "Tests");
      if (during.size() != before.size() + 1) return "no hidden name while written";
      for (const auto& [name, contents] : during) {
        if (!before.contains(name) && !name.starts_with(".a.tst.")) return "written as " + name;
      }
      if (!file->commit()) return "failed: " + file->lastError();
      file.reset();
      auto after = listing(root / "Tests");
      if (after.at("a.tst") != "new") return "a.tst holds " + after.at("a.tst");
      after["a.tst"] = before.at("a.tst");
      if (after != before) return "a temporary file is left";
      file = files.replace("E:\\TESTS\\NEW.TST", error);
      if (!file || file->write("half", 4) != 4) return "no second replacement: " + error;
      file.reset();
      after = listing(root / "Tests");
      after["a.tst"] = before.at("a.tst");
      return after == before ? "" : "a dropped replacement left its hidden file";
    });
    if (result == "skip") {
      std::cout << c.what << ": cannot be arranged here\n";
      continue;
    }
    EXPECT_EQ(result, "") << c.what;
  }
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
