// Frame 3, БАЗi,БРЗi: the eight БАЗ registers and the eight БРЗ words with their tag and flags,
// and the ТАБЛИЦА ЗАПИСИ: one bit for each pair i < j, shown at (i, j) and inverted at (j, i).
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr auto kStatic = describe(
    Y(2, 58), text("ТЕГ КЛ КП РСП ТА Т СС"),
    repeatRows(Column{8, 3, 1}, text("БАЗ"), S(0)),
    repeatRows(Column{8, 3, 21}, text("БРЗ"), S(0)),
    Y(12, 8), text("ТАБЛИЦА ЗАПИСИ"),
    Y(13, 1), text("ТЗi\\j 0 1 2 3 4 5 6 7"),
    repeatRows(Column{8, 15, 3}, S(0)));

// БРЗ i under selector 8 + i (selector 0 of these registers is ВР): the 64-bit word, ТЕГ, КЛ,
// КП, then the flags РСП ТА Т СС.
constexpr auto kWriteBuffer = seq(H(8, 0x97, 8, 0, down(64)), O(8, 0x87, 1, 0, down(72)), at(4),
                                  Z, E(69, "qo"), Z, E(71, "b  b"), Z, A(8, 0x84, bit(7, 2), bit(6, 2), bit(5, 2), bit(4)));

// One bit per pair i < j: row i (0-3) in register 0x78 + i, bit 7 - j; row i (4-6) in register
// 0x7F - i from bit 7 down. Row i shows the pairs with j < i (the same bits, inverted), "*", and its own.
constexpr auto kTable = seq(
    Y(15, 7), text("* "), B(0x78, bit(6, 1), bit(5, 1), bit(4, 1), bit(3, 1), bit(2, 1), bit(1, 1), bit(0)),
    Y(16, 7), routine(Routine::InvertOn), B(0x78, bit(6, 1)), routine(Routine::InvertOff), text("* "),
              B(0x79, bit(5, 1), bit(4, 1), bit(3, 1), bit(2, 1), bit(1, 1), bit(0)),
    Y(17, 7), routine(Routine::InvertOn), B(0x78, bit(5, 1)), B(0x79, bit(5, 1)), routine(Routine::InvertOff), text("* "),
              B(0x7A, bit(4, 1), bit(3, 1), bit(2, 1), bit(1, 1), bit(0)),
    Y(18, 7), routine(Routine::InvertOn), B(0x78, bit(4, 1)), B(0x79, bit(4, 1)), B(0x7A, bit(4, 1)), routine(Routine::InvertOff), text("* "),
              B(0x7B, bit(3, 1), bit(2, 1), bit(1, 1), bit(0)),
    Y(19, 7), routine(Routine::InvertOn), B(0x78, bit(3, 1)), B(0x79, bit(3, 1)), B(0x7A, bit(3, 1)), B(0x7B, bit(3, 1)),
              routine(Routine::InvertOff), text("* "), B(0x7B, bit(7, 1), bit(6, 1), bit(5)),
    Y(20, 7), routine(Routine::InvertOn), B(0x78, bit(2, 1)), B(0x79, bit(2, 1)), B(0x7A, bit(2, 1)), B(0x7B, bit(2, 1), bit(7, 1)),
              routine(Routine::InvertOff), text("* "), B(0x7A, bit(7, 1), bit(6)),
    Y(21, 7), routine(Routine::InvertOn), B(0x78, bit(1, 1)), B(0x79, bit(1, 1)), B(0x7A, bit(1, 1)), B(0x7B, bit(1, 1), bit(6, 1)),
              B(0x7A, bit(7, 1)), routine(Routine::InvertOff), text("* "), B(0x79, bit(7)),
    Y(22, 7), routine(Routine::InvertOn), B(0x78, bit(0, 1)), B(0x79, bit(0, 1)), B(0x7A, bit(0, 1)), B(0x7B, bit(0, 1), bit(5, 1)),
              B(0x7A, bit(6, 1)), B(0x79, bit(7, 1)), routine(Routine::InvertOff), text("*"));

constexpr auto kDynamic = describe(
    repeatRows(Column{8, 3, 6}, H(0, 0x77, 4, 1, down(28)), at(0)),
    repeatRows(Column{8, 3, 28}, kWriteBuffer),
    kTable);

}  // namespace

constinit const FramePair kFrame3{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
