// The frame description interpreter. A description is a string of bytes ended by 0; operands
// are single bytes after the command, signed unless noted (r = link register, unsigned).
//
//   Y l c            drawing position = anchor = line l, column c; line start = line l
//   X c              drawing position = anchor = column c of this invocation's last Y line
//   U dl dc          drawing position = anchor + 80*dl + dc
//   Z F Q J          2, 3, 4, 5 blanks
//   L n ch           ch n times
//   W chars 0        each character followed by a blank
//   B r bits         bits of register r, selector 0
//   A s r bits       bits of register r, selector s + base
//   P n bits         bits of console value n (0: the start register read back, 1: generator period)
//   T r digits       octal digits of register r, selector 0 (saved value = value)
//   G s r digits     the same, selector base + s
//   M s r digits     the same, selector s
//   C digits         octal digits of the last value, no read
//   H s r k h list   clear the word, build it: k reads of r, r-1, ..., shifted left h
//   I r k h list     the same with selector operand 0
//   K r k h list     the same, reading r itself k times
//   N r k h list     build with selector operand 0 without clearing
//   O s r k h list   build without clearing
//   E n layout       show the word from bit n-1 (negative n: complement the data bits first)
//   ; layout         show the word from where the last E or ; stopped
//   S n              base + n as a two-cell number
//   R -n body 0      n repetitions, each where the previous one ended
//   R c1 l1 k1 c2 [l2 k2] body 0   repetitions at lines l1.., column k1, then l2.., column k2
//   % n              SharedDescriptions entry n      @ n   WordFormatTable entry n
//   ^ n ops          field routine n                 0     end
//
// bits:   b: bit b&7, then (b>>3)&15 blanks; another bit byte follows while b&0x80
// digits: d: digit of (d>>3)&3 bits from bit d&7, then one of (d>>5)&3 bits; with d&0x80 a byte
//         e follows: a digit of e&3 bits, and with e&0x80 another group byte d
// list:   "-" m (m, m-1, ... 8-h entries, 8 when alternating) or bit numbers 1-72 up to a 0
// layout: L (with L&0x40: (L&0x3F)+1 repetitions of the next byte); 0x87 s L skips s bits;
//         L&7 digit width, (L>>3)&7 digits (0: one digit, no separator); more while L&0x80
#include "frames/interpreter.h"

#include <algorithm>
#include <cstdlib>

#include "frames/catalogue/frames.h"
#include "frames/description_commands.h"
#include "frames/field_routines.h"
#include "frames/frame_records.h"
#include "link/link.h"

