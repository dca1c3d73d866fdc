#pragma once
// The description interpreter's state, shared by every invocation, nested ones included,
// and the display settings the interpreter reads.
#include <array>
#include <cstdint>

namespace velzor {

// The cell array a description draws into: normally the ScreenImage (2000 cells).
struct CellArray {
  uint8_t* bytes = nullptr;  // character byte, attribute byte per cell
  int cells = 0;
};

// Nesting limit: the catalogue nests five deep; a word drawn as a description could recurse forever.
inline constexpr int kMaxDrawDepth = 16;

// Bodies drawn by repetition (R) in one outermost drawing. The catalogue's frames stay far below
// it; nested repetitions multiply, so a description of arbitrary bytes (a word that routine 0
// draws as one) could take practically forever. Past the bound each repetition draws its body
// once, which still finds where the body ends.
inline constexpr int kMaxRepetitionsPerDrawing = 4096;

struct DrawState {
  const uint8_t* readPosition = nullptr;
  int drawingPosition = 0;  // cell offset from the base of the cell array
  int anchor = 0;
  int lineStart = 0;        // per invocation; saved and restored around nested ones
  CellArray cells;          // the array of the outermost invocation; nested ones share it
  uint16_t currentAttribute = 0x0E;
  uint16_t savedAttribute = 0;
  uint16_t selector = 0;
  int16_t base = 0;
  uint8_t registerNumber = 0;
  uint8_t lastValue = 0;
  uint8_t savedValue = 0;
  int16_t remainingBits = 0;
  bool starStyle = false;
  bool invert = false;
  bool repeatContinue = true;
  int lastPosition = 0;
  int alternatingSign = +1;  // flipped before each entry is used, so the first step is negative
  bool indexRegisterWord = false;  // inside shared 1 or 4: word building selects routine 3's И register
  int depth = 0;                   // invocations active; deeper ones than kMaxDrawDepth draw nothing
  int repetitionsLeft = kMaxRepetitionsPerDrawing;  // of the outermost drawing under way
};

// The operands that follow a command byte: unsigned, or signed and widened.
inline uint8_t nextByte(DrawState& d) { return *d.readPosition++; }
inline int nextSigned(DrawState& d) { return static_cast<int8_t>(*d.readPosition++); }

struct DisplaySettings {
  int16_t testDisplayLevel = 0;  // ОТЛ
  uint8_t allOnesDisplay = 0;    // К n В1
  std::array<uint8_t, 16> hexDigitTable{'0', '1', '2', '3', '4', '5', '6', '7',
                                        '8', '9', 'A', 'B', 'C', 'd', 'E', 'F'};
};

// The register values of one frame display: byte 0 the frame number, then one byte per read.
struct FrameRecording {
  std::array<uint8_t, 1200> bytes{};
  int position = 0;
  bool recording = false;
  bool playback = false;
};

}  // namespace velzor
