// The shared descriptions (command %): registers and pieces that several frames, the status rows
// and the register-entry mode draw alike. The word is the WordBuffer, bits numbered 0-71.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr auto kAk = describe(I(imap::kAk, 1, down(28)), at(0));
constexpr auto kIndex = describe(H(0, 0x5A, 3, 0, down(69)), shared(Shared::IndexHigh));
constexpr auto kSchas = describe(I(imap::kSchas, 1, down(28)), at(0));
constexpr auto kRkWord = describe(shared(Shared::RkRead), at(2));
constexpr auto kIndexHigh = describe(O(0, 0x5B, 1, 5, down(72)), at(1));
constexpr auto kAch = describe(I(imap::kAch, 1, down(28)), at(0));
constexpr auto kInternalInterrupts = describe(I(0x2B, 12, 0, bits(48, 47, 46, 45)), N(0x2D, 2, 0, down(64)));
constexpr auto kTag6 = describe(I(0x3C, 1, 2, down(72)), at(3));
constexpr auto kModeBits = describe(T(0x3A, octal(4, 2, 3)), Z, B(0x3A, bit(6), bit(5)), B(0x3D, bit(6)),
                                    P(0, bit(7)));
// СМ, then the watch on it that keeps its previous different value for СМ1.
constexpr auto kSm = describe(I(imap::kSm[0], 2, down(48)), N(imap::kSm[1], 3, down(53)), N(imap::kSm[2], 5, down(56)),
                              N(imap::kSm[3], 0, down(64)), routine(Routine::WatchWord));
constexpr auto kAlternating = describe(I(0x37, 8, alternating, bits(57, 56, 41, 40, 25, 24, 9, 8)));
constexpr auto kBrs = describe(H(0, 0x9F, 8, 0, down(72)), at(8));
constexpr auto kPageWord = describe(H(16, 0xDF, 1, 4, down(64)), O(16, 0xDE, 3, 2, down(60)),
                                    O(16, 0xDB, 1, 5, down(42)), O(16, 0xDA, 3, 2, down(39)),
                                    O(16, 0xD7, 1, 5, down(21)), O(16, 0xD6, 3, 2, down(18)));
constexpr auto kPageHeader =
    describe(text("i    РАФ    КР    РАМ    КР РСП РЗЗ РФО  i     РАФ    КР   РАМ    КР РСП РЗЗ РФО"));
