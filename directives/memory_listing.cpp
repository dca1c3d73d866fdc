#include "directives/memory_listing.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/arguments.h"
#include "directives/directive_console.h"
#include "frames/catalogue.h"
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {

namespace {

using namespace desc;


template <std::size_t N>
constexpr uint8_t letterCode(const char (&utf8)[N]) {
  const auto code = cp866(utf8);
  if (code.size != 1) throw "a format letter is one character";
  return code.data[0];
}

// One element of frame 60's description: two bytes.
using Element = std::array<uint8_t, 2>;
template <std::size_t N>
constexpr Element element(const Bytes<N>& bytes) {
  if (bytes.size != 2) throw "a listing element is two bytes";
  return {bytes.data[0], bytes.data[1]};
}

// What each format letter writes into frame 60's description. The 64-digit row of Д has a page
// of its own and no tag marks (routine 42 steps over them).
struct ListingFormat {
  uint8_t letter;
  Element leadIn;
  uint8_t rows;
  uint8_t firstRow;  // 0 = row 1
  Element word;
  bool bitRow;
};

constexpr Element kTwoBlanks = element(text("  "));

//      letter            lead-in             rows          first row  word shown as
constexpr ListingFormat kListingFormats[] = {
    {letterCode("Л"), kTwoBlanks,         kListingPage, 1, element(at(4)),       false},  // 64 bits, one number
    {letterCode("К"), kTwoBlanks,         kListingPage, 1, element(shared(Shared::TwoInstructions)),  false},  // two instructions
    {letterCode("З"), kTwoBlanks,         kListingPage, 1, element(at(7)),       false},  // one instruction
    {letterCode("А"), kTwoBlanks,         kListingPage, 1, element(routine(Routine::WriteWordAsText)), false},  // characters, bytes
    {letterCode("Б"), kTwoBlanks,         kListingPage, 1, element(at(15)),      false},  // eight bytes
    {letterCode("Д"), element(shared(Shared::MemoryRuler)), kBitRowPage, 3, element(shared(Shared::BitRow64)),  true},   // 64 digits, ruler
};

// The letter that belongs to each format of the register-entry mode, 0-4.
constexpr uint8_t kEntryFormatLetters[] = {letterCode("Л"), letterCode("К"), letterCode("З"), letterCode("А"),
                                           letterCode("Д")};

const ListingFormat* formatOf(uint8_t c) {
  for (const ListingFormat& format : kListingFormats) {
    if (format.letter == c) return &format;
  }
  return nullptr;
}

void setElement(MemoryListingDescription& description, std::size_t offset, const Element& element) {
  description[offset] = element[0];
  description[offset + 1] = element[1];
}

// Frame 60's description, format Д's mark for routine 42 and its page: the frame layer's records.
void applyFormat(FrameRecords& frames, const ListingFormat& format) {
  MemoryListingDescription& description = frames.memoryListing;
  setElement(description, kListingLeadIn, format.leadIn);
  description[kListingRows] = format.rows;
  description[kListingFirstRow] = format.firstRow;
  setElement(description, kListingWordFormat, format.word);
  frames.fields.memoryListing64 = format.bitRow;
  if (format.bitRow) frames.selection.listingPageLines = format.rows;
}

// A blank or a format letter; false for any other character.
bool takeFormatCharacter(FrameRecords& frames, uint8_t c) {
  if (c != ' ') {
    const ListingFormat* format = formatOf(c);
    if (format == nullptr) return false;
    applyFormat(frames, *format);
  }
  frames.frameDisplay.fullRebuildRequest = true;
  return true;
}

// The character ahead places past the read position, or the end of the line past the buffer.
uint8_t characterAt(Arguments args, int ahead = 0) {
  const auto position = static_cast<std::size_t>(args.position + ahead);
  return position < args.text.size() ? args.text[position] : 0;
}

// "0" alone is the address 0; any other text that reads as 0 ("00", "0Л") keeps the address.
bool zeroAlone(Arguments args) {
  const uint8_t next = characterAt(args, 1);
  return characterAt(args) == '0' && (next == 0 || next == ' ');
}

// The texts of the top 22 words of the first 256K: octal 777752, hexadecimal 3FFEA written with
// the Cyrillic letters the address reader takes as digits.
constexpr auto kTopOctal = cp866("777752 Л");
constexpr auto kTopHexadecimal = cp866("3ФФЕА Л");

// The command line becomes text, and the read position stands at its start.
template <std::size_t N>
void replaceLine(Arguments args, const Bytes<N>& text) {
  std::copy_n(text.data.begin(), text.size, args.text.begin());
  args.text[text.size] = 0;
  args.position = 0;
}

}  // namespace

DirectiveResult memoryDirective(DirectiveConsole& console, int) {
  FrameSelection& selection = console.selection;
  const Arguments args = arguments(console);
  if (zeroAlone(args)) selection.listingAddress = 0;
  const uint32_t address = readOctalOrHex(args);
  if (address > kLastListingAddress) return DirectiveResult::FirstOutOfRange;  // so is a value that is negative as a signed number
  selection.listingPageLines = kListingPage;
  const uint16_t entryFormat = console.entryFormat;
  if (characterAt(args) == 0 && entryFormat < std::size(kEntryFormatLetters)) {
    takeFormatCharacter(console, kEntryFormatLetters[entryFormat]);
  }
  for (; characterAt(args) != 0; ++args.position) {
    if (!takeFormatCharacter(console, characterAt(args))) return DirectiveResult::ParameterError;
  }
  if (address != 0) selection.listingAddress = address;
  selection.currentFrame = kMemoryListingFrame;
  return DirectiveResult::Done;
}

DirectiveResult topOfMemoryDirective(DirectiveConsole& console, int) {
  if (console.selection.displayFormat == kHexadecimal) {
    replaceLine(arguments(console), kTopHexadecimal);
  } else {
    replaceLine(arguments(console), kTopOctal);
  }
  return memoryDirective(console, 0);
}

}  // namespace velzor
