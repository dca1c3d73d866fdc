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

// The FieldRoutineTable's numbers, the operand of ^ n (each row checks its place).
enum class Routine : uint8_t {
  DrawBufferAsDescription,   //  0
  QuestionMark,              //  1
  DrawGeneratorPeriod,       //  2
  SelectIndexRegister,       //  3
  StarStyleOn,               //  4
  StarStyleOff,              //  5
  MarkControlWordRow,        //  6
  MultiplyBaseBy8,           //  7
  MultiplyBaseBy4,           //  8
  DrawMachineState,          //  9
  QuestionMark10,            // 10
  WriteFrameDigit,           // 11
  AindOn,                    // 12
  AindOff,                   // 13
  InvertOn,                  // 14
  InvertOff,                 // 15
  QuestionMark16,            // 16
  QuestionMark17,            // 17
  QuestionMark18,            // 18
  WatchWord,                 // 19
  CopyWordBuffer,            // 20
  DrawMemorySize,            // 21
  WriteCorrectedBit,         // 22
  ShowListingAddress,        // 23
  AddressRow,                // 24
  ReadAddressedWord,         // 25
  SetListingAddress,         // 26
  ReadListingWord,           // 27
  SetRemainingBits,          // 28
  LocateOsList,              // 29
  WriteOsListName,           // 30
  LocateOsListValue,         // 31
  ReadOsListValue,           // 32
  ChooseByWordBit,           // 33
  WriteWordAsText,           // 34
  ListingFromWordAddress,    // 35
  DrawAkStopValue,           // 36
  DrawAchStopValue,          // 37
  DrawPktStopValue,          // 38
  AddressThroughputTable,    // 39
  WriteThroughput,           // 40
  MarkParityErrors,          // 41
  SkipForWideListing,        // 42
  SaveAttribute,             // 43
  RestoreAttribute,          // 44
  WriteOsStopCode,           // 45
  WriteModuleName,           // 46
  WriteOsStopMessage,        // 47
  WriteWordCharacters,       // 48
};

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
