#include "platform/linux/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/cp866.h"
#include "platform/cp866_text.h"

namespace velzor {

namespace {

constexpr auto kNoRegularFile = cp866Text("не файл, а канал или устройство");

// The case-blind form of a host name: Latin and Cyrillic letters in upper case.
std::u32string foldedName(std::string_view utf8) {
  std::u32string folded;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = decodeUtf8(utf8, i);
    if (c >= U'a' && c <= U'z') c -= 0x20;
    if (c >= U'а' && c <= U'я') c -= 0x20;
    if (c == U'ё') c = U'Ё';
    folded += c;
  }
  return folded;
}

bool exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The entry of directory whose name matches name but for case, or name itself.
std::string matchingEntry(const std::string& directory, const std::string& name) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return name;
  const std::u32string wanted = foldedName(name);
  std::string found = name;
  while (const dirent* entry = readdir(listing)) {
    if (foldedName(entry->d_name) == wanted) {
      found = entry->d_name;
      break;
    }
  }
  closedir(listing);
  return found;
}

// Drive letters A-Z in either case as 0-25; -1 for any other character.
int driveIndex(char letter) {
  const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 0x20) : letter;
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

class HostFile : public FileHandle {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { closeFile(); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  long read(void* destination, long count) override {
    return transfer(count, [&](long done) { return ::read(fd_, static_cast<char*>(destination) + done, count - done); });
  }
  long write(const void* source, long count) override {
    return transfer(count, [&](long done) { return ::write(fd_, static_cast<const char*>(source) + done, count - done); });
  }
  long length() override {
    struct stat status {};
    if (fstat(fd_, &status) < 0) return fail();
    return static_cast<long>(status.st_size);
  }
  std::string lastError() const override { return std::strerror(error_); }

 protected:
  int descriptor() const { return fd_; }
  // 0, or -1 with the error kept.
  int closeFile() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result < 0 ? static_cast<int>(fail()) : 0;
  }
  long fail() {
    error_ = errno;
    return -1;
  }

 private:
  // Moves up to count bytes in as many calls as the kernel needs; stops early only at the end
  // of the file.
  template <typename Step>
  long transfer(long count, Step step) {
    long done = 0;
    while (done < count) {
      const ssize_t moved = step(done);
      if (moved < 0 && errno == EINTR) continue;
      if (moved < 0) return fail();
      if (moved == 0) break;
      done += moved;
    }
    return done;
  }

  int fd_;
  int error_ = 0;
};

constexpr int kMostLinks = 40;          // the kernel's own bound on a chain of symbolic links
constexpr int kMostNameAttempts = 100;  // hidden names taken already, by earlier runs of this process id

std::string procLink(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Where a replacement of path stands while it is written or named: ".NAME." beside it.
std::string hiddenPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".";
}

// The name a chain of symbolic links ends in: path itself when it is no link.
std::string linkTarget(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) break;
    target.resize(static_cast<size_t>(length));
    path = target.front() == '/' ? target : directoryOf(path) + "/" + target;
  }
  return path;
}

bool isLink(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The file that will take path's place, made in its directory: unnamed (temporary stays empty)
// so that an end at any moment leaves the directory as it was, or, where the file system has
// no unnamed files or /proc cannot name them later, under a hidden temporary name. -1 with errno.
int newFileBeside(const std::string& path, std::string& temporary) {
  const int fd = ::open(directoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0 && ::access(procLink(fd).c_str(), F_OK) == 0) return fd;
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != EOPNOTSUPP && errno != EISDIR) {  // EISDIR: a kernel without O_TMPFILE
    return -1;
  }
  temporary = hiddenPrefix(path) + "XXXXXX";
  const int named = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (named < 0) temporary.clear();
  return named;
}

// Written beside its target, unnamed or under a temporary name, and given the target's name
// only once flushed to the disk.
class Replacement : public HostFile {
 public:
  Replacement(int fd, std::string target, std::string temporary)
      : HostFile(fd), target_(std::move(target)), temporary_(std::move(temporary)) {}
  ~Replacement() override {
    if (committed_) return;
    closeFile();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // The owner, the group where the user may set it, and the mode of the file it replaces (-1:
  // as made); false when the owner cannot be kept.
  bool keep(uid_t owner, gid_t group, mode_t mode) {
    if (::fchown(descriptor(), owner, group) < 0 && ::fchown(descriptor(), owner, static_cast<gid_t>(-1)) < 0) {
      return false;
    }
    ::fchmod(descriptor(), mode);  // after the owner: a change of owner clears the set-id bits
    return true;
  }

  bool commit() override {
    if (::fsync(descriptor()) < 0 || !name() || closeFile() < 0 ||
        ::rename(temporary_.c_str(), target_.c_str()) < 0) {
      fail();
      return false;
    }
    committed_ = true;
    syncDirectory(target_);
    return true;
  }

 private:
  // An unnamed file gets a hidden name of its own, for the rename over the target: a name no
  // file holds yet, as a link cannot take the place of one.
  bool name() {
    const std::string prefix = hiddenPrefix(target_) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; temporary_.empty(); ++attempt) {
      const std::string candidate = prefix + std::to_string(attempt);
      if (::linkat(AT_FDCWD, procLink(descriptor()).c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = candidate;
      } else if (errno != EEXIST || attempt == kMostNameAttempts) {
        return false;
      }
    }
    return true;
  }
  // The rename itself reaches the disk with the directory (best effort).
  static void syncDirectory(const std::string& path) {
    const int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  std::string target_;
  std::string temporary_;
  bool committed_ = false;
};

// errno's text as the error; fd, when given, is closed after it is taken.
std::unique_ptr<FileHandle> refused(std::string& error, int fd = -1) {
  error = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return nullptr;
}

// The file written where it stands, from its start, as DOS writes a file it creates over an old one.
std::unique_ptr<FileHandle> writtenInPlace(int fd, std::string& error) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(fd, 0) < 0) return refused(error, fd);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<HostFile>(fd);
}

