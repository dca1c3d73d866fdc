// Frame 5, РЕГИСТР ВНУТРЕННИХ ПРЕРЫВАНИЙ: the internal interrupt bits (registers 0x20-0x2B), the
// external interrupt groups, the processors' interrupt lines and masks, and the channel interrupts.
#include "frames/catalogue/frames.h"
#include "frames/catalogue/interrupt_rows.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr auto kStatic = describe(
    Y(1, 9), W("РЕГИСТР ВНУТРЕННИХ ПРЕРЫВАНИЙ"), text("   Р П Р"),
    interrupt_rows::kLabels<2>,
    Y(6, 15), W("РЕГИСТРЫ ВНЕШНИХ ПРЕРЫВАНИЙ"),
    Y(7, 6), text("КОЕС ИСЕС ПОБ 2МК0..3 1МК0..3 ПОП ПОС0 ПОС2 ТМ ЗАП"),
    Y(8, 1), text("ГРВП                                                        ПРОЦЕССОР"),
    Y(9, 1), text("ГРМ"),
    Y(10, 7), text("ПРЕРЫВАНИЯ ПРОЦЕССОРОВ                  Ч-КАНАЛЫ     Б-КАНАЛЫ    С-КАНАЛЫ"),
    Y(11, 14), text("7  6  5  4  3  2  1  0       АМ АФ ОЛ ОП НБР              КО ИС У0"),
    Y(12, 11), text("П                          ПОС0"),
    Y(13, 1), text("ШИНЫ,    ОП                          ПОС2"),
    Y(14, 1), text("РЕГИСТРЫ  А                                        У-К А Н А Л Ы"),
    Y(15, 1), text("ОТ ВНЕШ-  Б                             ШИНЫ,   0"),
    Y(16, 1), text("НИХ ПРО-  Г                             РЕГИСТРЫ"),
    Y(17, 1), text("ЦЕССОРОВ.СК                                     1"),
    Y(18, 1), text("МАСКА:   МП                             ИЗ КАНАЛА          В КАНАЛ"),
    Y(19, 1), text("РЕГИСТРЫ                                        2"),
    Y(20, 2), text("В ПРО-   П"),
    Y(21, 1), text("ЦЕССОРЫ. ОП                                     3"),
    Y(22, 1), text("МАСКА:   МГ"));

// The external interrupt group row of ГРВП (register 0x24) and ГРМ (0x25), with the two МК codes.
template <int Line, int Group, int Codes>
constexpr auto kGroupRow = seq(Y(Line, 8), B(Group, bit(7, 4), bit(6, 3), bit(5, 4)), T(Codes, octal(7, 1, 3)),
                               X(30), C(octal(3, 1, 3)),
                               X(37), B(Group, bit(4, 4), bit(3, 4), bit(2, 3), bit(1, 2), bit(0)));

constexpr auto kLineBits = more("b  b  b  b  b  b  b  b");

// An У channel's words: from the channel at column 52, into it (complemented) at column 68.
template <int Line, int Channel>
constexpr auto kFromChannel = seq(Y(Line, 52), H(Channel, 0xC0, 3, 2, down(18)), E(18, "ooo ooo"));
template <int Line, int Channel>
constexpr auto kIntoChannel = seq(Y(Line, 68), H(Channel, 0xC3, 3, 2, down(18)), E(-18, "ooo ooo"));

template <int Line, int Register>
constexpr auto kMaskRow = seq(Y(Line, 14), B(Register, bit(7, 2), bit(6, 2), bit(5, 2), bit(4, 2), bit(3, 2), bit(2, 2),
                                              bit(1, 2), bit(0)));

constexpr auto kDynamic = describe(
    interrupt_rows::kFields<2>,
    kGroupRow<8, 0x24, 0x2A>, X(72), T(0x2B, octal(7, 2, 3, 3)),
    kGroupRow<9, 0x25, 0x29>,
    // The processors' word (shared 6) is shown whole, П to СК, before a channel field builds its own.
    Y(12, 13), shared(Shared::InternalInterrupts), E(64, "bb bb bb bb bb bb bb bb"),
    Y(13, 13), more("bb bb bb bb bb bb bb bb"),
    Y(14, 13), kLineBits,
    Y(15, 13), kLineBits,
    Y(16, 13), kLineBits,
    Y(17, 14), kLineBits,
    Y(12, 44), B(0x26, bit(7, 2), bit(6, 2), bit(5, 2), bit(4, 2), bit(3)),
    X(61), I(0xBA, 3, 2, down(18)), E(18, "ooo ooo"),
    X(72), T(0xBB, octal(5, 3, 3)), text(" "), T(0xBC, octal(5, 3, 3)), text(" "), T(0xBD, octal(5, 3, 3)),
    Y(13, 44), B(0x27, bit(7, 2), bit(6, 2), bit(5, 2), bit(4, 2), bit(3)),
    kMaskRow<18, 0x2E>,
    kMaskRow<20, 0x2F>,
    kMaskRow<21, 0x1C>,
    kMaskRow<22, 0x1D>,
    kFromChannel<15, 0>, kIntoChannel<16, 0>,
    kFromChannel<17, 1>, kIntoChannel<18, 1>,
    kFromChannel<20, 2>, kIntoChannel<20, 2>,
    kFromChannel<22, 3>, kIntoChannel<22, 3>);

}  // namespace

constinit const FramePair kFrame5{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
