#pragma once
// DOS files on Linux: drive letters mapped to directories, "\" read as "/", names in code page
// 866 turned into the host's UTF-8, and each part of a name that does not exist as typed
// looked up without regard to case, as DOS names are case-blind.
#include <array>
#include <string>

#include "platform/files.h"

namespace velzor {

class DosFiles : public Files {
 public:
  // Every drive starts as the current directory.
  DosFiles();
  // Drive letter A-Z (either case); returns false for any other character.
  bool mapDrive(char letter, std::string directory);
  std::unique_ptr<FileHandle> open(std::string_view dosName, FileMode mode, std::string& error) override;
  // Writes an unnamed file in the directory of the file the name leads to (through symbolic
  // links); commit() names it and renames it over that file.
  std::unique_ptr<FileHandle> replace(std::string_view dosName, std::string& error) override;
  std::string foundName(std::string_view dosName) const override { return hostPath(dosName); }

  // The host path a DOS name resolves to (for the existing parts, their real spelling).
  std::string hostPath(std::string_view dosName) const;

 private:
  std::array<std::string, 26> drives_;
};

}  // namespace velzor
