// Frame 1, Иi,ИСi,АУ: the И and ИС registers, СЧАС, ВР, СМ and РМР as instructions, РПМ and РСМ
// with their extensions, and СМ, РМР, РПМ and РСМ again bit by bit under their bit numbers.
#include "frames/catalogue/frames.h"
#include "frames/catalogue/index_rows.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;
using namespace imap;

constexpr auto kStatic = describe(
    repeatRows(Column{8, 1, 8}, Column{8, 1, 30}, text("И"), S(0)),
    repeatRows(Column{8, 1, 53}, text("ИС"), S(0)),
    Y(9, 5), text("СЧАС"), X(69), text("ОСТАУ ОЛ ОП"),
    Y(10, 44), text("РОП ПЗ  ТЕГ  КЛ КП БК ТБК"),
    Y(11, 6), text("ВР"),
    Y(12, 6), text("СМ"), X(43), text("РМР"),
    Y(13, 6), text("РПМ"),
    Y(14, 6), text("РСМ"),
    Y(16, 4), at(18), X(75), text("1"),
    Y(17, 73), text("21098765"),
    Y(18, 1), text("РПМ"),
    Y(19, 1), text("РСМ"),
    Y(20, 1), text("СМ"),
    Y(21, 1), text("СБ"));

// The bit rows of СМ and РМР (word formats 20 and 21) show the word that the row above built.
constexpr auto kDynamic = describe(
    repeatRows(Column{8, 1, 12}, Column{8, 1, 35}, index_rows::kIndexWord),
    repeatRows(Column{8, 1, 60}, index_rows::kIndexStateWord),
    repeatRows(Column{2, 5, 58}, index_rows::kIndexStateHighBit),
    Y(9, 10), shared(Shared::Schas),
    Y(10, 71), B(0x4D, bit(7, 4), bit(6, 2), bit(5)),
    Y(11, 10), I(0x97, 8, 0, down(64)), N(0x87, 1, 0, down(72)), at(7),
    X(45), T(0x4E, octal(5, 3, 3)), X(49), B(kStopModes, bit(0)), X(53), E(69, "qo"), X(57), E(71, "b  b"),
    X(64), B(0x4E, bit(7, 2), bit(6)),
    Y(12, 10), shared(Shared::Sm), at(7), at(20),
    Y(12, 47), shared(Shared::Alternating), at(22), at(21),
    Y(13, 13), I(0x0F, 8, 0, down(64)), at(17),
    Y(14, 13), I(0x17, 8, 0, down(64)), at(19),
    Y(21, 4), B(0x18, bit(6), bit(5), bit(4), bit(3), bit(2), bit(1), bit(0)));

}  // namespace

constinit const FramePair kFrame1{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
