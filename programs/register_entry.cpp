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

// The word built in the WordBuffer goes where the selection's address says; frame 0 shows the
// registers again after a load. explicitCheckBits: the value typed carried its own check bits.
using StoreAction = void (*)(FrameRecords& records, bool explicitCheckBits);
// The latch copies are given to every load for the one that sets a latch (РК's).
using LoadRegister = void (*)(PortIo& port, ControlShadow& latches, uint32_t value);

void refreshFrameZero(FrameRecords& records) {
  if (records.selection.currentFrame == 0) showFrame(records, 0);
}

void storeMemoryWord(FrameRecords& records, bool explicitCheckBits) {
  std::array<uint8_t, kMemoryWordRecordBytes> record{};
  std::reverse_copy(records.word.bytes.begin(), records.word.bytes.begin() + kMemoryWordRecordBytes, record.begin());
  if (!explicitCheckBits) setCheckBits(record.data());
  writeMemoryWord(records.pc.port, record.data(), records.selection.listingAddress);
}

// Index 0 is the interface's register; index n a stop value, entry n + firstStopValue.
void storeAddressOrStopValue(FrameRecords& records, LoadRegister load, int firstStopValue) {
  const uint32_t value = wordLow32(records.word);
  const uint32_t index = records.selection.listingAddress;
  if (index == 0) {
    load(records.pc.port, records.latches, value);
    refreshFrameZero(records);
    return;
  }
  const uint32_t entry = index + static_cast<uint32_t>(firstStopValue);
  if (entry < records.stopValues.entry.size()) records.stopValues.entry[entry] = value;
}

void loadAk(PortIo& port, ControlShadow&, uint32_t value) { writeLongRegister(port, kAkRegister, value); }
void loadAch(PortIo& port, ControlShadow&, uint32_t value) { writeLongRegister(port, kAchRegister, value); }
void loadPkt(PortIo& port, ControlShadow& latches, uint32_t value) {
  setLatchBit(port, latches, imap::kOperatorStop);
  loadPktValue(port, value);
}

void storeAk(FrameRecords& records, bool) { storeAddressOrStopValue(records, loadAk, -1); }
void storeAch(FrameRecords& records, bool) { storeAddressOrStopValue(records, loadAch, 3); }
void storeRk(FrameRecords& records, bool) { storeAddressOrStopValue(records, loadPkt, 7); }
// СМ is only shown.
void storeNothing(FrameRecords&, bool) {}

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

