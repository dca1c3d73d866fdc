#pragma once
// The places on the PC's screen at which the console writes, one table. Every interface of the
// console counts a place as the operator does: row 1-25, column 1-80 (the console stream's
// ESC[row;columnH counts so too). Only the PC's own video memory counts from 0, as INT 10h
// does, and the description language's Y counts its line from 0.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/cp866_text.h"
#include "platform/video_memory.h"

namespace velzor {

struct ScreenPlace {
  int row;     // 1-25 on the PC's screen (the notes outside it, platform/screen_notes.h, below it)
  int column;  // 1-80 on the PC's screen (the notes, right of it)
};

enum class Place : uint8_t {
  kMessage,       // row 25: the dispatcher's, the stop report's, the register entry's messages
  kPrompt,        // "ПМ> "
  kInput,         // the command line, after the prompt
  kFileError,     // a file's name and the reason it failed
  kNameField,     // the 14 cells of the program name and a saved file's name
  kProgramName,   // the program name (or the OS tag) in its field
  kStartAddress,  // a load's "Нач.адpес:"
  kEntryValue,    // the register entry's value in the bit format
  kTestTime,      // the test runner's accumulated time
  kGeneratorMark, // Г
  kSignalMark,    // С, the OS's signal
  kClock,         // the run-time clock, to column 79
  kBootFailure,   // the OS boot's failure message
  kGreeting,      // the started OS's greeting
  kRefusedFrame,  // a frame that may not be shown
  kTitle,         // the console's title, on the status rows blanked at start-up
  kMemoryShort,   // "Памяти недостаточно": no transfer buffer of the size asked for
  kBootStage,     // the digit of the machine's start stage, the last of "ГЕНС3"
  kOsReading,     // the OS boot's " ЧТ ОС с МД ", over the program-name field
  kOpenedWord,    // the register entry's opened word (name or address, "/", value), over the typed line
  kOpenedBitWord, // the same in the bit format, from the row's start, over the prompt
  kStoredValue,   // the register entry's stored word, shown again over the typed value
  kFrameNumber,   // К and the number of the frame shown
};

struct PlaceRow {
  Place place;
  ScreenPlace at;
};

inline constexpr PlaceRow kScreenPlaces[] = {
    {Place::kMessage, {25, 1}},        {Place::kPrompt, {24, 1}},       {Place::kInput, {24, 5}},
    {Place::kFileError, {24, 20}},     {Place::kNameField, {24, 67}},   {Place::kProgramName, {24, 69}},
    {Place::kStartAddress, {25, 7}},   {Place::kEntryValue, {25, 5}},   {Place::kTestTime, {25, 60}},
    {Place::kGeneratorMark, {25, 67}}, {Place::kSignalMark, {25, 68}},  {Place::kClock, {25, 69}},
    {Place::kBootFailure, {24, 40}},   {Place::kGreeting, {25, 12}},    {Place::kRefusedFrame, {12, 31}},
    {Place::kTitle, {24, 8}},          {Place::kMemoryShort, {25, 5}},  {Place::kBootStage, {24, 73}},
    {Place::kOsReading, {24, 68}},     {Place::kOpenedWord, {24, 5}},   {Place::kOpenedBitWord, {24, 1}},
    {Place::kStoredValue, {25, 19}},   {Place::kFrameNumber, {23, 78}},
};

constexpr bool everyPlaceInItsRow() {
  for (std::size_t i = 0; i < std::size(kScreenPlaces); ++i) {
    const ScreenPlace at = kScreenPlaces[i].at;
    if (static_cast<std::size_t>(kScreenPlaces[i].place) != i || at.row < 1 || at.row > kScreenRows || at.column < 1 ||
        at.column > kScreenColumns)
      return false;
  }
  return true;
}
static_assert(everyPlaceInItsRow());

constexpr ScreenPlace placeOf(Place place) { return kScreenPlaces[static_cast<std::size_t>(place)].at; }

// The console stream's sequence that puts the cursor at a place: ESC [ row ; column H.
constexpr Cp866String<9> cursorTo(ScreenPlace at) {
  Cp866String<9> out;
  const auto put = [&out](char c) { out.bytes[out.size++] = c; };
  const auto number = [&put](int n) {
    if (n >= 10) put(static_cast<char>('0' + n / 10));
    put(static_cast<char>('0' + n % 10));
  };
  put('\x1b');
  put('[');
  number(at.row);
  put(';');
  number(at.column);
  put('H');
  return out;
}
constexpr Cp866String<9> cursorTo(Place place) { return cursorTo(placeOf(place)); }
static_assert(cursorTo(Place::kMessage).view() == "\x1b[25;1H" && cursorTo(Place::kRefusedFrame).view() == "\x1b[12;31H");

// The console stream keeps one cursor position aside and takes it back.
inline constexpr auto kSaveCursor = cp866Text("\x1b[s");
inline constexpr auto kRestoreCursor = cp866Text("\x1b[u");

// Two texts as one, at compile time (each 0-terminated, so the result is too).
template <std::size_t N, std::size_t M>
constexpr Cp866String<N + M - 1> operator+(const Cp866String<N>& first, const Cp866String<M>& second) {
  Cp866String<N + M - 1> out;
  for (std::size_t i = 0; i < first.size; ++i) out.bytes[out.size++] = first.bytes[i];
  for (std::size_t i = 0; i < second.size; ++i) out.bytes[out.size++] = second.bytes[i];
  return out;
}

// A text (UTF-8 in the source) that the console stream writes from a place on.
template <std::size_t N>
consteval auto textAt(Place place, const char (&utf8)[N]) {
  return cursorTo(place) + cp866Text(utf8);
}

}  // namespace velzor
