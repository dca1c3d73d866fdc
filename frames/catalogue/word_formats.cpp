// The word formats (command @): one picture per display format, octal, hexadecimal and the
// third format, which groups the low 16 bits after a point. Each row reads like the table of
// formats: entry number, then the octal, hexadecimal and third pictures.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

// The bit-number rulers over a row of one-bit digits: tens above, units below (a repetition
// leaves the drawing position where it began, so the last units are placed from the anchor).
constexpr auto kRuler64 = describe(text("    6         5         4         3         2         1"), U(1, 0),
                                   text("43210"), repeat(5, shared(Shared::Digits)), U(1, 55), text("987654321"));
constexpr auto kRuler48 = describe(text("        4         3         2         1"), U(1, 0), text("876543210"),
                                   repeat(3, shared(Shared::Digits)), U(1, 39), text("987654321"));
// The third format's ruler leaves a gap where its digit rows put the point before the low 16 bits.
constexpr auto kRuler64Gap = describe(text("    6         5         4         3         2          1"), U(1, 0),
                                      text("43210"), repeat(4, shared(Shared::Digits)), U(1, 45), text("987 6543210987654321"));

constexpr auto kBits28Octal = describe(E(28, "b ooo ooo ooo"));
constexpr auto kBits28Hex = describe(E(28, "  hhh hhhh   "));

constexpr auto kBits27Octal = describe(E(72, "ooo ooo ooo"));
constexpr auto kBits27Hex = describe(E(72, "ohh hhhh   "));

constexpr auto kBits32Octal = describe(E(72, "bo qoo qoo oooo"));
constexpr auto kBits32Hex = describe(E(72, " h hh hh hhh   "));
constexpr auto kBits32Third = describe(E(72, "bo qoo"), text("."), more("qoo"), text("."), more("oooo"));

constexpr auto kBits6Octal = describe(more("oo"));
constexpr auto kBits6Hex = describe(more("qh"));

constexpr auto kBits64Octal = describe(E(64, "b ooo ooo ooo ooo ooo ooo ooo"));
constexpr auto kBits64Hex = describe(E(64, "   hhhh hhhh hhhh hhhh       "));
constexpr auto kBits64Third = describe(E(64, "o ooo ooo ooo ooo ooo"), text("."), more("boo ooo"));

constexpr auto kText52 = describe(text("52"));
constexpr auto kText56 = describe(text("56"));
constexpr auto kText1 = describe(J, text("1"));
constexpr auto kText17 = describe(text("17"));

constexpr auto kInstructionOctal = describe(E(64, "qooo b boo ooo ooo ooo ooo ooo  "));
constexpr auto kInstructionHex = describe(E(64, "ohh b h hhhh hhhh hhhh       "));
constexpr auto kInstructionThird = describe(E(64, "boo b bo ooo ooo ooo ooo"), text("."), more("booooo"));
constexpr auto kInstructionThirdNarrow = describe(E(64, "boo b bo ooo o  oo ooo ooo"), text("."), more("booooo"));

constexpr auto kTwoInstructionsOctal = describe(more("bo qoo qoo oooo  bo qoo qoo oooo  "));
constexpr auto kTwoInstructionsHex = describe(more("   h hh hh hhh  h hh hh hhh       "));
// Each half's layout follows the bit four places below where the half starts.
constexpr auto kTwoInstructionsThird = describe(routine(Routine::ChooseByWordBit, 4, 22, 23), Z, routine(Routine::ChooseByWordBit, 4, 22, 23), text("."),
                                                more("booooo"), F);

constexpr auto kBits23Octal = describe(E(23, "qo ooo ooo"));
constexpr auto kBits23Hex = describe(E(23, "oh hhhh   "));

constexpr auto kBits25Octal = describe(E(25, "q qo ooo ooo"));
constexpr auto kBits25Hex = describe(E(25, "q oh hhhh   "));

constexpr auto kBits18Octal = describe(E(72, "o qo ooo"));
constexpr auto kBits18Hex = describe(E(72, "o oh hh "));

constexpr auto kBits20Octal = describe(E(70, "booo ooo"));
constexpr auto kBits20Hex = describe(E(70, "hhhh h  "));

constexpr auto kBits40Octal = describe(more("booooo   oo ooo ooo"));
constexpr auto kBits40Hex = describe(more("  hhhh    hhhhhh     "));

constexpr auto kBytesOctal = describe(E(64, "qoo qoo qoo qoo qoo qoo qoo qoo"));
constexpr auto kBytesHex = describe(E(64, "hh hh hh hh hh hh hh hh"), L(8, " "));

constexpr auto kRkThird = describe(routine(Routine::ChooseByWordBit, 4, 20, 21));

