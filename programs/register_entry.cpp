#include "programs/register_entry.h"

#include <algorithm>
#include <array>

#include "core/arguments.h"
#include "programs/program_console.h"
#include "core/dispatcher.h"
#include "core/console_services.h"
#include "core/status_rows.h"
#include "platform/cp866_text.h"
#include "platform/key_words.h"
#include "frames/description.h"
#include "frames/field_routines.h"
#include "frames/frame_display.h"
#include "link/interface_map.h"
#include "link/latches.h"
#include "link/memory.h"
#include "platform/screen_places.h"

namespace velzor {

namespace {

using namespace desc;

constexpr int kDisplayFormats = 3;
constexpr int kBitFormat = 4;  // the word bit by bit, over several lines
constexpr uint8_t kTagLetter = cp866("Т").data[0];
constexpr int kDataBits = 64;
constexpr int kTagByte = 8;
// The terminators that open a word, in the order of the entry formats they choose.
constexpr std::string_view kOpeningTerminators = "/:,.;";

enum EntryKind : uint16_t { kMemoryWord = 0, kAkEntry = 1, kAchEntry = 2, kRkEntry = 3, kSmEntry = 4 };
enum EntryError : uint16_t { kNotOctal = 1, kNotHexadecimal = 2, kBelowZero = 3 };

constexpr auto kNotDigit = textAt(Place::kMessage, "%c не ");
// By error number 1-3. The third spells "р" with a Latin "p".
constexpr auto kNotOctalText = cp866Text("в (8) сис.");
constexpr auto kNotHexadecimalText = cp866Text("в (16) сис.");
constexpr auto kNotAllowedText = cp866Text("pазpешен");
constexpr std::array<std::string_view, 3> kErrorTexts = {kNotOctalText.view(), kNotHexadecimalText.view(),
                                                         kNotAllowedText.view()};
constexpr auto kNotFormatCr = cp866Text("Это не FORMAT-CR");

// ---- Descriptions ---------------------------------------------------------------------------
// Opening a word draws row 24 afresh: the address, "/" and the word; a store redraws the value
// on row 25, where it was typed.

template <typename... Shown>
constexpr auto memoryWord(const Shown&... shown) {
  return describe(shared(Shared::EntryAddress), text("/"), routine(Routine::ReadListingWord), shown..., shared(Shared::TagAndParity));
}
template <typename... Shown>
constexpr auto memoryWordStored(const Shown&... shown) {
  return describe(status::keep, Y(Place::kStoredValue), routine(Routine::ReadListingWord), shown...,
                  shared(Shared::TagAndParity));
}
template <std::size_t N>
constexpr auto registerHead(const char (&name)[N]) {
  return seq(Y(Place::kOpenedWord), text(name), routine(Routine::ShowListingAddress), routine(Routine::SetRemainingBits, 6),
             at(3), X(18), text("/"));
}
template <std::size_t N>
constexpr auto stopValue(const char (&name)[N], Routine shownBy) {
  return describe(registerHead(name), routine(shownBy));
}
constexpr auto stopValueStored(Routine shownBy) { return describe(status::keep, Y(Place::kStoredValue), routine(shownBy)); }
template <typename... Shown>
constexpr auto smWord(const Shown&... shown) {
  return describe(registerHead("СМ"), shared(Shared::Sm), shown...);
}
template <typename... Shown>
constexpr auto smWordStored(const Shown&... shown) {
  return describe(status::keep, Y(Place::kStoredValue), shared(Shared::Sm), shown...);
}

constexpr auto kWord0 = memoryWord(at(4));
constexpr auto kWord1 = memoryWord(routine(Routine::SetRemainingBits, 64), at(8));
constexpr auto kWord2 = memoryWord(at(7));
constexpr auto kWord3 = memoryWord(at(15), Z, routine(Routine::WriteWordCharacters), Z);
constexpr auto kWord4 = describe(Y(Place::kOpenedBitWord), routine(Routine::ShowListingAddress), at(9), X(18), text("/"));
constexpr auto kWord0Stored = memoryWordStored(at(4));
constexpr auto kWord1Stored = memoryWordStored(routine(Routine::SetRemainingBits, 64), at(8));
constexpr auto kWord2Stored = memoryWordStored(at(7));
constexpr auto kWord3Stored = memoryWordStored(at(15), Z, routine(Routine::WriteWordCharacters), Z);
constexpr auto kWord4Stored =
    describe(status::keep, Y(Place::kEntryValue), routine(Routine::ReadListingWord), shared(Shared::BitRow64));

constexpr auto kAk = stopValue("АК", Routine::DrawAkStopValue);
constexpr auto kAch = stopValue("АЧ", Routine::DrawAchStopValue);
constexpr auto kRk = stopValue("РК", Routine::DrawPktStopValue);
constexpr auto kAkStored = stopValueStored(Routine::DrawAkStopValue);
constexpr auto kAchStored = stopValueStored(Routine::DrawAchStopValue);
constexpr auto kRkStored = stopValueStored(Routine::DrawPktStopValue);

constexpr auto kSm0 = smWord(at(4));
constexpr auto kSm1 = smWord(routine(Routine::SetRemainingBits, 64), at(8));
constexpr auto kSm2 = smWord(at(7));
constexpr auto kSm3 = smWord(at(15));
constexpr auto kSm4 = describe(Y(Place::kOpenedBitWord), text("СМ"), routine(Routine::ShowListingAddress), at(9), X(18), text("/"));
constexpr auto kSm0Stored = smWordStored(at(4));
constexpr auto kSm1Stored = smWordStored(routine(Routine::SetRemainingBits, 64), at(8));
constexpr auto kSm2Stored = smWordStored(at(7));
constexpr auto kSm3Stored = smWordStored(at(15));
constexpr auto kSm4Stored = describe(status::keep, Y(Place::kEntryValue), shared(Shared::Sm), shared(Shared::BitRow64));

// Entry format 4: the bit numbers over the word, then the word as a row of bits.
constexpr auto kMemoryBitRuler = describe(Y(Place::kOpenedWord), routine(Routine::ReadListingWord), at(13));
constexpr auto kSmBitRuler = describe(Y(Place::kOpenedWord), shared(Shared::Sm), at(13));
constexpr auto kBitRow = describe(Y(Place::kOpenedWord), shared(Shared::BitRow64));

// ---- Input layouts and value columns --------------------------------------------------------

using Layouts = std::array<std::string_view, kDisplayFormats>;  // octal, hexadecimal, third format
using Columns = std::array<uint8_t, kDisplayFormats>;           // of row 25, where the value is typed

constexpr auto kSingleBits = [] {
  std::array<char, kDataBits> bits{};
  bits.fill('1');
  return bits;
}();
constexpr auto kSingleBitsAfterPoint = [] {
  std::array<char, 1 + kDataBits - 16> bits{};
  bits.fill('1');
  bits[0] = '.';
  return bits;
}();

// A memory word and СМ, by entry format.
constexpr std::array<Layouts, kEntryFormats> kWordLayouts = {{
    {"777 777 777 777 777 777 777 1", "FFFF FFFF FFFF FFFF", ".777 777 777 777 777 7"},
    {"7777 773 773 71 7777 773 773 71", "FFF FF FF F FFF FF FF F", ".7777 773 71 7777 773 71"},
    {"777 777 777 777 777 771 1 7773", "FFFF FFFF FFFF F 1 FF7", ".777 777 777 777 71 1 771"},
    {"773 773 773 773 773 773 773 773", "FF FF FF FF FF FF FF FF", ".773 773 773 773 773 773"},
    {std::string_view(kSingleBits.data(), kSingleBits.size()), std::string_view(kSingleBits.data(), kSingleBits.size()),
     std::string_view(kSingleBitsAfterPoint.data(), kSingleBitsAfterPoint.size())},
}};
constexpr std::array<Columns, kEntryFormats> kWordColumns = {{
    {19, 22, 19}, {19, 22, 19}, {19, 19, 19}, {19, 19, 19}, {19, 19, 19},
}};
// АК and АЧ addresses are 28 bits, an РК command 32.
constexpr Layouts kAddressLayouts = {"777 777 777 1", "FFFF FFF", "777 777 777 1"};
constexpr Layouts kCommandLayouts = {"7777 773 773 71", "FFF FF FF F", "7777 00000000773 71"};

// ---- Store actions --------------------------------------------------------------------------

using StoreAction = void (*)(ProgramConsole&);

void refreshFrameZero(ProgramConsole& console) {
  if (console.selection.currentFrame == 0) showFrame(console, 0);
}

void storeMemoryWord(ProgramConsole& console) {
  std::array<uint8_t, kMemoryWordRecordBytes> record{};
  std::reverse_copy(console.word.bytes.begin(), console.word.bytes.begin() + kMemoryWordRecordBytes, record.begin());
  if (!console.registerEntry.explicitCheckBits) setCheckBits(record.data());
  writeMemoryWord(console.pc.port, record.data(), console.selection.listingAddress);
}

// Index 0 is the interface's register; index n a stop value, entry n + firstStopValue.
void storeAddressOrStopValue(ProgramConsole& console, void (*load)(ProgramConsole&, uint32_t), int firstStopValue) {
  const uint32_t value = wordLow32(console.word);
  const uint32_t index = console.selection.listingAddress;
  if (index == 0) {
    load(console, value);
    refreshFrameZero(console);
    return;
  }
  const uint32_t entry = index + static_cast<uint32_t>(firstStopValue);
  if (entry < console.stopValues.entry.size()) console.stopValues.entry[entry] = value;
}

void loadAk(ProgramConsole& console, uint32_t value) { writeLongRegister(console.pc.port, kAkRegister, value); }
void loadAch(ProgramConsole& console, uint32_t value) { writeLongRegister(console.pc.port, kAchRegister, value); }
void loadPkt(ProgramConsole& console, uint32_t value) {
  setLatchBit(console.pc.port, console.latches, imap::kOperatorStop);
  loadPktValue(console.pc.port, value);
}

void storeAk(ProgramConsole& console) { storeAddressOrStopValue(console, loadAk, -1); }
void storeAch(ProgramConsole& console) { storeAddressOrStopValue(console, loadAch, 3); }
void storeRk(ProgramConsole& console) { storeAddressOrStopValue(console, loadPkt, 7); }
// СМ is only shown.
void storeNothing(ProgramConsole&) {}

// ---- The RegisterEntryTable -----------------------------------------------------------------

struct EntryFormat {
  const uint8_t* display;
  const uint8_t* afterStore;
  Layouts layouts;
  Columns valueColumns;
};

struct RegisterEntryRow {
  std::string_view name;  // code page 866, matched at the start of a line
  uint32_t indexLimit;
  StoreAction store;
  std::array<EntryFormat, kEntryFormats> formats;
};

constexpr std::array<EntryFormat, kEntryFormats> sameInEveryFormat(const uint8_t* display, const uint8_t* afterStore,
                                                                   const Layouts& layouts, const Columns& columns) {
  std::array<EntryFormat, kEntryFormats> formats{};
  formats.fill(EntryFormat{display, afterStore, layouts, columns});
  return formats;
}

constexpr auto kAdrName = cp866Text("АДР");
constexpr auto kAkName = cp866Text("АК");
constexpr auto kAchName = cp866Text("АЧ");
constexpr auto kRkName = cp866Text("РК");
constexpr auto kSmName = cp866Text("СМ");

constexpr std::array<RegisterEntryRow, kRegisterEntryRows> kRegisterEntryTable = {{
    {kAdrName.view(), kHighestAddress, storeMemoryWord, {{
        {kWord0.bytes(), kWord0Stored.bytes(), kWordLayouts[0], kWordColumns[0]},
        {kWord1.bytes(), kWord1Stored.bytes(), kWordLayouts[1], kWordColumns[1]},
        {kWord2.bytes(), kWord2Stored.bytes(), kWordLayouts[2], kWordColumns[2]},
        {kWord3.bytes(), kWord3Stored.bytes(), kWordLayouts[3], kWordColumns[3]},
        {kWord4.bytes(), kWord4Stored.bytes(), kWordLayouts[4], kWordColumns[4]},
    }}},
    {kAkName.view(), 4, storeAk, sameInEveryFormat(kAk.bytes(), kAkStored.bytes(), kAddressLayouts, {19, 21, 19})},
    {kAchName.view(), 4, storeAch, sameInEveryFormat(kAch.bytes(), kAchStored.bytes(), kAddressLayouts, {19, 21, 19})},
    {kRkName.view(), 20, storeRk, sameInEveryFormat(kRk.bytes(), kRkStored.bytes(), kCommandLayouts, {19, 20, 19})},
    {kSmName.view(), 1, storeNothing, {{
        {kSm0.bytes(), kSm0Stored.bytes(), kWordLayouts[0], kWordColumns[0]},
        {kSm1.bytes(), kSm1Stored.bytes(), kWordLayouts[1], kWordColumns[1]},
        {kSm2.bytes(), kSm2Stored.bytes(), kWordLayouts[2], kWordColumns[2]},
        {kSm3.bytes(), kSm3Stored.bytes(), kWordLayouts[3], kWordColumns[3]},
        {kSm4.bytes(), kSm4Stored.bytes(), kWordLayouts[4], kWordColumns[4]},
    }}},
}};

const RegisterEntryRow& rowInUse(const ProgramConsole& console) { return kRegisterEntryTable[console.registerEntry.entryKind]; }
const EntryFormat& formatInUse(const ProgramConsole& console) {
  return rowInUse(console).formats[console.entryFormat];
}

// ---- Building the word ----------------------------------------------------------------------

// The typed digits, taken from the last one backwards; blanks between them are skipped.
struct DigitsBackwards {
  const uint8_t* first;
  const uint8_t* next;  // one past the digit to take next

