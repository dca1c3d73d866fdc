// Frame 10, УПРАВЛЯЮЩИЕ СЛОВА ПАМЯТИ: the 16 memory control words, the one in use marked by "*",
// and the write and read number registers РЗП and РСЧ.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;
using namespace imap;

constexpr auto kStatic = describe(
    Y(1, 29), text("УПРАВЛЯЮЩИЕ СЛОВА ПАМЯТИ"),
    Y(2, 29), text("КОП"), X(63), text("КЧ"),
    Y(3, 8), text("НУС ПУС НАР НБР   ПП ЗП Т ССЧ      А       ЧФ   ЧМТ  Ф МТ С М ОШСЧ"),
    repeatRows(Column{16, 4, 9}, S(0)),
    Y(20, 49), text("ТЕГ КЛ КП КОРР КОД   АЗ1  АЗ2"),
    Y(21, 13), text("РЗП"),
    Y(22, 13), text("РСЧ"));

// Control word i is the page word of selector 16 + i (shared 12): НАР НБР ПП ЗП Т ССЧ in bits
// 63-58, ЧФ and ЧМТ in bits 24-23, the address А in bits 22-0. Ф МТ С М ОШСЧ are bits 7-3 of
// register 0xD3 under the same selector, shown as stars.
constexpr auto kControlWord = seq(routine(Routine::MarkControlWordRow), F, shared(Shared::PageWord), E(64, "b   b     b  b b  b"), Z, at(9),
                                  Q, E(25, "b   b"),
                                  Q, routine(Routine::StarStyleOn), A(16, 0xD3, bit(7, 2), bit(6, 1), bit(5, 1), bit(4, 2), bit(3)), routine(Routine::StarStyleOff));

// A number register: the memory data and tag registers under its selector (РСЧ under 3, kMemorySelector,
// holds the word of the last memory read), with ТЕГ, КЛ, КП and its correction code КОРР КОД, 0xA3.
template <int Line, int Selector>
constexpr auto kNumberRegister = seq(Y(Line, 18), H(Selector, kMemoryData, 0, down(64)), O(Selector, kMemoryTag, 1, 0, down(72)),
                                     at(4), X(50), E(69, "qo"), Z, E(71, "b  b"), X(62), M(Selector, 0xA3, octal(7, 2, 3, 3)));

constexpr auto kDynamic = describe(
    repeatRows(Column{16, 4, 13}, kControlWord),
    kNumberRegister<21, 4>, X(71), M(5, 0xA3, octal(5, 3, 3)), X(76), M(6, 0xA3, octal(5, 3, 3)),
    kNumberRegister<22, 3>);

}  // namespace

constinit const FramePair kFrame10{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
