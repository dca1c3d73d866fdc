// Frame 0, ОБЩИЙ  КАДР: the machine state, the generator, the address and instruction registers
// and the mode and flag bits. One source line per screen row.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;
using namespace imap;

constexpr auto kStatic = describe(
    Y(1, 49), W("ГЕНЕРАТОР"), text("       СОС"),
    Y(2, 2), text("ВАК       АК           ТАВТБ   СКП  А  Б      ПЕРИОД У0 У0С ПКТ П"),
    Y(3, 70), text("СПАСПТ НБАС"),
    Y(4, 10), text("СЧАС                        СЧЗК  СЧК  СПАС  ПУП          БК1"),
    Y(5, 68), text("БК2"),
    Y(6, 1), text("ПРАП       И      ПРЕСП4 ЗАК    ДАМ  ВАМ ТИК ЧОП СПВ ПРЕВ          БК3"),
    Y(7, 68), text("БК4"),
    Y(8, 1), text("33        РК     БЛК КК ТЕГК ЗАН ОСТ ПРЕ ПРАВК СТП ПГ ЛГ ЗИШ БЛВК ШР АВБ ОПР ПС"),
    Y(10, 11), text("РКП                                ПФАК ПРИОШ ТОШ       ВЫКЛ0 ОРКАН ОР"),
    Y(12, 1), text("РОПРР   АДР РР     М0 ЗЧ ПАЧ ЗАН ОСТ ПРЕ ВТ ПРЕВТ ЗПП СЧП ЛКМС ТИК ПЕМ МЕМ ПГ ЛГ"),
    Y(14, 2), text("ВАЧ        АЧ      ЗП"),
    Y(15, 61), text("ОСТАУ       АВОСТ"),
    Y(16, 1), text("РОПВР                 ВР                ТЕГ КЛ КП  БК ТБК               ОЛ ОП"),
    Y(18, 2), text("ПЗ                   СМ                ТЕГ               РМР"),
    Y(20, 17), text("РЕГИСТРЫ РЕЖИМОВ И ПРИЗНАКОВ"),
    Y(21, 17), text("ПРПК       БА ГС ГУ ГЛ БО БН    ПКЛ ПКП      АИНД ВКИ  РД"));

constexpr auto kDynamic = describe(
    Y(2, 73), routine(Routine::DrawMachineState),
    Y(3, 3), B(kStopModes, bit(7, 2)), shared(Shared::Ak),
    X(27), B(kStopModes, bit(6, 6), bit(5, 3), bit(4, 2), bit(3)),
    X(48), routine(Routine::DrawGeneratorPeriod), X(56), P(1, bit(3, 2), bit(2, 3), bit(1, 2), bit(0)),
    Y(4, 73), B(0x42, bit(7, 4), bit(6)),
    Y(5, 6), shared(Shared::Schas), X(40), B(0x43, bit(7, 4), bit(6, 4), bit(5, 5), bit(4)),
    X(73), B(0x42, bit(5, 4), bit(4)),
    Y(6, 73), B(0x42, bit(3, 4), bit(2)),
    Y(7, 3), B(0x43, bit(3)), X(8), routine(Routine::SelectIndexRegister), shared(Shared::Index),
    X(22), B(0x43, bit(2, 4), bit(1, 6)), T(0x44, octal(5, 3, 3)), Z, T(0x45, octal(7, 2, 3, 3)), Z,
    B(0x43, bit(0, 3)), T(0x46, octal(5, 3, 3)), Z, B(0x46, bit(7, 3), bit(6)),
    X(73), B(0x42, bit(1, 4), bit(0)),
    Y(9, 1), B(0x54, bit(0, 2)), shared(Shared::RkWord),
    X(20), B(0x55, bit(7, 2), bit(6, 3), bit(5, 3), bit(4, 3), bit(3, 3), bit(2, 4), bit(1, 4), bit(0, 2)),
    B(0x56, bit(7, 2), bit(6, 2), bit(5, 5), bit(4, 3), bit(3, 2), bit(2, 3), bit(1, 3), bit(0)),
    Y(11, 4), I(0x5F, 4, 0, down(72)), at(2),
    X(48), B(0x57, bit(7, 4), bit(6, 4), bit(5, 10), bit(4, 5), bit(3, 3)), P(0, bit(0)),
    Y(13, 2), T(0x47, octal(5, 3, 3)), Z, I(kRr, 1, down(28)), at(0),
    X(21), B(0x48, bit(7, 2), bit(6, 2), bit(5, 3), bit(4, 3), bit(3, 3), bit(2, 3), bit(1, 3), bit(0, 4)),
    B(0x4A, bit(7, 3), bit(6, 4), bit(5, 3), bit(4, 3), bit(3, 3), bit(2, 3), bit(1, 2), bit(0)),
    Y(15, 3), B(kStopModes, bit(2, 2)), shared(Shared::Ach), X(21), B(kStopModes, bit(1)),
    Y(16, 63), B(0x4D, bit(7)),
    Y(17, 2), T(0x4E, octal(5, 3, 3)), X(10), I(0x97, 8, 0, down(64)), N(0x87, 1, 0, down(72)), at(4),
    X(42), E(69, "qo"), Z, E(71, "b  b"), F, B(0x4E, bit(7, 2), bit(6)),
    X(74), B(0x4D, bit(6, 2), bit(5)),
    Y(19, 3), B(kStopModes, bit(0)), X(10), shared(Shared::Sm), N(0x3F, 1, 0, down(72)), at(4), X(42), E(69, "qo"),
    X(50), shared(Shared::Alternating), at(4),
    Y(22, 19), B(0x38, bit(7, 9), bit(6, 2), bit(5, 2), bit(4, 2), bit(3, 2), bit(2, 2), bit(1, 5), bit(0, 3)),
    B(0x39, bit(7, 9), bit(6, 3), bit(5, 2)), T(0x39, octal(4, 1, 2, 2)));

}  // namespace

constinit const FramePair kFrame0{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