  bool exhausted() {
    while (next > first && next[-1] == ' ') --next;
    return next == first;
  }
  uint8_t take() { return exhausted() ? 0 : *--next; }
};

void putBits(WordBuffer& word, int& bit, uint8_t digit, int width) {
  for (int i = 0; i < width; ++i, ++bit) {
    if (bit < kDataBits && ((digit >> i) & 1)) word.bytes[bit / 8] = static_cast<uint8_t>(word.bytes[bit / 8] | (1 << (bit % 8)));
  }
}

// The bits fill the word from bit 0 up, as the layout says, until the layout or the digits end.
void fillFromLayout(ProgramConsole& console, std::string_view layout, DigitsBackwards digits) {
  int bit = 0;
  for (const char code : layout) {
    if (digits.exhausted()) return;
    switch (code) {
      case '7': putBits(console.word, bit, digits.take(), 3); break;
      case '3': putBits(console.word, bit, digits.take(), 2); break;
      case '1': putBits(console.word, bit, digits.take(), 1); break;
      case 'F': putBits(console.word, bit, digits.take(), 4); break;
      case '0': ++bit; break;
      case ' ': break;
      case '.': bit = 16 + bit % 8; break;
      default:
        console.pc.console.write("case in <closel>\n");
        digits.take();
    }
  }
}

const uint8_t* skipBlanks(const uint8_t* p, const uint8_t* end) {
  while (p < end && *p == ' ') ++p;
  return p;
}

// A digit whose low 3 bits are not all 0 sets a check bit; a missing digit leaves it clear.
bool checkDigit(const uint8_t*& p, const uint8_t* end) {
  p = skipBlanks(p, end);
  return p < end && (*p++ & 7) != 0;
}

// After "Т": one or two octal digits of the tag, then, if anything follows, check bits 6 and 5.
void readTag(ProgramConsole& console, const uint8_t* p, const uint8_t* end) {
  uint8_t tag = 0;
  for (int digits = 0; digits < 2 && p < end && *p != ' '; ++digits) tag = static_cast<uint8_t>((tag << 3) | (*p++ & 7));
  if (p < end) {
    console.registerEntry.explicitCheckBits = true;
    tag = static_cast<uint8_t>(tag & ~(imap::kTagHighCheckBit | imap::kTagLowCheckBit));
    if (checkDigit(p, end)) tag |= imap::kTagHighCheckBit;
    if (checkDigit(p, end)) tag |= imap::kTagLowCheckBit;
  }
  console.word.bytes[kTagByte] = tag;
}

// ---- Checking a line ------------------------------------------------------------------------

uint16_t characterError(uint8_t c, bool hexadecimal) {
  if (c < '0') return kBelowZero;
  if (!hexadecimal) return c > '7' ? kNotOctal : 0;
  return c <= '9' || hexLetterValue(c) >= 0 ? 0 : kNotHexadecimal;
}

// Every character but blanks and "Т" a digit of the base; only a clean line has its hexadecimal
// letters replaced by their values, so a line that runs as a directive keeps its name.
bool digitsOfTheBase(ProgramConsole& console, int length) {
  const bool open = console.selection.registerEntryActive;
  bool hexadecimal = console.selection.displayFormat == kHexadecimal;
  if (console.line.lineTerminator == '\\' && open && console.selection.displayFormat != kThirdFormat) {
    hexadecimal = !hexadecimal;
  }
  auto& text = console.line.text;
  for (int i = 0; i < length; ++i) {
    const uint8_t c = text[static_cast<size_t>(i)];
    if (c == ' ' || c == kTagLetter) continue;
    if (const uint16_t error = characterError(c, hexadecimal)) {
      console.dispatch.registerEntryError = error;
      console.registerEntry.offendingCharacter = c;
      return false;
    }
  }
  for (int i = 0; i < length && hexadecimal; ++i) {
    uint8_t& c = text[static_cast<size_t>(i)];
    if (const int value = hexLetterValue(c); value >= 0) c = static_cast<uint8_t>(value);
  }
  return true;
}

// A register name at the start of a line: its row is used from now on, its index read behind it.
bool openedByName(ProgramConsole& console) {
  const auto& text = console.line.text;
  for (uint16_t row = 0; row < kRegisterEntryRows; ++row) {
    const std::string_view name = kRegisterEntryTable[row].name;
    if (!std::equal(name.begin(), name.end(), text.begin(), [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
      continue;
    console.registerEntry.entryKind = row;
    console.registerEntry.namedEntry = true;
    console.selection.listingAddress = 0;
    console.dispatch.argCursor = static_cast<int>(name.size());
    return true;
  }
  return false;
}

int typedLength(const CommandLine& line) {
  const auto end = std::find(line.text.begin(), line.text.end() - 1, 0);
  return static_cast<int>(end - line.text.begin());
}

// ---- The steps of the mode ------------------------------------------------------------------

// The console output's line feed; the screen image is not told, so the entries scroll up the screen.
void entryNewLine(ProgramConsole& console) { console.pc.console.write("\n"); }

void leaveRegisterEntry(ProgramConsole& console) {
  showProgramName(console, console.monitor);
  console.line.lineTerminator = 0;
  console.registerEntry.entryKind = kMemoryWord;
  console.registerEntry.namedEntry = false;
  console.selection.registerEntryActive = false;
  console.line.lineStarted = false;
  showPrompt(console, console.monitor);
}

void showEntry(ProgramConsole& console) {
  entryNewLine(console);
  drawStatusRows(console, formatInUse(console).display);
  if (console.entryFormat == kBitFormat) {
    entryNewLine(console);
    drawStatusRows(console, console.registerEntry.entryKind == kSmEntry ? kSmBitRuler.bytes() : kMemoryBitRuler.bytes());
    entryNewLine(console);
    entryNewLine(console);
    drawStatusRows(console, kBitRow.bytes());
    console.pc.console.write(cursorTo(Place::kEntryValue).view());
    return;
  }
  const int column = formatInUse(console).valueColumns[console.selection.displayFormat];
  console.pc.console.write(cursorTo(ScreenPlace{placeOf(Place::kEntryValue).row, column}).view());
}

// Outside memory, all ones becomes the highest address and the rest 0, so stepping wraps around;
// a register index above the row's limit becomes 0.
void clampAddress(ProgramConsole& console) {
  uint32_t& address = console.selection.listingAddress;
  if (address == 0xFFFFFFFFu) {
    address = kHighestAddress;
  } else if (address > kHighestAddress) {
    address = 0;
  }
  if (console.registerEntry.namedEntry && address > rowInUse(console).indexLimit) address = 0;
}

// Typed digits on an opening line while a word is open are ignored: the same word, another format.
void openEntry(ProgramConsole& console, uint16_t format, int length) {
  if (length > 0 && !console.selection.registerEntryActive) {
    if (!console.registerEntry.namedEntry) console.dispatch.argCursor = 0;
    console.selection.listingAddress = readOctalOrHexDigits(arguments(console));
  }
  clampAddress(console);
  console.entryFormat = format;
  showEntry(console);
  console.selection.registerEntryActive = true;
}

void store(ProgramConsole& console, int length) {
  const uint8_t* text = console.line.text.data();
  buildWordFromDigits(console, formatInUse(console).layouts[console.selection.displayFormat], text, text + length);
  drawStatusRows(console, formatInUse(console).afterStore);
}

void step(ProgramConsole& console, int length, uint32_t delta) {
  if (length > 0) {
    store(console, length);
    entryNewLine(console);
  }
  console.selection.listingAddress += delta;
  clampAddress(console);
  showEntry(console);
}

void reportOffendingCharacter(ProgramConsole& console) {
  const uint16_t error = console.dispatch.registerEntryError;
  console.pc.console.beginMessage();
  console.pc.console.print(kNotDigit.format(), console.registerEntry.offendingCharacter);
  console.pc.console.write(kErrorTexts[error - 1]);
  console.pc.console.endMessage();
  refreshStatusRows(console, status::EmptyDescription.bytes());
  placeInputCursor(console);
}

// A line that is no entry ends the mode and runs as a directive if it names one.
void runAsDirective(ProgramConsole& console) {
  leaveRegisterEntry(console);
  dispatchDirective(console);
  if (console.dispatch.dispatchResult == kNoDirective) reportOffendingCharacter(console);
  console.dispatch.registerEntryError = 0;
}

void actOnTerminator(ProgramConsole& console, int length) {
  const uint16_t terminator = console.line.lineTerminator;
  if (const auto format = kOpeningTerminators.find(static_cast<char>(terminator));
      terminator < 0x80 && format != std::string_view::npos) {
    openEntry(console, static_cast<uint16_t>(format), length);
    return;
  }
  switch (terminator) {
    case '+': case '=':
      step(console, length, 1);
      break;
    case '-':
      step(console, length, 0xFFFFFFFFu);
      break;
    case kEnter:
      if (length > 0) store(console, length);
      leaveRegisterEntry(console);
      break;
    case '\\':
      leaveRegisterEntry(console);
      console.pc.console.writeMessage(kNotFormatCr.view());
      refreshStatusRows(console, status::EmptyDescription.bytes());
      placeInputCursor(console);
      break;
    default:
      break;
  }
}

}  // namespace

void handleEntryLine(ProgramConsole& console) {
  const int length = typedLength(console.line);
  const bool named = !console.selection.registerEntryActive && console.line.text[0] >= 0x80 && openedByName(console);
  if (!named && !digitsOfTheBase(console, length)) {
    runAsDirective(console);
    return;
  }
  actOnTerminator(console, length);
}

void redrawOpenEntry(ProgramConsole& console) {
  if (console.selection.registerEntryActive) showEntry(console);
}

void buildWordFromDigits(ProgramConsole& console, std::string_view layout, const uint8_t* first, const uint8_t* end) {
  console.word.bytes.fill(0);
  const uint8_t* digitsEnd = std::find(first, end, kTagLetter);
  if (digitsEnd != end) readTag(console, digitsEnd + 1, end);
  fillFromLayout(console, layout, DigitsBackwards{first, digitsEnd});
  rowInUse(console).store(console);
  console.registerEntry.explicitCheckBits = false;
}

std::string_view inputLayout(int entryKind, int entryFormat, int displayFormat) {
  return kRegisterEntryTable[static_cast<size_t>(entryKind)].formats[static_cast<size_t>(entryFormat)]
      .layouts[static_cast<size_t>(displayFormat)];
}

}  // namespace velzor
