#pragma once
// What the memory image files and the settings keep for the whole run.
#include <cstdint>
#include <string>

namespace velzor {

// The last image loaded, while the TransferBuffer still holds it from its first record on.
struct ImageCache {
  std::string name = "noname";  // as typed, before any extension was added; compared in full
  uint32_t start = 1;
  uint32_t length = 1;
  bool valid = false;
};

struct ImageFileState {
  ImageCache cache;
  uint32_t operationTimer = 0;  // BIOS ticks at the start of the last load or save
};

// Put in front of file names as they stand (УСТ УСТП, УСТ УОС); at most 12 characters.
struct PathSettings {
  std::string testPathPrefix = "e:";
  std::string osPathPrefix = "e:";
};

}  // namespace velzor