// Frame 1's РПМ and РСМ blocks: the value in groups where the caller stands, the value again
// as one-bit digits with its extension (ДРПМ, ДРСМ) beside it, and the extension in three digits
// with its flag bit of register 0x1E at column 46 of the value's own row. The third format's point
// takes a cell, so there the extension follows its label without a blank and stays within the row.
constexpr auto kRpmOctal = describe(E(59, "bqq ooo ooo ooo ooo ooo ooo"),
                                    Y(18, 9), E(59, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"),
                                    text(" ДРПМ"), shared(Shared::RpmExtension),
                                    Y(13, 46), text("ДРПМ"), Q, E(72, "qqq"), text(" "), B(0x1E, bit(0)));
constexpr auto kRpmThird = describe(E(59, "b oo ooo ooo ooo ooo"), text("."), more("booooo"),
                                    Y(18, 9), E(59, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), text("."),
                                    more("bbbbbbbbbbbbbbbb"), text("ДРПМ"), shared(Shared::RpmExtension),
                                    Y(13, 46), text("ДРПМ"), Q, E(72, "qqq"), text(" "), B(0x1E, bit(0)));
constexpr auto kRsmOctal = describe(E(58, "bbq ooo ooo ooo ooo ooo ooo"),
                                    Y(19, 10), E(58, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"),
                                    text(" ДРСМ"), shared(Shared::RsmExtension),
                                    Y(14, 46), text("ДРСМ"), Q, E(72, "qoo"), text(" "), B(0x1E, bit(6)));
constexpr auto kRsmThird = describe(E(58, "oo ooo ooo ooo ooo"), text("."), more("booooo"),
                                    Y(19, 10), E(58, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), text("."),
                                    more("bbbbbbbbbbbbbbbb"), text("ДРСМ"), shared(Shared::RsmExtension),
                                    Y(14, 46), text("ДРСМ"), Q, E(72, "qoo"), text(" "), B(0x1E, bit(6)));

// Frame 1's bit rows of СМ and РМР, with the bit numbers over the ВР row that they explain.
constexpr auto kSmBitsOctal = describe(Y(10, 15), text("53"), X(39), text("1"),
                                       Y(20, 15), E(53, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"));
constexpr auto kSmBitsThird = describe(Y(10, 14), text("57"), X(35), text("16"), X(40), text("1"),
                                       Y(20, 13), E(57, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"), text("."),
                                       more("bbbbbbbbbbbbbbbb"));
constexpr auto kRmrBitsOctal = describe(Y(21, 12), text("РМР "),
                                        E(52, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"));
constexpr auto kRmrBitsThird = describe(Y(21, 12), text("М "), E(56, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"),
                                        text("."), more("bbbbbbbbbbbbbbbb"));

constexpr auto kBlank = describe(text(" "));
constexpr auto kNothing = describe();

}  // namespace

//                                                   octal                        hexadecimal                  third
const std::array<WordFormatRow, kWordFormatCount> kWordFormats = {{
    /*  0 */ {kBits28Octal.bytes(),           kBits28Hex.bytes(),           kBits28Octal.bytes()},
    /*  1 */ {kBits27Octal.bytes(),           kBits27Hex.bytes(),           kBits27Octal.bytes()},
    /*  2 */ {kBits32Octal.bytes(),           kBits32Hex.bytes(),           kBits32Third.bytes()},
    /*  3 */ {kBits6Octal.bytes(),            kBits6Hex.bytes(),            kBits6Octal.bytes()},
    /*  4 */ {kBits64Octal.bytes(),           kBits64Hex.bytes(),           kBits64Third.bytes()},
    /*  5 */ {kText52.bytes(),                kText52.bytes(),              kText56.bytes()},
    /*  6 */ {kText1.bytes(),                 kText1.bytes(),               kText17.bytes()},
    /*  7 */ {kInstructionOctal.bytes(),      kInstructionHex.bytes(),      kInstructionThird.bytes()},
    /*  8 */ {kTwoInstructionsOctal.bytes(),  kTwoInstructionsHex.bytes(),  kTwoInstructionsThird.bytes()},
    /*  9 */ {kBits23Octal.bytes(),           kBits23Hex.bytes(),           kBits23Octal.bytes()},
    /* 10 */ {kBits25Octal.bytes(),           kBits25Hex.bytes(),           kBits25Octal.bytes()},
    /* 11 */ {kBits18Octal.bytes(),           kBits18Hex.bytes(),           kBits18Octal.bytes()},
    /* 12 */ {kBits20Octal.bytes(),           kBits20Hex.bytes(),           kBits20Octal.bytes()},
    /* 13 */ {kRuler64.bytes(),               kRuler64.bytes(),             kRuler48.bytes()},
    /* 14 */ {kBits40Octal.bytes(),           kBits40Hex.bytes(),           kBits40Octal.bytes()},
    /* 15 */ {kBytesOctal.bytes(),            kBytesHex.bytes(),            kBytesOctal.bytes()},
    /* 16 */ {kBits32Octal.bytes(),           kBits32Hex.bytes(),           kRkThird.bytes()},
    /* 17 */ {kRpmOctal.bytes(),              kRpmOctal.bytes(),            kRpmThird.bytes()},
    /* 18 */ {kRuler64.bytes(),               kRuler64.bytes(),             kRuler64Gap.bytes()},
    /* 19 */ {kRsmOctal.bytes(),              kRsmOctal.bytes(),            kRsmThird.bytes()},
    /* 20 */ {kSmBitsOctal.bytes(),           kSmBitsOctal.bytes(),         kSmBitsThird.bytes()},
    /* 21 */ {kRmrBitsOctal.bytes(),          kRmrBitsOctal.bytes(),        kRmrBitsThird.bytes()},
    /* 22 */ {kInstructionOctal.bytes(),      kInstructionHex.bytes(),      kInstructionThirdNarrow.bytes()},
    /* 23 */ {kBlank.bytes(),                 kBlank.bytes(),               kNothing.bytes()},
}};

}  // namespace velzor
