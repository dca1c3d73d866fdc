// Frame 39: the throughput of the byte channels, from the figures that test 20 leaves in memory
// from word 0o271 on: row 7 + k holds the k figures measured with k channels working.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr auto kStatic = describe(
    Y(1, 15), text("ПРОПУСКНАЯ СПОСОБНОСТЬ БАЙТОВЫХ КАНАЛОВ (МБАЙТ/С)"),
    Y(2, 1), L(79, "_"),
    Y(3, 2), text("ЧИСЛО"), X(41), text("НОМЕР КАНАЛА"),
    Y(4, 2), text("РАБОТ."), X(11), L(69, "_"),
    Y(5, 2), text("КАНАЛОВ"), X(15), text("0"), X(24), text("1"), X(33), text("2"), X(42), text("3"), X(51), text("4"),
        X(60), text("5"), X(69), text("6"), X(78), text("7"),
    Y(6, 1), L(79, "_"),
    repeatRows(Column{7, 7, 4}, S(1)),
    Y(14, 4), text("8"),
    Y(16, 15), text("ПРОПУСКНАЯ СПОСОБНОСТЬ ЧИСЛОВЫХ КАНАЛОВ (МБАЙТ/С)"),
    Y(17, 28), text("1."),
    Y(18, 28), text("2."),
    Y(19, 28), text("3."));

// k figures with k channels working: a figure and 5 blanks each.
constexpr auto figures(int count) { return repeat(count, routine(Routine::WriteThroughput), J); }

constexpr auto kDynamic = describe(
    routine(Routine::AddressThroughputTable),
    Y(14, 14), figures(8),
    Y(13, 14), figures(7),
    Y(12, 14), figures(6),
    Y(11, 14), figures(5),
    Y(10, 14), figures(4),
    Y(9, 14), figures(3),
    Y(8, 14), figures(2),
    Y(7, 14), figures(1),
    Y(17, 31), routine(Routine::WriteThroughput),
    Y(18, 31), routine(Routine::WriteThroughput),
    Y(19, 31), routine(Routine::WriteThroughput));

}  // namespace

constinit const FramePair kFrame39{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
