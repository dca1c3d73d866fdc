#pragma once
// The 49 field routines behind the command ^ n: texts chosen by register values, display
// switches, memory words, the OS's tables, characters and the register-entry mode's steps.
// Each reads its own operands from the read position and draws at the drawing position.
#include <array>
#include <cstdint>

namespace velzor {

struct FrameRecords;
struct WordBuffer;

using FieldRoutine = void (*)(FrameRecords&);

inline constexpr int kFieldRoutineCount = 49;

// Routine n of the FieldRoutineTable; a number outside 0-48 does nothing.
void callFieldRoutine(FrameRecords& console, int number);

// The word's bytes 7..0 as 8 characters (routine 48), with or without the look-alike conversion.
void writeEightCharacters(FrameRecords& console, bool lookAlike);

// Bit 0-71 of the word in display layout (64 data bits, then the tag byte); false outside it.
inline constexpr int kWordBits = 72;
bool wordBit(const WordBuffer& word, int bit);

// The word's low 32 bits (display layout bytes 0-3).
uint32_t wordLow32(const WordBuffer& word);
void setWordLow32(WordBuffer& word, uint32_t value);

}  // namespace velzor
