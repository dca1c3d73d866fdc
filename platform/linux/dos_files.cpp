#include "platform/linux/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  return slash == std::string::npos ? "." : path.substr(0, slash);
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

// Written beside its target under a temporary name, renamed over it once flushed to the disk.
class Replacement : public HostFile {
 public:
  Replacement(int fd, std::string temporary, std::string target)
      : HostFile(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~Replacement() override {
    if (committed_) return;
    closeFile();
    ::unlink(temporary_.c_str());
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool commit() override {
    if (::fsync(descriptor()) < 0 || closeFile() < 0 ||
        ::rename(temporary_.c_str(), target_.c_str()) < 0) {
      fail();
      return false;
    }
    committed_ = true;
    syncDirectory(target_);
    return true;
  }

 private:
  // The rename itself reaches the disk with the directory (best effort).
  static void syncDirectory(const std::string& path) {
    const int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  std::string temporary_;
  std::string target_;
  bool committed_ = false;
};

// The mode a file created in place of path gets: the old file's, else what creation would give.
mode_t replacementMode(const struct stat* old) {
  if (old != nullptr) return old->st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
  const std::string target = hostPath(dosName);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    error = std::strerror(EISDIR);
    return nullptr;
  }
  // A device or a pipe has no old contents to keep: it is written as it stands.
  if (exists && !S_ISREG(old.st_mode)) return open(dosName, FileMode::CreateTruncate, error);
  const size_t slash = target.rfind('/');
  std::string temporary = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  ::fchmod(fd, replacementMode(exists ? &old : nullptr));
  return std::make_unique<Replacement>(fd, std::move(temporary), target);
}

}  // namespace velzor
