#pragma once
// The single interpreter of frame descriptions (its commands are frames/description_commands.h),
// and the drawing steps that the field routines share with it.
#include <cstdint>

#include "frames/draw_state.h"

namespace velzor {

struct FrameRecords;

// Draws description from startCell; positioning commands count from the start of cells.
// Returns the address after the description's end byte. Never writes outside cells.
const uint8_t* drawDescription(FrameRecords& console, const uint8_t* description, int startCell, CellArray cells);

// The register read step behind every register field (test display, recording, playback, all ones).
uint8_t readFrameRegister(FrameRecords& console, uint8_t reg);

// One character in the current attribute at the drawing position, which moves on a cell.
void writeCharacter(FrameRecords& console, uint8_t character);
void writeBlanks(FrameRecords& console, int count);
// v in radix q: a digit and a blank below q, else two digits (HexDigitTable); "**" outside 0..q*q-1.
void writeTwoCellNumber(FrameRecords& console, int value, int radix);
// A SharedDescriptions entry, or the WordFormatTable entry for the current DisplayFormat;
// nullptr for an entry out of range.
const uint8_t* sharedDescriptionOf(const FrameRecords& console, int entry);
const uint8_t* wordFormatOf(const FrameRecords& console, int entry);
// A nested piece at the drawing position; the caller's drawing position stays. nullptr draws nothing.
void drawPiece(FrameRecords& console, const uint8_t* description);
// The same, and drawing continues where the piece ended (commands % and @).
void drawAndContinue(FrameRecords& console, const uint8_t* description);
// Command %: SharedDescriptions entry n, whose word building routine 3 may redirect.
void drawSharedDescription(FrameRecords& console, int entry);

}  // namespace velzor
