#pragma once
// The descriptions of every frame with content, one pair per frame, each defined in the
// frames/catalogue/ file of its frame or family (frames of one family may share their bytes).
// The FrameTable (frames/catalogue.cpp) points at these pairs; a pair is constant data.
//
// Frame 60 is the one description that changes: ПАМ edits bytes 0, 1, 3, 4, 15 and 16 of its
// dynamic description. The catalogue holds only the initial bytes (format Л) in a fixed-size
// array; the console keeps its own copy of them (Console::memoryListing), which ПАМ edits
// and which the frame display draws for frame 60, so that every Console starts from format Л.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velzor {

struct FramePair {
  const uint8_t* staticDescription;
  const uint8_t* dynamicDescription;
};

// Room for frame 60's dynamic description; the bytes after its end byte are 0.
inline constexpr std::size_t kMemoryListingCapacity = 96;
using MemoryListingDescription = std::array<uint8_t, kMemoryListingCapacity>;
// The bytes of frame 60's dynamic description that ПАМ sets.
inline constexpr std::size_t kListingLeadIn = 0;       // two bytes: blanks, or the header of format Д
inline constexpr std::size_t kListingRows = 3;         // the repetition's row count
inline constexpr std::size_t kListingFirstRow = 4;     // its first row (0 = row 1)
inline constexpr std::size_t kListingWordFormat = 15;  // two bytes: the picture of the word

// The shared descriptions (command %) and the word formats (command @: one picture per display
// format, 0 octal, 1 hexadecimal, 2 the third format).
inline constexpr int kSharedDescriptionCount = 33;
// The SharedDescriptions' entries, the operand of % n (each row checks its place).
enum class Shared : uint8_t {
  Ak,                    //  0
  Index,                 //  1
  Schas,                 //  2
  RkWord,                //  3
  IndexHigh,             //  4
  Ach,                   //  5
  InternalInterrupts,    //  6
  Tag6,                  //  7
  ModeBits,              //  8
  Sm,                    //  9
  Alternating,           // 10
  Brs,                   // 11
  PageWord,              // 12
  PageHeader,            // 13
  BitRow64,              // 14
  PageBits,              // 15
  ControllerLabels,      // 16
  ControllerFields,      // 17
  Bytes3,                // 18
  Bytes8,                // 19
  HalfNarrowSkip,        // 20
  HalfWideSkip,          // 21
  HalfNarrow,            // 22
  HalfWide,              // 23
  Rk,                    // 24
  TwoInstructions,       // 25
  MemoryRuler,           // 26
  EntryAddress,          // 27
  TagAndParity,          // 28
  RpmExtension,          // 29
  Digits,                // 30
  RsmExtension,          // 31
  RkRead,                // 32
};
const uint8_t* sharedDescriptionBytes(Shared entry);
inline constexpr int kWordFormatCount = 24;
inline constexpr int kDisplayFormatCount = 3;
using WordFormatRow = std::array<const uint8_t*, kDisplayFormatCount>;
extern const std::array<WordFormatRow, kWordFormatCount> kWordFormats;

extern const FramePair kFrame0;
extern const FramePair kFrame1;
extern const FramePair kFrame2;
extern const FramePair kFrame3;
extern const FramePair kFrame4;
extern const FramePair kFrame5;
extern const FramePair kFrame6;
extern const FramePair kFrame7;
extern const FramePair kFrame8;
extern const FramePair kFrame9;
extern const FramePair kFrame10;
extern const FramePair kFrame11;
extern const FramePair kFrame13;
extern const FramePair kFrame20;
extern const FramePair kFrame21;
extern const FramePair kFrame22;
extern const FramePair kFrame23;
extern const FramePair kFrame30;
extern const FramePair kFrame31;
extern const FramePair kFrame32;
extern const FramePair kFrame33;
extern const FramePair kFrame34;
extern const FramePair kFrame35;
extern const FramePair kFrame36;
extern const FramePair kFrame37;
extern const FramePair kFrame38;
extern const FramePair kFrame39;
extern const FramePair kFrame40;
extern const FramePair kFrame41;
extern const FramePair kFrame42;
extern const FramePair kFrame43;
extern const FramePair kFrame44;
extern const FramePair kFrame61;

// Frame 60: its static description and the initial form of its dynamic one.
extern const uint8_t* const kFrame60Static;
extern const MemoryListingDescription kFrame60Dynamic;

}  // namespace velzor