namespace velzor {

namespace {

constexpr int kCellsPerLine = 80;
constexpr int kDataBytes = 8;
constexpr int kMaxListEntries = 8;
constexpr uint8_t kAlternatingShift = 0xFF;  // the shift operand -1
// The shared descriptions whose word-building selector routine 3 sets (the И register of РК).
constexpr int kIndexRegisterEntries[] = {static_cast<int>(Shared::Index), static_cast<int>(Shared::IndexHigh)};

int cellOf(int line, int column) { return line * kCellsPerLine + column - 1; }

void setWordBit(WordBuffer& word, int bit) {
  if (bit >= 0 && bit < kWordBits) word.bytes[bit / 8] = static_cast<uint8_t>(word.bytes[bit / 8] | (1 << (bit % 8)));
}

// The selector goes over the link before the read; the read step sets it back to 0.
uint8_t readSelected(FrameRecords& console, int selector, uint8_t reg) {
  console.draw.selector = static_cast<uint16_t>(selector);
  linkSelect(console.pc.port, static_cast<uint8_t>(selector));
  return readFrameRegister(console, reg);
}

// ---- Bits and octal digits ----------------------------------------------------------------

void showBits(FrameRecords& console, uint8_t value) {
  DrawState& d = console.draw;
  uint8_t b = 0;
  do {
    b = nextByte(d);
    const bool set = (((value >> (b & 7)) & 1) != 0) != d.invert;
    const uint8_t shown = d.starStyle ? (set ? '*' : ' ') : (set ? '1' : '0');
    writeCharacter(console, shown);
    writeBlanks(console, (b >> 3) & 15);
  } while (b & 0x80);
}

// A digit of width bits whose highest bit is top; returns the next digit's highest bit.
int writeOctalDigit(FrameRecords& console, uint8_t value, int top, int width) {
  const int shift = top - width + 1;
  const unsigned bits = shift >= 0 ? value >> shift : static_cast<unsigned>(value) << -shift;
  writeCharacter(console, static_cast<uint8_t>('0' + (bits & ((1u << width) - 1))));
  return top - width;
}

void showOctalDigits(FrameRecords& console, uint8_t value) {
  DrawState& d = console.draw;
  for (;;) {
    const uint8_t group = nextByte(d);
    int top = writeOctalDigit(console, value, group & 7, (group >> 3) & 3);
    const int second = (group >> 5) & 3;
    if (second == 0) return;
    top = writeOctalDigit(console, value, top, second);
    if (!(group & 0x80)) return;
    const uint8_t extra = nextByte(d);
    writeOctalDigit(console, value, top, extra & 3);
    if (!(extra & 0x80)) return;
  }
}

void registerDigits(FrameRecords& console, int selector, uint8_t reg) {
  console.draw.savedValue = readSelected(console, selector, reg);
  showOctalDigits(console, console.draw.savedValue);
}

// ---- Building the word --------------------------------------------------------------------

struct BitList {
  int entries[kMaxListEntries];
  int count;
};

BitList readBitList(DrawState& d, int shift, bool alternating) {
  BitList list{{}, 0};
  if (*d.readPosition == '-') {
    ++d.readPosition;
    const int start = nextByte(d);
    list.count = alternating ? kMaxListEntries : std::clamp(kMaxListEntries - shift, 0, kMaxListEntries);
    for (int i = 0; i < list.count; ++i) list.entries[i] = start - i;
    return list;
  }
  for (uint8_t b = nextByte(d); b != 0; b = nextByte(d)) {
    if (list.count < kMaxListEntries) list.entries[list.count++] = b;
  }
  return list;
}

// One register value into the word: entry i takes bit 7 - i, then moves on by its step.
void spreadValue(DrawState& d, WordBuffer& word, BitList& list, uint8_t shifted, bool alternating) {
  for (int i = 0; i < list.count; ++i) {
    int step = list.count;
    if (alternating) {
      d.alternatingSign = -d.alternatingSign;
      step = d.alternatingSign;
    }
    if ((shifted >> (7 - i)) & 1) setWordBit(word, list.entries[i] - 1);
    list.entries[i] -= step;
  }
}

// H and O carry a selector before the register, the count and the shift; I, K and N do not.
void buildWord(FrameRecords& console, uint8_t command, const desc::Operands& operands) {
  DrawState& d = console.draw;
  if (command == 'H' || command == 'I' || command == 'K') console.word.bytes.fill(0);
  const int first = (command == 'H' || command == 'O') ? 1 : 0;
  const int selectorOperand = first == 1 ? operands.signedAt(0) : 0;
  const int selector = d.indexRegisterWord ? console.fields.indexRegisterSelector : selectorOperand;
  d.selector = static_cast<uint16_t>(selector + d.base);
  linkSelect(console.pc.port, static_cast<uint8_t>(d.selector));
  uint8_t reg = operands.byteAt(first);
  const int count = operands.signedAt(first + 1);
  const uint8_t shiftOperand = operands.byteAt(first + 2);
  const bool alternating = shiftOperand == kAlternatingShift;
  const int shift = alternating ? 0 : std::clamp<int>(static_cast<int8_t>(shiftOperand), 0, 8);
  BitList list = readBitList(d, shift, alternating);
  for (int read = 0; read < count; ++read) {
    const uint8_t value = readFrameRegister(console, reg);
    d.lastValue = static_cast<uint8_t>((value << shift) & 0xFF);
    spreadValue(d, console.word, list, d.lastValue, alternating);
    if (command != 'K') --reg;
  }
  d.remainingBits = kWordBits;
}

// ---- Showing the word ---------------------------------------------------------------------

// One group of digits from bit p down; returns whether it wrote a separator.
bool showGroup(FrameRecords& console, uint8_t layout, int& p) {
  const int width = layout & 7;
  int digits = (layout >> 3) & 7;
  bool separator = digits != 0 && width != 0;
  digits = std::max(digits, 1);
  for (int i = 0; i < digits; ++i) {
    if (width == 0) {
      writeCharacter(console, ' ');
      continue;
    }
    int number = 0;
    for (int b = 0; b < width; ++b) number = (number << 1) | (wordBit(console.word, p--) ? 1 : 0);
    writeCharacter(console, console.display.hexDigitTable[number & 15]);
  }
  if (separator) writeCharacter(console, ' ');
  return separator;
}

void showWord(FrameRecords& console, int p) {
  DrawState& d = console.draw;
  bool separatorWritten = false;
  uint8_t layout = 0;
  do {
    layout = nextByte(d);
    int repetitions = 1;
    if (layout & 0x40) {
      repetitions = (layout & 0x3F) + 1;
      layout = nextByte(d);
    }
    for (int r = 0; r < repetitions; ++r) {
      if (layout == 0x87) {
        p -= nextSigned(d);
        layout = nextByte(d);
      }
      separatorWritten = showGroup(console, layout, p);
    }
  } while (layout & 0x80);
  d.remainingBits = static_cast<int16_t>(p + 1);
  if (separatorWritten) --d.drawingPosition;
}

void showWordFrom(FrameRecords& console, int bitCount) {
  if (bitCount < 0) {
    for (int i = 0; i < kDataBytes; ++i) console.word.bytes[i] = static_cast<uint8_t>(~console.word.bytes[i]);
  }
  showWord(console, std::abs(bitCount) - 1);
}

// ---- Repetition ---------------------------------------------------------------------------

// The repetitions a body gets: those asked for while the drawing's bound lasts, then one.
int grantRepetitions(DrawState& d, int asked) {
  const int granted = std::min(asked, std::max(d.repetitionsLeft, 1));
  d.repetitionsLeft = std::max(d.repetitionsLeft - granted, 0);
  return granted;
}

void repeatInPlace(FrameRecords& console, int count) {
  DrawState& d = console.draw;
  const uint8_t* body = d.readPosition;
  const uint8_t* end = body;
  const int before = d.drawingPosition;
  int start = before;
  d.base = 0;
  const int granted = grantRepetitions(d, count);
  for (int i = 0; i < granted; ++i) {
    end = drawDescription(console, body, start, d.cells);
    start = d.lastPosition;
    ++d.base;
  }
  d.base = 0;
  d.readPosition = end;
  d.drawingPosition = before;
}

// A first column of c1 rows and a second of c2; a field routine may end it early. With no
// rows at all the body is drawn once, so the read position still reaches its end.
void repeatInRows(FrameRecords& console, int firstCount) {
  DrawState& d = console.draw;
  const int firstLine = nextSigned(d);
  const int firstColumn = nextSigned(d);
  const int secondCount = std::max(nextSigned(d), 0);
  int secondLine = 0;
  int secondColumn = 1;
  if (secondCount != 0) {
    secondLine = nextSigned(d);
    secondColumn = nextSigned(d);
  }
  const uint8_t* body = d.readPosition;
  const uint8_t* end = body;
  const int total = grantRepetitions(d, std::max(firstCount + secondCount, 1));
  int start = d.drawingPosition;
  d.base = 0;
  for (int i = 0; i < total; ++i) {
    start = i < firstCount ? cellOf(firstLine + i, firstColumn) : cellOf(secondLine + i - firstCount, secondColumn);
    end = drawDescription(console, body, start, d.cells);
    ++d.base;
    if (!d.repeatContinue) break;
  }
  d.repeatContinue = true;
  d.base = 0;
  d.readPosition = end;
  d.drawingPosition = start;
}

void repeat(FrameRecords& console, int first) {
  if (first < 0) {
    repeatInPlace(console, -first);
  } else {
    repeatInRows(console, first);
  }
}

// ---- Commands -----------------------------------------------------------------------------

void position(DrawState& d, int cell) {
  d.drawingPosition = cell;
  d.anchor = cell;
}

void writeSpaced(FrameRecords& console) {
  for (uint8_t c = nextByte(console.draw); c != 0; c = nextByte(console.draw)) {
    writeCharacter(console, c);
    writeCharacter(console, ' ');
  }
}

uint8_t consoleValue(const FrameRecords& console, int n) {
  return n == 0 || n == 1 ? static_cast<uint8_t>(console.frameDisplay.consoleValue[n]) : 0;
}

// Reads the command's fixed operands and hands them to its handler; any other byte is shown.
void perform(FrameRecords& console, uint8_t byte) {
  const int row = desc::kCommandRows[byte];
  if (row < 0) {
    writeCharacter(console, byte);
    return;
  }
  const desc::DescriptionCommand& command = desc::kDescriptionCommands[row];
  desc::Operands operands;
  for (int i = 0; i < command.operandBytes; ++i) operands.bytes[static_cast<std::size_t>(i)] = nextByte(console.draw);
  command.perform(console, byte, operands);
}

}  // namespace

namespace desc::perform {

void lineAndColumn(FrameRecords& console, uint8_t, const Operands& operands) {
  DrawState& d = console.draw;
  d.lineStart = cellOf(operands.signedAt(0), 1);
  position(d, d.lineStart + operands.signedAt(1) - 1);
}

void column(FrameRecords& console, uint8_t, const Operands& operands) {
  position(console.draw, console.draw.lineStart + operands.signedAt(0) - 1);
}

void fromAnchor(FrameRecords& console, uint8_t, const Operands& operands) {
  DrawState& d = console.draw;
  d.drawingPosition = d.anchor + kCellsPerLine * operands.signedAt(0) + operands.signedAt(1);
}

// Z, F, Q and J: 2, 3, 4 and 5 blanks.
void blanks(FrameRecords& console, uint8_t command, const Operands&) {
  constexpr uint8_t kLetters[] = {'Z', 'F', 'Q', 'J'};
  const auto* letter = std::find(std::begin(kLetters), std::end(kLetters), command);
  writeBlanks(console, 2 + static_cast<int>(letter - std::begin(kLetters)));
}

void repeatedCharacter(FrameRecords& console, uint8_t, const Operands& operands) {
  for (int i = 0; i < operands.signedAt(0); ++i) writeCharacter(console, operands.byteAt(1));
}

void spacedText(FrameRecords& console, uint8_t, const Operands&) { writeSpaced(console); }

void registerBits(FrameRecords& console, uint8_t, const Operands& operands) {
  showBits(console, readSelected(console, 0, operands.byteAt(0)));
}

void selectedBits(FrameRecords& console, uint8_t, const Operands& operands) {
  showBits(console, readSelected(console, operands.signedAt(0) + console.draw.base, operands.byteAt(1)));
}

void consoleValueBits(FrameRecords& console, uint8_t, const Operands& operands) {
  showBits(console, consoleValue(console, operands.signedAt(0)));
}

void registerDigits(FrameRecords& console, uint8_t, const Operands& operands) {
  velzor::registerDigits(console, 0, operands.byteAt(0));
}

void baseSelectedDigits(FrameRecords& console, uint8_t, const Operands& operands) {
  velzor::registerDigits(console, console.draw.base + operands.signedAt(0), operands.byteAt(1));
}

void selectedDigits(FrameRecords& console, uint8_t, const Operands& operands) {
  velzor::registerDigits(console, operands.signedAt(0), operands.byteAt(1));
}

void lastValueDigits(FrameRecords& console, uint8_t, const Operands&) { showOctalDigits(console, console.draw.lastValue); }

void buildWord(FrameRecords& console, uint8_t command, const Operands& operands) {
  velzor::buildWord(console, command, operands);
}

void showWord(FrameRecords& console, uint8_t, const Operands& operands) { showWordFrom(console, operands.signedAt(0)); }

void continueWord(FrameRecords& console, uint8_t, const Operands&) {
  velzor::showWord(console, console.draw.remainingBits - 1);
}

void twoCellNumber(FrameRecords& console, uint8_t, const Operands& operands) {
  writeTwoCellNumber(console, console.draw.base + operands.signedAt(0),
                     console.selection.displayFormat == kHexadecimal ? 16 : 8);
}

void repeat(FrameRecords& console, uint8_t, const Operands& operands) { velzor::repeat(console, operands.signedAt(0)); }

void sharedDescription(FrameRecords& console, uint8_t, const Operands& operands) {
  drawSharedDescription(console, operands.signedAt(0));
}

void wordFormat(FrameRecords& console, uint8_t, const Operands& operands) {
  drawAndContinue(console, wordFormatOf(console, operands.signedAt(0)));
}

void fieldRoutine(FrameRecords& console, uint8_t, const Operands& operands) { callFieldRoutine(console, operands.byteAt(0)); }

}  // namespace desc::perform

const uint8_t* drawDescription(FrameRecords& console, const uint8_t* description, int startCell, CellArray cells) {
  DrawState& d = console.draw;
  const uint8_t* const savedRead = d.readPosition;
  const int savedDrawing = d.drawingPosition;
  const int savedLineStart = d.lineStart;
  const CellArray savedCells = d.cells;
  d.readPosition = description;
  d.drawingPosition = startCell;
  d.cells = cells;
  d.selector = 0;
  if (d.depth == 0) d.repetitionsLeft = kMaxRepetitionsPerDrawing;
  if (++d.depth <= kMaxDrawDepth) {
    for (uint8_t byte = nextByte(d); byte != 0; byte = nextByte(d)) perform(console, byte);
  }
  --d.depth;
  const uint8_t* const end = d.readPosition;
  d.lastPosition = d.drawingPosition;
  d.readPosition = savedRead;
  d.drawingPosition = savedDrawing;
  d.lineStart = savedLineStart;
  d.cells = savedCells;
  return end;
}

uint8_t readFrameRegister(FrameRecords& console, uint8_t reg) {
  DrawState& d = console.draw;
  d.registerNumber = reg;
  uint8_t value = 0;
  if (console.display.testDisplayLevel != 0) {
    value = static_cast<uint8_t>(reg | d.selector);
  } else {
    value = linkReadRegister(console.pc.port, reg);
    FrameRecording& r = console.recording;
    // A full recording keeps the live values: nothing is stored or taken beyond its end.
    if (r.recording && r.position < static_cast<int>(r.bytes.size())) {
      if (r.playback) {
        value = r.bytes[r.position++];
      } else {
        r.bytes[r.position++] = value;
      }
    }
  }
  d.selector = 0;
  d.lastValue = static_cast<uint8_t>(value | console.display.allOnesDisplay);
  return d.lastValue;
}

void writeCharacter(FrameRecords& console, uint8_t character) {
  DrawState& d = console.draw;
  if (d.drawingPosition >= 0 && d.drawingPosition < d.cells.cells) {
    d.cells.bytes[2 * d.drawingPosition] = character;
    d.cells.bytes[2 * d.drawingPosition + 1] = static_cast<uint8_t>(d.currentAttribute);
  }
  ++d.drawingPosition;
}

void writeBlanks(FrameRecords& console, int count) {
  for (int i = 0; i < count; ++i) writeCharacter(console, ' ');
}

void writeTwoCellNumber(FrameRecords& console, int value, int radix) {
  const auto& digits = console.display.hexDigitTable;
  if (value < 0 || value >= radix * radix) {
    writeCharacter(console, '*');
    writeCharacter(console, '*');
  } else if (value < radix) {
    writeCharacter(console, digits[value]);
    writeCharacter(console, ' ');
  } else {
    writeCharacter(console, digits[value / radix]);
    writeCharacter(console, digits[value % radix]);
  }
}

const uint8_t* sharedDescriptionOf(const FrameRecords& console, int entry) {
  const Catalogue& catalogue = console.frameDisplay.catalogue;
  if (entry < 0 || entry >= kSharedDescriptionCount || catalogue.shared == nullptr) return nullptr;
  return catalogue.shared(entry);
}

const uint8_t* wordFormatOf(const FrameRecords& console, int entry) {
  const Catalogue& catalogue = console.frameDisplay.catalogue;
  const int format = console.selection.displayFormat;
  if (entry < 0 || entry >= kWordFormatCount || format >= kDisplayFormatCount || catalogue.format == nullptr) return nullptr;
  return catalogue.format(entry, format);
}

void drawSharedDescription(FrameRecords& console, int entry) {
  DrawState& d = console.draw;
  const bool saved = d.indexRegisterWord;
  d.indexRegisterWord = std::find(std::begin(kIndexRegisterEntries), std::end(kIndexRegisterEntries), entry) !=
                        std::end(kIndexRegisterEntries);
  drawAndContinue(console, sharedDescriptionOf(console, entry));
  d.indexRegisterWord = saved;
}

void drawPiece(FrameRecords& console, const uint8_t* description) {
  if (description != nullptr) drawDescription(console, description, console.draw.drawingPosition, console.draw.cells);
}

void drawAndContinue(FrameRecords& console, const uint8_t* description) {
  if (description == nullptr) return;
  drawPiece(console, description);
  console.draw.drawingPosition = console.draw.lastPosition;
}

}  // namespace velzor
