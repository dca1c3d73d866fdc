#pragma once
// The register-entry mode: memory words and the registers АК, АЧ, РК and СМ examined and changed
// from the command line as in a machine-code monitor. "100/" opens word 100, a value ended by
// "+", "=" or "-" is stored and the next or previous word opens, Enter stores and leaves.
#include <cstdint>
#include <string_view>

namespace velzor {

struct FrameRecords;
struct ProgramConsole;

// The register-entry mode between its lines (its open flag and address are in FrameSelection,
// its error number in DispatchState, its format in the DirectiveConsole, where ПАМ reads it).
struct RegisterEntryState {
  uint16_t entryKind = 0;          // row of the RegisterEntryTable: 0 АДР, 1 АК, 2 АЧ, 3 РК, 4 СМ
  bool namedEntry = false;         // the opening line began with a register name
  uint8_t offendingCharacter = 0;  // the character that set registerEntryError
  bool explicitCheckBits = false;  // the value typed last carried its own check bits
};

// A line the line editor ended with a terminator (CommandLine::lineTerminator nonzero): opens,
// stores, steps or leaves; a line that is no entry goes to the dispatcher as a directive.
void handleEntryLine(ProgramConsole& console);

// After a change of DisplayFormat: the open word shown again in the new base; what was typed
// on the line is dropped, neither stored nor read in the other base.
void redrawOpenEntry(ProgramConsole& console);

// Builds the word from the typed characters [first, end) by layout into the WordBuffer (display
// layout) with its tag and any check bits typed after "Т", then performs the store action of the
// entry's row at the selection's address. Each layout character says how many bits the next
// digit, counted from the last one typed, gives: "7" 3, "3" 2, "1" 1, "F" 4, "0" a bit left 0,
// blank none, "." on at bit 16.
void buildWordFromDigits(FrameRecords& records, RegisterEntryState& entry, std::string_view layout, const uint8_t* first,
                         const uint8_t* end);

// The input layout of a row of the RegisterEntryTable (0 АДР ... 4 СМ), entry format 0-4 and
// DisplayFormat 0-2.
std::string_view inputLayout(int entryKind, int entryFormat, int displayFormat);

inline constexpr int kRegisterEntryRows = 5;
inline constexpr int kEntryFormats = 5;
// Every memory address there is: octal 37777777.
inline constexpr uint32_t kHighestAddress = 037777777;

}  // namespace velzor
