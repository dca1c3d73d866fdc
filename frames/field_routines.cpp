/*
 * Routines that a frame description calls by number through the ^ command. They read machine
 * registers and memory, convert what they find and write it as characters or attributes at the
 * drawing position. callFieldRoutine picks the routine from a table indexed by its number, and a
 * routine with operands takes them from the description's read position. The routines hand results
 * to each other through the single WordBuffer and the addresses in console.fields, so their order
 * in a description matters: an address routine comes before the read that uses it, and a word must
 * be shown before the next read replaces it.
 */
#include "frames/field_routines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "frames/catalogue/frames.h"
#include "frames/character_tables.h"
#include "frames/frame_records.h"
#include "frames/interpreter.h"
#include "frames/text_tables.h"
#include "link/interface_map.h"
#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"

namespace velzor {

namespace {

constexpr uint32_t kOsArea = 05000000;          // OS pointers are relative to this word address
// This address and kOsModuleTable are complete and are read as they stand; kOsArea is added only
// to the pointers found in memory. A stored pointer of 01234 octal thus means word 05001234.
constexpr uint32_t kOsListPointers = 06000001;  // the table of list pointers
constexpr uint32_t kOsModuleTable = 06000002;
constexpr int kMessageWordLimit = 50;           // a message the skip counts this long ends the search
// A cell takes two bytes, character and attribute, so half the byte size can be compared with
// drawingPosition, which counts cells.
constexpr int kFrameAreaCells = kFrameAreaBytes / 2;
constexpr uint8_t kBlankShown = 0xFF;  // shown blank by the PC
// Routine 9's machine state: the СОС latch as the cycle register reads it back, bits 2-4.
constexpr int kSosReadBackShift = 2;
// Ties the shift to the interface map: if the read-back bit moves there, the build stops instead
// of drawMachineState showing the wrong state.
static_assert(imap::readBackBit(imap::kSosHigh, imap::kCycleRegister) == 1 << kSosReadBackShift);

// The check syndromes of routine 22, index 0 first (octal, nine bits). Index 39 repeats 214, where
// the machine's code gives 241: the search finds bit 33 for 214, and 241 names no bit.
constexpr std::array<uint16_t, 80> kSyndromeTable{
    0150, 0111, 0114, 0115, 0112, 0113, 0116, 0117,  //  0-7
    0140, 0141, 0144, 0145, 0142, 0143, 0146, 0147,  //  8-15
    0120, 0121, 0124, 0125, 0122, 0123, 0222, 0221,  // 16-23
    0223, 0224, 0226, 0225, 0227, 0210, 0212, 0211,  // 24-31
    0213, 0214, 0216, 0215, 0217, 0240, 0242, 0214,  // 32-39
    0243, 0244, 0246, 0444, 0442, 0446, 0441, 0445,  // 40-47
    0443, 0447, 0420, 0424, 0422, 0426, 0421, 0425,  // 48-55
    0423, 0427, 0410, 0414, 0412, 0416, 0411, 0415,  // 56-63
    0413, 0126, 0127, 0230, 0245, 0247, 0460, 0101,  // 64-71
    0202, 0404, 0110, 0220, 0440, 0100, 0200, 0400,  // 72-79
};
// Neither this value nor kSyndromeTag occurs in kSyndromeTable, so testing them first in
// writeCorrectedBit hides no bit number.
constexpr uint16_t kSyndromeBlank = 0310;
constexpr uint16_t kSyndromeTag = 0171;
constexpr auto kTagSyndromeText = desc::describe(desc::text("МТ"));

DrawState& draw(FrameRecords& console) { return console.draw; }

// Stops at the zero byte. The cast keeps character codes above 0x7F positive where char is signed.
void writeText(FrameRecords& console, const char* text) {
  for (; *text != 0; ++text) writeCharacter(console, static_cast<uint8_t>(*text));
}
// The length N is not passed on, so the bytes must end in zero.
template <std::size_t N>
void writeText(FrameRecords& console, const desc::Bytes<N>& text) {
  writeText(console, reinterpret_cast<const char*>(text.bytes()));
}

uint8_t selectAndRead(FrameRecords& console, uint8_t reg) { return linkSelectAndRead(console.pc.port, reg, 0); }

// Replaces the WordBuffer, so a caller that still needs something from the old word has to take it
// out first.
void readWord(FrameRecords& console, uint32_t address) {
  readMemoryWordForDisplay(console.pc.port, console.word.bytes.data(), address);
}

// The low 32 bits of the word at address, read into the WordBuffer.
uint32_t readPointer(FrameRecords& console, uint32_t address) {
  readWord(console, address);
  return wordLow32(console.word);
}

// An index past the end draws nothing. It is unsigned, so one comparison covers the whole range.
template <std::size_t N>
void drawTextEntry(FrameRecords& console, const std::array<const uint8_t*, N>& table, unsigned index) {
  if (index < N) drawPiece(console, table[index]);
}

// ---- Buffers of 8 bytes: the word, the last and the previous watched value ---------------

uint8_t* copyBuffer(FrameRecords& console, int n) {
  // These numbers are the operands of copyWordBuffer. Other numbers give nullptr, which the caller
  // has to test.
  switch (n) {
    case 0: return console.word.bytes.data();
    case 1: return console.fields.lastWordCopy.data();
    case 2: return console.fields.previousWordCopy.data();
    default: return nullptr;
  }
}

// Routine 0: a buffer drawn as a description. The copy ends in zeros, so whatever the bytes
// hold, no command reads past it.
void drawBufferAsDescription(FrameRecords& console) {
  // The numbers here run one higher than in copyBuffer: 1 is the word, 2 the last value, 3 the
  // previous one, while 0 is the word without its byte 0. Other values draw nothing, though the
  // operand has been consumed.
  const int n = nextSigned(console.draw);
  std::array<uint8_t, 32> description{};
  switch (n) {
    case 0: std::copy(console.word.bytes.begin() + 1, console.word.bytes.end(), description.begin()); break;
    case 1: std::copy(console.word.bytes.begin(), console.word.bytes.end(), description.begin()); break;
    case 2: std::copy(console.fields.lastWordCopy.begin(), console.fields.lastWordCopy.end(), description.begin()); break;
    case 3: std::copy(console.fields.previousWordCopy.begin(), console.fields.previousWordCopy.end(), description.begin()); break;
    default: return;
  }
  drawPiece(console, description.data());
}

void writeQuestionMark(FrameRecords& console) { writeCharacter(console, '?'); }

void drawGeneratorPeriod(FrameRecords& console) {
  drawTextEntry(console, kGeneratorPeriodText, console.frameDisplay.generatorMode & 7);
}

// Keeps the upper four bits of the register: a reading of 0xA3 selects 10.
void selectIndexRegister(FrameRecords& console) {
  console.fields.indexRegisterSelector = static_cast<uint8_t>(selectAndRead(console, imap::kRkHigh) >> 4);
}

// The star and invert flags live in the DrawState shared with nested drawings, so they outlast the
// call and affect what is drawn afterwards.
void starStyleOn(FrameRecords& console) { draw(console).starStyle = true; }
void starStyleOff(FrameRecords& console) { draw(console).starStyle = false; }
void invertOn(FrameRecords& console) { draw(console).invert = true; }
void invertOff(FrameRecords& console) { draw(console).invert = false; }

// "*" where either half of kBaseHalves names the row (the base).
void markControlWordRow(FrameRecords& console) {
  // The two halves can mark two rows: a reading of 0x52 puts the star on the rows with base 2 and
  // base 5. Other rows get a blank, which also overwrites a star left by an earlier display.
  const uint8_t v = selectAndRead(console, imap::kBaseHalves);
  const int base = draw(console).base;
  writeCharacter(console, ((v & 0x0F) == base || (v >> 4) == base) ? '*' : ' ');
}

// The scaled base stays in the DrawState, where addressRow later adds it to the listing address:
// base 3 becomes 24 here and 12 in multiplyBaseBy4. The result is cut back to 16 bits.
void multiplyBaseBy8(FrameRecords& console) { draw(console).base = static_cast<int16_t>(draw(console).base * 8); }
void multiplyBaseBy4(FrameRecords& console) { draw(console).base = static_cast<int16_t>(draw(console).base * 4); }

void drawMachineState(FrameRecords& console) {
  // A reading of 0x14 gives (0x14 >> 2) & 7 = 5, the entry to draw.
  drawTextEntry(console, kMachineStateText, (selectAndRead(console, imap::kCycleRegister) >> kSosReadBackShift) & 7);
}

void writeFrameDigit(FrameRecords& console) {
  // Adding 10 before the second remainder keeps the digit in 0-9 for a negative frame number too:
  // 47 gives 7, and -1 gives -1 + 10 = 9.
  writeCharacter(console, static_cast<uint8_t>('0' + (console.selection.currentFrame % 10 + 10) % 10));
}

// Switches a latch on the machine and draws nothing; aindOff is its counterpart.
void aindOn(FrameRecords& console) { setLatchBit(console.pc.port, console.latches, imap::kAind); }
void aindOff(FrameRecords& console) { clearLatchBit(console.pc.port, console.latches, imap::kAind); }

// Routine 19: the watched word's last two different values.
void watchWord(FrameRecords& console) {
  auto& f = console.fields;
  // An unchanged word leaves both copies alone, so the previous value survives repeated displays:
  // after A, A, B, B the last is B and the previous still A. Only the eight copied bytes are
  // compared, not the tag and check bits in byte 8.
  if (std::equal(f.lastWordCopy.begin(), f.lastWordCopy.end(), console.word.bytes.begin())) return;
  // The old value has to move on before the next line overwrites it.
  f.previousWordCopy = f.lastWordCopy;
  std::copy_n(console.word.bytes.begin(), f.lastWordCopy.size(), f.lastWordCopy.begin());
}

void copyWordBuffer(FrameRecords& console) {
  // The destination operand comes first, then the source. Both are read before either is tested,
  // so the read position ends past them even when a number is invalid.
  uint8_t* to = copyBuffer(console, nextSigned(console.draw));
  const uint8_t* from = copyBuffer(console, nextSigned(console.draw));
  // memmove allows both operands to name the same buffer. Byte 8 of the word is not copied.
  if (to != nullptr && from != nullptr) std::memmove(to, from, 8);
}

void drawMemorySize(FrameRecords& console) {
  const uint8_t v = draw(console).savedValue;
  // Bit 3 tells whether the low three bits count: 0x0B gives entry 3 + 1 = 4, while any value
  // without bit 3 gives entry 0.
  drawTextEntry(console, kMemorySizeText, (v & 0x08) ? (v & 7) + 1 : 0);
}

// Routine 22: the bit a correctable error was corrected in, found by its syndrome.
void writeCorrectedBit(FrameRecords& console) {
  // All 16 bits take part in the comparisons, so a value with a bit set above the nine of a
  // syndrome matches nothing and shows as "**".
  const uint16_t v = static_cast<uint16_t>(console.word.bytes[6] | (console.word.bytes[7] << 8));
  if (v == kSyndromeBlank) {
    writeBlanks(console, 2);
    return;
  }
  if (v == kSyndromeTag) {
    writeText(console, kTagSyndromeText);
    return;
  }
  // The position in the table is the bit number: 0120 octal stands at index 16, so bit 16 is
  // shown. With equal entries the first one wins.
  const auto* found = std::find(kSyndromeTable.begin(), kSyndromeTable.end(), v);
  if (found == kSyndromeTable.end()) {
    writeText(console, "**");
  } else {
    writeTwoCellNumber(console, static_cast<int>(found - kSyndromeTable.begin()), 10);
  }
}

// Only bytes 0-3 of the word change; the upper bytes keep what the last read left.
void showListingAddress(FrameRecords& console) { setWordLow32(console.word, console.selection.listingAddress); }

void addressRow(FrameRecords& console) {
  // The address goes to two places: wordAddress for readAddressedWord and the WordBuffer for
  // showing. It must be shown before that read, which replaces the buffer. Listing address 01000
  // octal with base 8 gives 01010; a negative base counts backwards, since the unsigned sum wraps.
  console.fields.wordAddress = console.selection.listingAddress + static_cast<uint32_t>(draw(console).base);
  setWordLow32(console.word, console.fields.wordAddress);
}

void readAddressedWord(FrameRecords& console) { readWord(console, console.fields.wordAddress); }

void setListingAddress(FrameRecords& console) {
  // Three operand bytes, lowest first; separate statements fix the order in which they are read.
  // The bytes 0x34, 0x12, 0x01 give 0x011234.
  const uint32_t b0 = nextByte(console.draw);
  const uint32_t b1 = nextByte(console.draw);
  const uint32_t b2 = nextByte(console.draw);
  console.selection.listingAddress = b0 + 256 * b1 + 65536 * b2;
  setWordLow32(console.word, console.selection.listingAddress);
}

void readListingWord(FrameRecords& console) {
  // Storing the address as well as reading from it lets later routines work from the same word.
  console.fields.wordAddress = console.selection.listingAddress;
  readAddressedWord(console);
}

// The operand is a signed byte, so at most 127 can be set, enough for the 72 bits of a word.
void setRemainingBits(FrameRecords& console) { draw(console).remainingBits = static_cast<int16_t>(nextSigned(console.draw)); }

// ---- OS variable lists (frames 40-44) -----------------------------------------------------

void locateOsList(FrameRecords& console) {
  auto& f = console.fields;
  // The chain of pointers is followed once and then kept; whoever needs it followed again must
  // clear valid.
  if (!f.osTableCache.valid) {
    f.osTableCache.listPointers = readPointer(console, kOsListPointers) + kOsArea;
    // The first entry of the list pointer table leads to a block, and word 7 of that block holds
    // the pointer to the module table.
    const uint32_t y = readPointer(console, f.osTableCache.listPointers) + kOsArea + 7;
    f.osTableCache.moduleTable = readPointer(console, y) + kOsArea;
    f.osTableCache.valid = true;
  }
  const uint16_t page = console.selection.osPageIndex;
  // Pages count from 1, so page 1 uses the table's first entry. Page 0 means no page: pageBase
  // keeps its old value and locateOsListValue does not use it.
  if (page != 0) f.pageBase = readPointer(console, f.osTableCache.moduleTable + page - 1) + kOsArea;
  // Here base is the number of the list, whereas osListEntry takes base as the row within it. The
  // list must therefore be located before base starts to count rows.
  f.listBase = readPointer(console, f.osTableCache.listPointers + static_cast<uint32_t>(draw(console).base)) + kOsArea;
}

// An entry is two words, the name and then the word that locates the value: row 3 starts at
// listBase + 6.
uint32_t osListEntry(FrameRecords& console) {
  return console.fields.listBase + 2 * static_cast<uint32_t>(draw(console).base);
}

// The row's name; the next entry's name word with byte 6 = 0 makes this row the last.
void writeOsListName(FrameRecords& console) {
  const uint32_t entry = osListEntry(console);
  // The following entry is looked at first because there is one WordBuffer, and it must hold this
  // row's own name when the characters are written. Clearing repeatContinue does not stop this row
  // from being written.
  readWord(console, entry + 2);
  if (console.word.bytes[6] == 0) draw(console).repeatContinue = false;
  readWord(console, entry);
  writeEightCharacters(console, true);
}

void locateOsListValue(FrameRecords& console) {
  auto& f = console.fields;
  readWord(console, osListEntry(console) + 1);
  // A nonzero byte 2 marks an address relative to the OS area. The result is kept for
  // readOsListValue and put in the WordBuffer so that it can be shown before the value replaces
  // it.
  f.valueAddress = wordLow32(console.word) + (console.word.bytes[2] != 0 ? kOsArea : 0);
  if (console.selection.osPageIndex != 0) f.valueAddress += f.pageBase;
  setWordLow32(console.word, f.valueAddress);
}

void readOsListValue(FrameRecords& console) { readWord(console, console.fields.valueAddress); }

// ---- Words as text and in formats -------------------------------------------------------

// Routine 33: one of two shared descriptions by a bit of the word.
void chooseByWordBit(FrameRecords& console) {
  // All three operands are read before the choice, so the description goes on at the right byte
  // either way.
  const int k = nextSigned(console.draw);
  const int ifSet = nextSigned(console.draw);
  const int ifClear = nextSigned(console.draw);
  // The bit is counted down from the unread part of the word: with 72 bits remaining, k = 0 tests
  // bit 71 and k = 8 tests bit 63. A position outside the word counts as clear.
  const bool set = wordBit(console.word, draw(console).remainingBits - k - 1);
  drawSharedDescription(console, set ? ifSet : ifClear);
}

void writeDkoiCharacters(FrameRecords& console) {
  // Byte 7 is the leftmost character, so the bytes are taken from the top down. Codes below the
  // start of the table have no entry and show as blanks.
  for (int i = 7; i >= 0; --i) {
    const uint8_t b = console.word.bytes[i];
    writeCharacter(console, b < kFirstDkoiCode ? kBlankShown : kDkoiTable[b - kFirstDkoiCode]);
  }
}

void writeWordAsText(FrameRecords& console) {
  // The same word appears three times: by the KOI table, by the DKOI table and in word format 15,
  // with two blanks between.
  writeEightCharacters(console, false);
  writeBlanks(console, 2);
  writeDkoiCharacters(console);
  writeBlanks(console, 2);
  drawAndContinue(console, wordFormatOf(console, 15));
}

void listingFromWordAddress(FrameRecords& console) { console.selection.listingAddress = console.fields.wordAddress; }

// Routines 36 and 37: a stop value of the register-entry mode, or the live register.
void drawStopAddress(FrameRecords& console, int firstEntry, Shared liveEntry) {
  // In frames that use these routines the listing address serves as a stop number, and 0 asks for
  // the live register.
  const uint32_t index = console.selection.listingAddress;
  if (index == 0) {
    drawPiece(console, sharedDescriptionOf(console, static_cast<int>(liveEntry)));
    return;
  }
  // The stop numbers start at 1 and each kind of value starts four entries after the one before:
  // stop 1 is entry 0 for Ak, 4 for Ach and 8 in drawPktStopValue. The -1 for Ak works through
  // unsigned wrapping. Past the last entry nothing is drawn.
  const uint32_t entry = index + static_cast<uint32_t>(firstEntry);
  if (entry >= console.stopValues.entry.size()) return;
  setWordLow32(console.word, console.stopValues.entry[entry]);
  drawPiece(console, wordFormatOf(console, 0));
}

void drawAkStopValue(FrameRecords& console) { drawStopAddress(console, -1, Shared::Ak); }
void drawAchStopValue(FrameRecords& console) { drawStopAddress(console, 3, Shared::Ach); }

void drawPktStopValue(FrameRecords& console) {
  const uint32_t index = console.selection.listingAddress;
  if (index == 0) {
    drawPiece(console, sharedDescriptionOf(console, static_cast<int>(Shared::Rk)));
    return;
  }
  if (index + 7 >= console.stopValues.entry.size()) return;
  const uint32_t v = console.stopValues.entry[index + 7];
  auto& w = console.word.bytes;
  // This value belongs at the top of the 72-bit word, not in its low 32 bits: for 0x12345678 byte
  // 8 becomes 0x12 and byte 5 becomes 0x78. Setting remainingBits to 72 makes the format start
  // from bit 71, the top bit of the value.
  std::fill_n(w.begin(), 4, 0);
  for (int i = 0; i < 4; ++i) w[5 + i] = static_cast<uint8_t>(v >> (8 * i));
  draw(console).remainingBits = 72;
  drawPiece(console, wordFormatOf(console, 16));
}

// Must run before the first writeThroughput, which moves the address on by one word at each call.
void addressThroughputTable(FrameRecords& console) { console.fields.wordAddress = 0271; }

// Routine 40: thousandths from their decimal digits as 0.0d, 0.dd, d.dd or dd.
void writeThroughput(FrameRecords& console) {
  readWord(console, console.fields.wordAddress++);
  const unsigned v = console.word.bytes[0] | (console.word.bytes[1] << 8);
  char d[8] = {};
  const int length = std::snprintf(d, sizeof d, "%u", v);
  char text[8] = {};
  // Surplus digits are cut, not rounded: 47 gives 0.04, 470 gives 0.47, 1999 gives 1.99 and 47000
  // gives 47. The value has 16 bits, so five digits are the most that can occur.
  if (length <= 2) {
    std::snprintf(text, sizeof text, "0.0%c", d[0]);
  } else if (length == 3) {
    std::snprintf(text, sizeof text, "0.%c%c", d[0], d[1]);
  } else if (length == 4) {
    std::snprintf(text, sizeof text, "%c.%c%c", d[0], d[1], d[2]);
  } else {
    std::snprintf(text, sizeof text, "%c%c", d[0], d[1]);
  }
  writeText(console, text);
}

// ---- Parity marks -------------------------------------------------------------------------

int onesIn(const WordBuffer& word, int firstByte, uint8_t tagMask) {
  // tagMask picks the bits of byte 8 that are covered by the same check bit as the four bytes.
  int ones = std::popcount(static_cast<unsigned>(word.bytes[8] & tagMask));
  for (int i = firstByte; i < firstByte + 4; ++i) ones += std::popcount(static_cast<unsigned>(word.bytes[i]));
  return ones;
}

void markCells(FrameRecords& console, int firstCell, uint8_t attribute) {
  // Changes only the attribute bytes, so the characters stay. The bounds test is needed because
  // the callers subtract from the drawing position, which can give a cell before the start of the
  // array.
  const CellArray& cells = draw(console).cells;
  for (int cell = firstCell; cell < firstCell + 2; ++cell) {
    if (cell >= 0 && cell < cells.cells) cells.bytes[2 * cell + 1] = attribute;
  }
}

// One half of the word against its check bit: a wrong check bit's cells stand out.
void markParity(FrameRecords& console, int firstByte, uint8_t tagMask, int checkBit, int firstCell) {
  // Parity is odd: the check bit makes the total number of ones odd. A half with four ones needs a
  // check bit of 1, one with three ones needs 0.
  const bool expected = onesIn(console.word, firstByte, tagMask) % 2 == 0;
  const bool check = (console.word.bytes[8] >> checkBit) & 1;
  const auto frame = static_cast<uint8_t>(console.attributes.frameAttribute);
  // The exclusive or flips the low six attribute bits, so 0x0E becomes 0x31. A correct half gets
  // the frame attribute back, which removes an earlier mark, but only while lineTerminator is 0.
  if (expected != check) {
    markCells(console, firstCell, static_cast<uint8_t>(frame ^ 0x3F));
  } else if (console.line.lineTerminator == 0) {
    markCells(console, firstCell, frame);
  }
}

void markParityErrors(FrameRecords& console) {
  // Has to run when the check bits have just been drawn, since the cells are found by counting
  // back from the drawing position. The upper half is bytes 4-7 with tag bits 3 and 4, the lower
  // half bytes 0-3 with tag bits 0-2.
  const int position = draw(console).drawingPosition;
  markParity(console, 4, 0x18, 6, position - 3);
  markParity(console, 0, 0x07, 5, position - 1);
}

void skipForWideListing(FrameRecords& console) {
  // The two bytes after this call must form one complete command, such as X with its column;
  // otherwise reading would resume in the middle of a command.
  if (console.fields.memoryListing64) draw(console).readPosition += 2;
}

// There is room for one saved attribute, so a second save before restoreAttribute loses the first.
void saveAttribute(FrameRecords& console) {
  DrawState& d = draw(console);
  d.savedAttribute = d.currentAttribute;
  d.currentAttribute = nextByte(console.draw);
}

void restoreAttribute(FrameRecords& console) { draw(console).currentAttribute = draw(console).savedAttribute; }

// ---- OS stop report (frame 61) ------------------------------------------------------------

void writeOsStopCode(FrameRecords& console) {
  auto& f = console.fields;
  const auto& w = console.word.bytes;
  // The fields are taken out before readPointer replaces the word that w refers to. The low four
  // bits are the stop code and the next seven the module: s = 0x235 gives code 5 and module 0x23 =
  // 35.
  const uint32_t s = w[5] | (w[6] << 8) | (static_cast<uint32_t>(w[7]) << 16);
  f.stopCode = s & 0xF;
  const uint32_t module = (s >> 4) & 0x7F;
  // A module has two words in the table, the pointer to its messages and then its name.
  // moduleAddress points at the name, so module 35 is at offset 71 and its message pointer at 70.
  f.moduleAddress = readPointer(console, kOsModuleTable) + kOsArea + 2 * module + 1;
  // Leaves the module's name in the WordBuffer for writeModuleName, which must come before any
  // other read.
  readWord(console, f.moduleAddress);
  writeTwoCellNumber(console, static_cast<int>(f.stopCode), 8);
}

void writeModuleName(FrameRecords& console) { writeEightCharacters(console, true); }

// Reads one message's words from address on; returns the address after it, or 0 when its
// count (the ending word included) reaches the limit.
uint32_t skipMessage(FrameRecords& console, uint32_t address) {
  // A zero in byte 0 marks a message's last word. The limit is tested first, so a message that
  // ends exactly at word 50 also gives up. With stop codes up to 15, skipping takes at most 750
  // reads.
  for (int words = 1;; ++words) {
    readWord(console, address++);
    if (words == kMessageWordLimit) return 0;
    if (console.word.bytes[0] == 0) return address;
  }
}

// The stop code's message of the module, 8 characters a word, running on across rows; it ends
// at its last word or at the end of the frame area.
void writeOsStopMessage(FrameRecords& console) {
  // Relies on moduleAddress and stopCode from writeOsStopCode. A zero pointer means that the
  // module has no messages.
  const uint32_t list = readPointer(console, console.fields.moduleAddress - 1);
  if (list == 0) return;
  uint32_t address = list + kOsArea;
  // Messages lie one after another without an index, so the earlier ones have to be read through;
  // code 0 takes the first.
  for (uint32_t skipped = 0; skipped < console.fields.stopCode; ++skipped) {
    address = skipMessage(console, address);
    if (address == 0) return;
  }
  while (draw(console).drawingPosition < kFrameAreaCells) {
    readWord(console, address++);
    // Written before the end test, because the word that ends the message still carries text.
    writeEightCharacters(console, true);
    if (console.word.bytes[0] == 0 || wordLow32(console.word) == 0) return;
  }
}

void writeWordCharacters(FrameRecords& console) { writeEightCharacters(console, false); }

// The number serves only the compile-time check below; a call goes by the row's position.
struct FieldRoutineRow {
  Routine number;
  FieldRoutine routine;
};

// Spare numbers (10, 16-18) write a question mark, as 1 does.
constexpr FieldRoutineRow kFieldRoutineTable[] = {
    {Routine::DrawBufferAsDescription, drawBufferAsDescription},
    {Routine::QuestionMark, writeQuestionMark},
    {Routine::DrawGeneratorPeriod, drawGeneratorPeriod},
    {Routine::SelectIndexRegister, selectIndexRegister},
    {Routine::StarStyleOn, starStyleOn},
    {Routine::StarStyleOff, starStyleOff},
    {Routine::MarkControlWordRow, markControlWordRow},
    {Routine::MultiplyBaseBy8, multiplyBaseBy8},
    {Routine::MultiplyBaseBy4, multiplyBaseBy4},
    {Routine::DrawMachineState, drawMachineState},
    {Routine::QuestionMark10, writeQuestionMark},
    {Routine::WriteFrameDigit, writeFrameDigit},
    {Routine::AindOn, aindOn},
    {Routine::AindOff, aindOff},
    {Routine::InvertOn, invertOn},
    {Routine::InvertOff, invertOff},
    {Routine::QuestionMark16, writeQuestionMark},
    {Routine::QuestionMark17, writeQuestionMark},
    {Routine::QuestionMark18, writeQuestionMark},
    {Routine::WatchWord, watchWord},
    {Routine::CopyWordBuffer, copyWordBuffer},
    {Routine::DrawMemorySize, drawMemorySize},
    {Routine::WriteCorrectedBit, writeCorrectedBit},
    {Routine::ShowListingAddress, showListingAddress},
    {Routine::AddressRow, addressRow},
    {Routine::ReadAddressedWord, readAddressedWord},
    {Routine::SetListingAddress, setListingAddress},
    {Routine::ReadListingWord, readListingWord},
    {Routine::SetRemainingBits, setRemainingBits},
    {Routine::LocateOsList, locateOsList},
    {Routine::WriteOsListName, writeOsListName},
    {Routine::LocateOsListValue, locateOsListValue},
    {Routine::ReadOsListValue, readOsListValue},
    {Routine::ChooseByWordBit, chooseByWordBit},
    {Routine::WriteWordAsText, writeWordAsText},
    {Routine::ListingFromWordAddress, listingFromWordAddress},
    {Routine::DrawAkStopValue, drawAkStopValue},
    {Routine::DrawAchStopValue, drawAchStopValue},
    {Routine::DrawPktStopValue, drawPktStopValue},
    {Routine::AddressThroughputTable, addressThroughputTable},
    {Routine::WriteThroughput, writeThroughput},
    {Routine::MarkParityErrors, markParityErrors},
    {Routine::SkipForWideListing, skipForWideListing},
    {Routine::SaveAttribute, saveAttribute},
    {Routine::RestoreAttribute, restoreAttribute},
    {Routine::WriteOsStopCode, writeOsStopCode},
    {Routine::WriteModuleName, writeModuleName},
    {Routine::WriteOsStopMessage, writeOsStopMessage},
    {Routine::WriteWordCharacters, writeWordCharacters},
};
static_assert(std::size(kFieldRoutineTable) == kFieldRoutineCount);

// callFieldRoutine indexes the table directly, so a row out of order would run the wrong routine.
// This check and the count above turn a misplaced, missing or extra row into a build error.
constexpr bool everyRoutineInItsPlace() {
  for (std::size_t i = 0; i < std::size(kFieldRoutineTable); ++i) {
    if (static_cast<std::size_t>(kFieldRoutineTable[i].number) != i) return false;
  }
  return true;
}
static_assert(everyRoutineInItsPlace());

}  // namespace

void callFieldRoutine(FrameRecords& console, int number) {
  // A number outside the table does nothing.
  if (number >= 0 && number < kFieldRoutineCount) kFieldRoutineTable[number].routine(console);
}

// Writes bytes 7 down to 0 of the WordBuffer. Codes from kFirstKoiCode on go through the KOI
// table; 0 and 0x20-0x80 are shown as they are or, with lookAlikes, by their substitutes; the
// remaining codes become blanks.
void writeEightCharacters(FrameRecords& console, bool lookAlikes) {
  for (int i = 7; i >= 0; --i) {
    const uint8_t b = console.word.bytes[i];
    uint8_t shown = kBlankShown;
    if (b >= kFirstKoiCode) {
      shown = kKoiTable[b - kFirstKoiCode];
    } else if (b == 0 || (b >= 0x20 && b <= 0x80)) {
      shown = lookAlikes ? lookAlike(b) : b;
    }
    writeCharacter(console, shown);
  }
}

bool wordBit(const WordBuffer& word, int bit) {
  // The range is tested before the byte is touched, so callers may pass a computed position that
  // falls outside the word. Bit 63 is the top bit of byte 7.
  return bit >= 0 && bit < kWordBits && ((word.bytes[bit / 8] >> (bit % 8)) & 1);
}

uint32_t wordLow32(const WordBuffer& word) {
  // Byte 0 is the lowest. Byte 3 is widened to unsigned first, because shifting it as an int could
  // reach the sign bit.
  return word.bytes[0] | (word.bytes[1] << 8) | (word.bytes[2] << 16) | (static_cast<uint32_t>(word.bytes[3]) << 24);
}

// The reverse of wordLow32; bytes 4 and up, with the tag and check bits, stay as they were.
void setWordLow32(WordBuffer& word, uint32_t value) {
  for (int i = 0; i < 4; ++i) word.bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace velzor
