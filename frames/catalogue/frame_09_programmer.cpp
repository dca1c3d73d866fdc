// Frame 9, КАДР  ДЛЯ  ПРОГРАММИСТОВ: АК, АЧ, the М and ИС registers, СЧАС, РК, СМ with its
// previous different value СМ1, РМР, СМ bit by bit under its bit numbers, and the interrupt bits.
#include "frames/catalogue/frames.h"
#include "frames/catalogue/index_rows.h"
#include "frames/catalogue/interrupt_rows.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;
using namespace imap;

constexpr auto kStatic = describe(
    Y(1, 1), text("АК"),
    Y(2, 1), text("АЧ"),
    repeatRows(Column{8, 1, 22}, Column{8, 1, 38}, text("М"), S(0)),
    repeatRows(Column{8, 1, 55}, text("ИС"), S(0)),
    Y(4, 1), text("СЧАС"),
    Y(6, 1), text("РК"),
    Y(7, 1), text("ПРАП"),
    Y(10, 1), text("СМ1"), X(78), text("ОР"),
    Y(11, 1), text("СМ"), X(43), text("РМР"),
    Y(12, 6), at(13),
    interrupt_rows::kLabels<16>);

constexpr auto kDynamic = describe(
    Y(1, 4), B(kStopModes, bit(7, 2)), shared(Shared::Ak),
    Y(2, 4), B(kStopModes, bit(2, 2)), shared(Shared::Ach),
    repeatRows(Column{8, 1, 25}, Column{8, 1, 42}, index_rows::kIndexWord),
    repeatRows(Column{8, 1, 61}, index_rows::kIndexStateWord),
    repeatRows(Column{2, 5, 59}, index_rows::kIndexStateHighBit),
    Y(4, 6), shared(Shared::Schas),
    Y(6, 5), shared(Shared::RkWord),
    Y(7, 6), B(0x43, bit(3)),
    Y(11, 7), shared(Shared::Sm), routine(Routine::CopyWordBuffer, 0, 2), Y(10, 7), at(4),
    Y(11, 7), routine(Routine::CopyWordBuffer, 0, 1), at(4), X(79), P(0, bit(0)),
    Y(14, 6), shared(Shared::BitRow64),
    Y(11, 46), shared(Shared::Alternating), at(4),
    interrupt_rows::kFields<16>);

}  // namespace

constinit const FramePair kFrame9{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