const RegisterEntryRow& rowInUse(const RegisterEntryState& entry) { return kRegisterEntryTable[entry.entryKind]; }
// entryFormat: the DirectiveConsole's, chosen by the terminator that opened the word.
const EntryFormat& formatInUse(const RegisterEntryState& entry, uint16_t entryFormat) {
  return rowInUse(entry).formats[entryFormat];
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
// A layout character it does not know is reported on the console output and costs a digit.
void fillFromLayout(WordBuffer& word, ConsoleStream& output, std::string_view layout, DigitsBackwards digits) {
  int bit = 0;
  for (const char code : layout) {
    if (digits.exhausted()) return;
    switch (code) {
      case '7': putBits(word, bit, digits.take(), 3); break;
      case '3': putBits(word, bit, digits.take(), 2); break;
      case '1': putBits(word, bit, digits.take(), 1); break;
      case 'F': putBits(word, bit, digits.take(), 4); break;
      case '0': ++bit; break;
      case ' ': break;
      case '.': bit = 16 + bit % 8; break;
      default:
        output.write("case in <closel>\n");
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
void readTag(WordBuffer& word, RegisterEntryState& entry, const uint8_t* p, const uint8_t* end) {
  uint8_t tag = 0;
  for (int digits = 0; digits < 2 && p < end && *p != ' '; ++digits) tag = static_cast<uint8_t>((tag << 3) | (*p++ & 7));
  if (p < end) {
    entry.explicitCheckBits = true;
    tag = static_cast<uint8_t>(tag & ~(imap::kTagHighCheckBit | imap::kTagLowCheckBit));
    if (checkDigit(p, end)) tag |= imap::kTagHighCheckBit;
    if (checkDigit(p, end)) tag |= imap::kTagLowCheckBit;
  }
  word.bytes[kTagByte] = tag;
}

// ---- Checking a line ------------------------------------------------------------------------

uint16_t characterError(uint8_t c, bool hexadecimal) {
  if (c < '0') return kBelowZero;
  if (!hexadecimal) return c > '7' ? kNotOctal : 0;
  return c <= '9' || hexLetterValue(c) >= 0 ? 0 : kNotHexadecimal;
}

// "\" on an open word checks the line in the other of octal and hexadecimal; the third format has no other.
bool checkedAsHexadecimal(const CommandLine& line, const FrameSelection& selection) {
  const bool otherBase =
      line.lineTerminator == '\\' && selection.registerEntryActive && selection.displayFormat != kThirdFormat;
  return (selection.displayFormat == kHexadecimal) != otherBase;
}

// Every character but blanks and "Т" a digit of the base; only a clean line has its hexadecimal
// letters replaced by their values, so a line that runs as a directive keeps its name. The first
// other character and its error number are kept for the message.
bool digitsOfTheBase(CommandLine& line, int length, bool hexadecimal, DispatchState& dispatch, RegisterEntryState& entry) {
  auto& text = line.text;
  for (int i = 0; i < length; ++i) {
    const uint8_t c = text[static_cast<size_t>(i)];
    if (c == ' ' || c == kTagLetter) continue;
    if (const uint16_t error = characterError(c, hexadecimal)) {
      dispatch.registerEntryError = error;
      entry.offendingCharacter = c;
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
bool openedByName(const CommandLine& line, RegisterEntryState& entry, FrameSelection& selection, DispatchState& dispatch) {
  const auto& text = line.text;
  for (uint16_t row = 0; row < kRegisterEntryRows; ++row) {
    const std::string_view name = kRegisterEntryTable[row].name;
    if (!std::equal(name.begin(), name.end(), text.begin(), [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
      continue;
    entry.entryKind = row;
    entry.namedEntry = true;
    selection.listingAddress = 0;
    dispatch.argCursor = static_cast<int>(name.size());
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
void entryNewLine(ConsoleStream& output) { output.write("\n"); }

// The program name and the prompt are shown again; while the OS runs the prompt follows its tag.
void leaveRegisterEntry(FrameRecords& records, MonitorState& monitor, RegisterEntryState& entry) {
  showProgramName(records, monitor);
  records.line.lineTerminator = 0;
  entry.entryKind = kMemoryWord;
  entry.namedEntry = false;
  records.selection.registerEntryActive = false;
  records.line.lineStarted = false;
  showPrompt(records, monitor);
}

void showEntry(FrameRecords& records, const RegisterEntryState& entry, uint16_t entryFormat) {
  ConsoleStream& output = records.pc.console;
  entryNewLine(output);
  drawStatusRows(records, formatInUse(entry, entryFormat).display);
  if (entryFormat == kBitFormat) {
    entryNewLine(output);
    drawStatusRows(records, entry.entryKind == kSmEntry ? kSmBitRuler.bytes() : kMemoryBitRuler.bytes());
    entryNewLine(output);
    entryNewLine(output);
    drawStatusRows(records, kBitRow.bytes());
    output.write(cursorTo(Place::kEntryValue).view());
    return;
  }
  const int column = formatInUse(entry, entryFormat).valueColumns[records.selection.displayFormat];
  output.write(cursorTo(ScreenPlace{placeOf(Place::kEntryValue).row, column}).view());
}

// Outside memory, all ones becomes the highest address and the rest 0, so stepping wraps around;
// a register index above the row's limit becomes 0.
void clampAddress(uint32_t& address, const RegisterEntryState& entry) {
  if (address == 0xFFFFFFFFu) {
    address = kHighestAddress;
  } else if (address > kHighestAddress) {
    address = 0;
  }
  if (entry.namedEntry && address > rowInUse(entry).indexLimit) address = 0;
}

// Typed digits on an opening line while a word is open are ignored: the same word, another format.
void openEntry(ProgramConsole& console, uint16_t format, int length) {
  if (length > 0 && !console.selection.registerEntryActive) {
    if (!console.registerEntry.namedEntry) console.dispatch.argCursor = 0;
    console.selection.listingAddress = readOctalOrHexDigits(arguments(console));
  }
  clampAddress(console.selection.listingAddress, console.registerEntry);
  console.entryFormat = format;
  showEntry(console, console.registerEntry, format);
  console.selection.registerEntryActive = true;
}

void store(FrameRecords& records, RegisterEntryState& entry, uint16_t entryFormat, int length) {
  const uint8_t* text = records.line.text.data();
  const EntryFormat& format = formatInUse(entry, entryFormat);
  buildWordFromDigits(records, entry, format.layouts[records.selection.displayFormat], text, text + length);
  drawStatusRows(records, format.afterStore);
}

void step(FrameRecords& records, RegisterEntryState& entry, uint16_t entryFormat, int length, uint32_t delta) {
  if (length > 0) {
    store(records, entry, entryFormat, length);
    entryNewLine(records.pc.console);
  }
  records.selection.listingAddress += delta;
  clampAddress(records.selection.listingAddress, entry);
  showEntry(records, entry, entryFormat);
}

void reportOffendingCharacter(FrameRecords& records, uint16_t error, uint8_t character) {
  ConsoleStream& output = records.pc.console;
  output.beginMessage();
  output.print(kNotDigit.format(), character);
  output.write(kErrorTexts[error - 1]);
  output.endMessage();
  refreshStatusRows(records, status::EmptyDescription.bytes());
  placeInputCursor(records);
}

// A line that is no entry ends the mode and runs as a directive if it names one.
void runAsDirective(ProgramConsole& console) {
  leaveRegisterEntry(console, console.monitor, console.registerEntry);
  dispatchDirective(console);
  if (console.dispatch.dispatchResult == kNoDirective) {
    reportOffendingCharacter(console, console.dispatch.registerEntryError, console.registerEntry.offendingCharacter);
  }
  console.dispatch.registerEntryError = 0;
}

void actOnTerminator(ProgramConsole& console, int length) {
  const uint16_t terminator = console.line.lineTerminator;
  if (const auto format = kOpeningTerminators.find(static_cast<char>(terminator));
      terminator < 0x80 && format != std::string_view::npos) {
    openEntry(console, static_cast<uint16_t>(format), length);
    return;
  }
  RegisterEntryState& entry = console.registerEntry;
  switch (terminator) {
    case '+': case '=':
      step(console, entry, console.entryFormat, length, 1);
      break;
    case '-':
      step(console, entry, console.entryFormat, length, 0xFFFFFFFFu);
      break;
    case kEnter:
      if (length > 0) store(console, entry, console.entryFormat, length);
      leaveRegisterEntry(console, console.monitor, entry);
      break;
    case '\\':
      leaveRegisterEntry(console, console.monitor, entry);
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
  CommandLine& line = console.line;
  const int length = typedLength(line);
  const bool named = !console.selection.registerEntryActive && line.text[0] >= 0x80 &&
                     openedByName(line, console.registerEntry, console.selection, console.dispatch);
  const bool hexadecimal = checkedAsHexadecimal(line, console.selection);
  if (!named && !digitsOfTheBase(line, length, hexadecimal, console.dispatch, console.registerEntry)) {
    runAsDirective(console);
    return;
  }
  actOnTerminator(console, length);
}

void redrawOpenEntry(ProgramConsole& console) {
  if (console.selection.registerEntryActive) showEntry(console, console.registerEntry, console.entryFormat);
}

void buildWordFromDigits(FrameRecords& records, RegisterEntryState& entry, std::string_view layout, const uint8_t* first,
                         const uint8_t* end) {
  records.word.bytes.fill(0);
  const uint8_t* digitsEnd = std::find(first, end, kTagLetter);
  if (digitsEnd != end) readTag(records.word, entry, digitsEnd + 1, end);
  fillFromLayout(records.word, records.pc.console, layout, DigitsBackwards{first, digitsEnd});
  rowInUse(entry).store(records, entry.explicitCheckBits);
  entry.explicitCheckBits = false;
}

std::string_view inputLayout(int entryKind, int entryFormat, int displayFormat) {
  return kRegisterEntryTable[static_cast<size_t>(entryKind)].formats[static_cast<size_t>(entryFormat)]
      .layouts[static_cast<size_t>(displayFormat)];
}

}  // namespace velzor
