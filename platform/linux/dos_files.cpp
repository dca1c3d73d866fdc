#include "platform/linux/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp866.h"

namespace velzor {

namespace {

// The case-blind form of a host name: Latin and Cyrillic letters in upper case.
std::u32string foldedName(std::string_view utf8) {
  std::u32string folded;
  for (int i = 0; i < static_cast<int>(utf8.size());) {
    char32_t c = decodeUtf8(utf8.data(), static_cast<int>(utf8.size()), i);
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

class HostFile : public FileHandle {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { ::close(fd_); }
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
  long fail() {
    error_ = errno;
    return -1;
  }

  int fd_;
  int error_ = 0;
};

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
  const int fd = ::open(hostPath(dosName).c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<HostFile>(fd);
}

}  // namespace velzor
