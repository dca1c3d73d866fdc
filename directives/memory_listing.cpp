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

void applyFormat(Console& console, const ListingFormat& format) {
  MemoryListingDescription& description = console.memoryListing;
  setElement(description, kListingLeadIn, format.leadIn);
  description[kListingRows] = format.rows;
  description[kListingFirstRow] = format.firstRow;
  setElement(description, kListingWordFormat, format.word);
  console.fields.memoryListing64 = format.bitRow;
  if (format.bitRow) console.selection.listingPageLines = format.rows;
}

// A blank or a format letter; false for any other character.
bool takeFormatCharacter(Console& console, uint8_t c) {
  if (c != ' ') {
    const ListingFormat* format = formatOf(c);
    if (format == nullptr) return false;
    applyFormat(console, *format);
  }
  console.frameDisplay.fullRebuildRequest = true;
  return true;
}

// The character at position, or the end of the line past the buffer.
uint8_t characterAt(const Console& console, int position) {
  const auto& text = console.line.text;
  return static_cast<std::size_t>(position) < text.size() ? text[static_cast<std::size_t>(position)] : 0;
}

// "0" alone is the address 0; any other text that reads as 0 ("00", "0Л") keeps the address.
bool zeroAlone(const Console& console) {
  const int cursor = console.dispatch.argCursor;
  const uint8_t next = characterAt(console, cursor + 1);
  return characterAt(console, cursor) == '0' && (next == 0 || next == ' ');
}

// The texts of the top 22 words of the first 256K: octal 777752, hexadecimal 3FFEA written with
// the Cyrillic letters the address reader takes as digits.
constexpr auto kTopOctal = cp866("777752 Л");
constexpr auto kTopHexadecimal = cp866("3ФФЕА Л");

// The command line becomes text, and the ArgCursor stands at its start.
template <std::size_t N>
void replaceLine(Console& console, const Bytes<N>& text) {
  auto& line = console.line.text;
  std::copy_n(text.data.begin(), text.size, line.begin());
  line[text.size] = 0;
  console.dispatch.argCursor = 0;
}

}  // namespace

DirectiveResult memoryDirective(DirectiveConsole& console, int) {
  FrameSelection& selection = console.selection;
  if (zeroAlone(console)) selection.listingAddress = 0;
  const uint32_t address = readOctalOrHex(arguments(console));
  if (address > kLastListingAddress) return DirectiveResult::FirstOutOfRange;  // so is a value that is negative as a signed number
  selection.listingPageLines = kListingPage;
  int& cursor = console.dispatch.argCursor;
  const uint16_t entryFormat = console.entryFormat;
  if (characterAt(console, cursor) == 0 && entryFormat < std::size(kEntryFormatLetters)) {
    takeFormatCharacter(console, kEntryFormatLetters[entryFormat]);
  }
  for (; characterAt(console, cursor) != 0; ++cursor) {
    if (!takeFormatCharacter(console, characterAt(console, cursor))) return DirectiveResult::ParameterError;
  }
  if (address != 0) selection.listingAddress = address;
  selection.currentFrame = kMemoryListingFrame;
  return DirectiveResult::Done;
}

DirectiveResult topOfMemoryDirective(DirectiveConsole& console, int) {
  if (console.selection.displayFormat == kHexadecimal) {
    replaceLine(console, kTopHexadecimal);
  } else {
    replaceLine(console, kTopOctal);
  }
  return memoryDirective(console, 0);
}

}  // namespace velzor
