#pragma once
// DOS file services: drive letters mapped by --drive, "\" read as "/", binary I/O, case-blind
// lookup of names that do not exist as typed. Errors are the run-time library's texts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velzor {

enum class FileMode { Read, CreateTruncate };

class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Both return the bytes moved, or -1 on an error (then lastError() says why).
  virtual long read(void* destination, long count) = 0;
  virtual long write(const void* source, long count) = 0;
  virtual long length() = 0;
  virtual std::string lastError() const = 0;
  // A file from Files::replace takes the place of the old one only here, once every byte is
  // written and flushed; false (lastError() says why) leaves the old file as it was. Other
  // files have nothing to put in place.
  virtual bool commit() { return true; }
};

class Files {
 public:
  virtual ~Files() = default;
  // Opens a DOS name (code page 866). On failure returns null and sets error to the library's
  // text, e.g. "No such file or directory".
  virtual std::unique_ptr<FileHandle> open(std::string_view dosName, FileMode mode, std::string& error) = 0;
  // A new version of dosName, for writing: the old file (if any) stays whole until commit(),
  // and a handle dropped without a successful commit leaves no trace. Refused (error set, as
  // opening it to write would be) where the old file may not be written. A file that cannot be
  // replaced whole (several names, another owner, a device) is written in place from its start.
  virtual std::unique_ptr<FileHandle> replace(std::string_view dosName, std::string& error) = 0;
  // The name as the lookup finds the file: two names that give the same lead to one file.
  // Where names are found only as they are written, the name itself.
  virtual std::string foundName(std::string_view dosName) const { return std::string(dosName); }
};

}  // namespace velzor
