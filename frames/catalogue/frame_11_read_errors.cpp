// Frame 11, КОРРЕКТИРУЕМЫЕ ОШИБКИ СЧИТЫВАНИЯ: the 16 entries of the corrected read error log,
// read while the machine runs: the bit the syndrome names, the syndrome, the place of the error.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr auto kStatic = describe(
    Y(1, 17), text("КОРРЕКТИРУЕМЫЕ ОШИБКИ СЧИТЫВАНИЯ"),
    Y(2, 21), text("НР СНД   НБЛ НЯЧ НМС НС    АДРЕС(8)"));

// Entry i under selector 32 + i: the 9-bit syndrome in bit 0 of 0xD3 and in 0xD2 (word bits
// 56-48, where routine 22 finds it), НБЛ НЯЧ НМС in bits 7-5 of 0xD3, НС in 0xD1, and the
// address in the low six bits of 0xD0-0xCE. The log keeps six octal digits of the address; the
// others show as Х.
constexpr auto kEntry = seq(H(32, 0xD3, 1, 7, bits(57)), O(32, 0xD2, 1, 0, down(56)),
                            routine(Routine::WriteCorrectedBit), text(" "), E(57, "ooo"),
                            Q, A(32, 0xD3, bit(7, 3), bit(6, 3), bit(5, 2)), G(32, 0xD1, octal(7, 2, 3, 3)),
                            Z, H(32, 0xD0, 3, 2, down(18)), E(18, "o"), text("Х Х.хх"), more("o"), text("."),
                            more("o"), text(" "), more("ooo"));

constexpr auto kDynamic = describe(repeatRows(Column{16, 3, 21}, kEntry));

}  // namespace

constinit const FramePair kFrame11{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