constexpr auto kBitRow64 = describe(E(64, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"));
// Bit 6 of each page register, the one the page word leaves out, as three octal digits.
constexpr auto kPageBits = describe(H(16, 0xDE, 1, 1, bits(72)), O(16, 0xDA, 1, 1, bits(71)),
                                    O(16, 0xD6, 1, 1, bits(70)), O(16, 0xDD, 1, 1, bits(69)),
                                    O(16, 0xD9, 1, 1, bits(68)), O(16, 0xD5, 1, 1, bits(67)),
                                    O(16, 0xDC, 1, 1, bits(66)), O(16, 0xD8, 1, 1, bits(65)),
                                    O(16, 0xD4, 1, 1, bits(64)), E(72, "ooo"));
constexpr auto kControllerLabels = describe(Y(16, 62), text("КОНТРОЛЛЕР"),
                                            Y(17, 66), text("ТК     АМП"),
                                            Y(19, 59), text("БЛЧП  ТЧП    МАЧП"),
                                            Y(21, 58), text("ТЗПАРВ ЗЗП    МАОП"));
constexpr auto kControllerFields = describe(Y(18, 66), M(64, 0xE0, octal(5, 3, 3)), X(73), M(64, 0xE1, octal(5, 3, 3)),
                                            Y(20, 61), A(64, 0xE0, bit(7, 4), bit(6)), X(73),
                                            M(64, 0xE2, octal(5, 3, 3)),
                                            Y(22, 61), A(64, 0xE2, bit(7, 4), bit(6)), X(71),
                                            M(64, 0xE3, octal(7, 1, 3)), text(" "), C(octal(3, 1, 3)),
                                            routine(Routine::AindOn));
constexpr auto kBytes3 = describe(E(64, "hh hh hh"), Z, at(14));
constexpr auto kBytes8 = describe(E(64, "hh hh hh hh hh hh hh hh"), L(8, " "));
constexpr auto kHalfNarrowSkip = describe(more("bo qo o", skip(8), "oooo"));
constexpr auto kHalfWideSkip = describe(more("bo qoo ", skip(8), "oooo"));
constexpr auto kHalfNarrow = describe(more("bo qo ooooo"));
constexpr auto kHalfWide = describe(more("bo qoo oooo"));
constexpr auto kRk = describe(shared(Shared::RkRead), at(16));
constexpr auto kTwoInstructions = describe(routine(Routine::SetRemainingBits, 64), at(8));
constexpr auto kMemoryRuler = describe(Y(1, 13), at(13));
constexpr auto kEntryAddress = describe(Y(Place::kOpenedWord), routine(Routine::ShowListingAddress), at(9), X(18));
constexpr auto kTagAndParity = describe(F, E(69, "qo"), F, E(71, "b b"), routine(Routine::MarkParityErrors));
constexpr auto kRpmExtension = describe(I(0x1E, 1, 2, bits(72, 71, 70, 69, 68)), N(0x19, 1, 1, bits(67)),
                                        E(72, "bbbbbb"));
constexpr auto kDigits = describe(text("9876543210"));
constexpr auto kRsmExtension = describe(I(0x1A, 1, 2, down(72)), N(0x19, 1, 2, bits(66, 65)), E(72, "bbbbbbbb"));
constexpr auto kRkRead = describe(I(imap::kRk, 0, down(72)));

struct SharedDescriptionRow {
  Shared entry;
  const uint8_t* bytes;
};

constexpr SharedDescriptionRow kSharedDescriptionTable[] = {
    {Shared::Ak, kAk.bytes()},
    {Shared::Index, kIndex.bytes()},
    {Shared::Schas, kSchas.bytes()},
    {Shared::RkWord, kRkWord.bytes()},
    {Shared::IndexHigh, kIndexHigh.bytes()},
    {Shared::Ach, kAch.bytes()},
    {Shared::InternalInterrupts, kInternalInterrupts.bytes()},
    {Shared::Tag6, kTag6.bytes()},
    {Shared::ModeBits, kModeBits.bytes()},
    {Shared::Sm, kSm.bytes()},
    {Shared::Alternating, kAlternating.bytes()},
    {Shared::Brs, kBrs.bytes()},
    {Shared::PageWord, kPageWord.bytes()},
    {Shared::PageHeader, kPageHeader.bytes()},
    {Shared::BitRow64, kBitRow64.bytes()},
    {Shared::PageBits, kPageBits.bytes()},
    {Shared::ControllerLabels, kControllerLabels.bytes()},
    {Shared::ControllerFields, kControllerFields.bytes()},
    {Shared::Bytes3, kBytes3.bytes()},
    {Shared::Bytes8, kBytes8.bytes()},
    {Shared::HalfNarrowSkip, kHalfNarrowSkip.bytes()},
    {Shared::HalfWideSkip, kHalfWideSkip.bytes()},
    {Shared::HalfNarrow, kHalfNarrow.bytes()},
    {Shared::HalfWide, kHalfWide.bytes()},
    {Shared::Rk, kRk.bytes()},
    {Shared::TwoInstructions, kTwoInstructions.bytes()},
    {Shared::MemoryRuler, kMemoryRuler.bytes()},
    {Shared::EntryAddress, kEntryAddress.bytes()},
    {Shared::TagAndParity, kTagAndParity.bytes()},
    {Shared::RpmExtension, kRpmExtension.bytes()},
    {Shared::Digits, kDigits.bytes()},
    {Shared::RsmExtension, kRsmExtension.bytes()},
    {Shared::RkRead, kRkRead.bytes()},
};
static_assert(std::size(kSharedDescriptionTable) == kSharedDescriptionCount);

constexpr bool everyDescriptionInItsPlace() {
  for (std::size_t i = 0; i < std::size(kSharedDescriptionTable); ++i) {
    if (static_cast<std::size_t>(kSharedDescriptionTable[i].entry) != i) return false;
  }
  return true;
}
static_assert(everyDescriptionInItsPlace());

}  // namespace

const uint8_t* sharedDescriptionBytes(Shared entry) {
  return kSharedDescriptionTable[static_cast<std::size_t>(entry)].bytes;
}

}  // namespace velzor