// What creating a file gives: read and write for all, less the umask.
mode_t creationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::unique_ptr<Replacement> newReplacement(const std::string& target, std::string& error) {
  std::string temporary;
  const int fd = newFileBeside(target, temporary);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<Replacement>(fd, target, std::move(temporary));
}

// The old file, open as old, is replaced where the replacement can be all it was: its only name,
// its owner (and group where the user may set it) and its mode. A file of several names or of
// another owner is written in place, as is a device or a pipe.
std::unique_ptr<FileHandle> replacementOf(int old, const std::string& path, std::string& error) {
  struct stat was {};
  struct stat named {};
  const std::string target = linkTarget(path);
  if (::fstat(old, &was) < 0 || !S_ISREG(was.st_mode) || was.st_nlink > 1 || ::stat(target.c_str(), &named) < 0 ||
      named.st_dev != was.st_dev || named.st_ino != was.st_ino) {
    return writtenInPlace(old, error);
  }
  std::unique_ptr<Replacement> replacement = newReplacement(target, error);
  if (!replacement) {
    ::close(old);
    return nullptr;
  }
  // Dropped when the owner cannot be kept, the new file leaves nothing behind.
  if (!replacement->keep(was.st_uid, was.st_gid, was.st_mode & 07777)) return writtenInPlace(old, error);
  ::close(old);
  return replacement;
}

}  // namespace

DosFiles::DosFiles() { drives_.fill("."); }

bool DosFiles::mapDrive(char letter, std::string directory) {
  const int drive = driveIndex(letter);
  if (drive < 0) return false;
  drives_[drive] = directory.empty() ? "." : std::move(directory);
  return true;
}

std::string DosFiles::hostPath(std::string_view dosName) const {
  // A name without a drive letter is in the current directory, like every unmapped drive.
  std::string path = ".";
  const bool hasDrive = dosName.size() >= 2 && dosName[1] == ':';
  if (hasDrive) {
    if (const int drive = driveIndex(dosName[0]); drive >= 0) path = drives_[drive];
    dosName.remove_prefix(2);
  }
  std::string component;
  const auto addComponent = [&] {
    if (!component.empty() && component != ".") {
      const std::string typed = path + "/" + component;
      path = exists(typed) || component == ".." ? typed : path + "/" + matchingEntry(path, component);
    }
    component.clear();
  };
  for (char c : dosName) {
    if (c == '\\' || c == '/') {
      addComponent();
    } else {
      component += cellGlyphUtf8(static_cast<uint8_t>(c));
    }
  }
  addComponent();
  return path;
}

std::unique_ptr<FileHandle> DosFiles::open(std::string_view dosName, FileMode mode, std::string& error) {
  const int flags = mode == FileMode::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  // Not blocking while it opens: a pipe with no writer (or, to write, no reader) would hold the
  // console for good; a pipe or device is not read at all.
  const int fd = ::open(hostPath(dosName).c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  struct stat file {};
  if (mode == FileMode::Read && ::fstat(fd, &file) == 0 && !S_ISREG(file.st_mode) && !S_ISDIR(file.st_mode)) {
    ::close(fd);
    error = kNoRegularFile.view();
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::make_unique<HostFile>(fd);
}

std::unique_ptr<FileHandle> DosFiles::replace(std::string_view dosName, std::string& error) {
  const std::string path = hostPath(dosName);
  // Opening the old file to write is what truncating it would be: refused where it would be.
  const int old = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (old >= 0) return replacementOf(old, path, error);
  if (errno != ENOENT) return refused(error);
  // A link that leads nowhere: the file it names is created through it, as opening it would.
  if (isLink(path)) {
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    return created < 0 ? refused(error) : writtenInPlace(created, error);
  }
  std::unique_ptr<Replacement> replacement = newReplacement(path, error);
  if (replacement) replacement->keep(static_cast<uid_t>(-1), static_cast<gid_t>(-1), creationMode());
  return replacement;
}

}  // namespace velzor
