#pragma once
// The catalogue's three tables as the interpreter and the frame display reach them: the
// FrameTable (62 frames), the SharedDescriptions (33 entries, command %) and the
// WordFormatTable (24 entries x 3 display formats, command @).
//
// The console reaches them only through a Catalogue of lookups (FrameDisplayState::catalogue),
// so a test can install its own small fixture tables in place of the real ones.
#include <cstdint>

namespace velzor {

struct FrameEntry {
  const uint8_t* staticDescription;   // titles and labels, drawn on a full rebuild
  const uint8_t* dynamicDescription;  // the fields, drawn at every display
  int8_t baseValue;                   // channel or list number, 0 otherwise
  uint8_t flags;                      // kAccess* in bits 0-1, kNotAvailable, kReadWhileRunning
};

inline constexpr uint8_t kAccessNone = 0;
inline constexpr uint8_t kAccessAind = 1;
inline constexpr uint8_t kAccessWri = 2;
inline constexpr uint8_t kAccessRefused = 3;
inline constexpr uint8_t kAccessModeMask = 3;
inline constexpr uint8_t kNotAvailable = 4;
inline constexpr uint8_t kReadWhileRunning = 8;

inline constexpr int kFrameCount = 62;  // frames 0-61
inline constexpr int kLastFrame = kFrameCount - 1;

// The frames the console's code names.
inline constexpr int kContentsFrame = 38;       // СОДЕРЖАНИЕ КАДРОВ, on Alt+F1 and Alt+Down
inline constexpr int kOsListFrame = 42;         // the OS list that ИПЗ and PgUp and PgDn page through
inline constexpr int kMemoryListingFrame = 60;  // К60 КАДР ПАМЯТИ, whose fields ПАМ edits
inline constexpr int kOsStopFrame = 61;         // the OS stop report

// The real tables (frames/catalogue.cpp, frames/catalogue/shared_descriptions.cpp and word_formats.cpp).
// Callers keep the numbers in range: frameNumber 0-61, entry 0-32 / 0-23, displayFormat 0-2.
const FrameEntry& frameEntry(int frameNumber);
const uint8_t* sharedDescription(int entry);
const uint8_t* wordFormat(int entry, int displayFormat);

// The lookups the console uses, the real tables unless a test installs its own; the
// interpreter and the frame display check the numbers before they call them.
struct Catalogue {
  const FrameEntry& (*frame)(int frameNumber) = frameEntry;
  const uint8_t* (*shared)(int entry) = sharedDescription;
  const uint8_t* (*format)(int entry, int displayFormat) = wordFormat;
};

}  // namespace velzor
