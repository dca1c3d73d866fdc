// Frames 7 and 8, 0...31РАМ0...31РАФ and 32...63РАМ32...63РАФ: the page table, 32 entries a
// frame in two columns, and below it the paging interrupts, the mode and the memory size.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

// Entry numbers First ... First + 31, the left column from line 4 and the right one beside it.
template <int First>
constexpr auto kStatic = describe(
    Y(3, 1), shared(Shared::PageHeader),
    repeatRows(Column{16, 4, 1}, Column{16, 4, 42}, S(First)),
    Y(21, 12), text("ЧЦП К ОСП      РМС   КОД   РАЗМЕР"));

// Entry e under selector 64 + e: РАФ in the low six bits of 0xD2-0xD0, its КР in bit 7 of 0xD3;
// РАМ in the low four bits of 0xCF and in 0xCE, 0xCD; its КР, РСП, РЗЗ, РФО in bits 7-4 of 0xCC.
template <int First>
constexpr auto kEntry = seq(H(64 + First, 0xD2, 3, 2, down(72)), at(11), Z, A(64 + First, 0xD3, bit(7, 2)),
                            H(64 + First, 0xCF, 1, 4, down(70)), O(64 + First, 0xCE, 2, 0, down(66)), at(12),
                            Z, A(64 + First, 0xCC, bit(7, 2), bit(6, 3), bit(5, 3), bit(4)));

// ЧИСЕЛ К, ЧЦП and ОСП of the internal interrupts (0x20), then the memory mode register 0xD3:
// РМС bit 7, КОД bits 6-4, and the size that routine 21 reads from bits 3-0.
constexpr auto kMemoryMode = seq(Y(22, 13), B(0x20, bit(5, 2), bit(6, 2), bit(4)), X(28), B(0xD3, bit(7)),
                                 X(34), T(0xD3, octal(6, 3)), X(41), routine(Routine::DrawMemorySize));

template <int First>
constexpr auto kDynamic = describe(repeatRows(Column{16, 4, 4}, Column{16, 4, 45}, kEntry<First>), kMemoryMode);

}  // namespace

constinit const FramePair kFrame7{kStatic<0>.bytes(), kDynamic<0>.bytes()};
constinit const FramePair kFrame8{kStatic<32>.bytes(), kDynamic<32>.bytes()};

}  // namespace velzor
