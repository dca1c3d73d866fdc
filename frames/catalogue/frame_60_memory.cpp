// Frame 60: the memory listing, one memory word per row from listingAddress on. ПАМ edits the
// console's copy of the dynamic description in place: bytes 0-1 (lead-in), 3 (rows), 4 (first
// row) and 15-16 (the word's format); these are the bytes of format Л.
#include <algorithm>

#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr auto kStatic = describe();

// Each row: the address (listingAddress + row), the word, its picture, then its tag and check
// marks, which routine 42 steps over when the picture is the 64-digit row of format Д.
constexpr auto kListing = describe(
    text("  "),
    repeatRows(Column{22, 1, 1}, routine(Routine::AddressRow), at(9), text(": "), routine(Routine::ReadAddressedWord), at(4), routine(Routine::SkipForWideListing), shared(Shared::TagAndParity)),
    routine(Routine::ListingFromWordAddress));

static_assert(kListing.data[kListingLeadIn] == ' ' && kListing.data[kListingLeadIn + 1] == ' ', "lead-in: two blanks");
static_assert(kListing.data[kListingRows - 1] == 'R', "the repetition follows the lead-in");
static_assert(kListing.data[kListingRows] == 22 && kListing.data[kListingFirstRow] == 1, "22 rows from row 2");
static_assert(kListing.data[kListingWordFormat] == '@' && kListing.data[kListingWordFormat + 1] == 4, "the word in format Л");
static_assert(kListing.data[17] == '^' && kListing.data[18] == 42 && kListing.data[19] == '%', "routine 42 before the tag");
static_assert(kListing.size <= kMemoryListingCapacity, "room for the listing");

constexpr MemoryListingDescription listingBytes() {
  MemoryListingDescription bytes{};
  std::copy(kListing.data.begin(), kListing.data.begin() + static_cast<std::ptrdiff_t>(kListing.size), bytes.begin());
  return bytes;
}

}  // namespace

constinit const uint8_t* const kFrame60Static = kStatic.bytes();
constinit const MemoryListingDescription kFrame60Dynamic = listingBytes();

}  // namespace velzor
