#include "frames/description.h"

#include <gtest/gtest.h>

#include <vector>

namespace velzor::desc {
namespace {

template <std::size_t N>
std::vector<int> bytesOf(const Bytes<N>& b) {
  return std::vector<int>(b.data.begin(), b.data.begin() + b.size);
}

TEST(DescriptionBuilder, CommandsBecomeTheirBytes) {
  constexpr auto description = describe(Y(1, 49), text("СЧАС"), Z, T(0x4C, octal(4, 2, 3)),
                                        I(0x63, 4, 1, down(28)), at(0), shared(Shared::Ach), routine(Routine::SaveAttribute, 0x70));
  EXPECT_EQ(bytesOf(description),
            (std::vector<int>{'Y', 1, 49, 0x91, 0x97, 0x80, 0x91, 'Z', 'T', 0x4C, 0x74, 'I', 0x63, 4, 1, '-', 28,
                              '@', 0, '%', 5, '^', 43, 0x70, 0}));
}

TEST(DescriptionBuilder, BitFieldsChainWithBitSeven) {
  EXPECT_EQ(bytesOf(B(0x3A, bit(6, 1), bit(5))), (std::vector<int>{'B', 0x3A, 0x80 | 8 | 6, 5}));
  EXPECT_EQ(bytesOf(I(0x37, 8, alternating, bits(57, 56, 41, 40, 25, 24, 9, 8))),
            (std::vector<int>{'I', 0x37, 8, 0xFF, 57, 56, 41, 40, 25, 24, 9, 8, 0}));
}

TEST(DescriptionBuilder, OctalDigitsUseGroupAndExtraBytes) {
  // Three digits of bits 7-6, 5-3, 2-0: group byte with w1=2 w2=3 and bit 7, then e = 3.
  EXPECT_EQ(bytesOf(T(0x40, octal(7, 2, 3, 3))), (std::vector<int>{'T', 0x40, 0x80 | (3 << 5) | (2 << 3) | 7, 3}));
  // A second piece restarts at its own top bit.
  EXPECT_EQ(bytesOf(C(octal(7, 1, 1, 1), octal(2, 3))),
            (std::vector<int>{'C', 0x80 | (1 << 5) | (1 << 3) | 7, 0x80 | 1, (3 << 3) | 2}));
}

TEST(DescriptionBuilder, WordPicturesBecomeLayoutBytes) {
  // "b ooo ooo ooo": b and two groups of three octal digits with separators; the last group,
  // with no blank after it in the picture, as single digits (no stray blank after the field).
  EXPECT_EQ(bytesOf(E(28, "b ooo ooo ooo")), (std::vector<int>{'E', 28, 0x89, 0x9B, 0x9B, 0x40 | 2, 0x03}));
  // A blank at the end of the picture is a cell of the field, not a separator to step back over.
  EXPECT_EQ(bytesOf(E(28, "b ooo ooo ooo ")), (std::vector<int>{'E', 28, 0x89, 0x9B, 0x9B, 0x40 | 2, 0x83, 0x08}));
  // 64 one-bit digits without blanks fold into one repetition.
  EXPECT_EQ(bytesOf(E(64, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")),
            (std::vector<int>{'E', 64, 0x40 | 63, 0x01}));
  // Skips, blank digits and single digits without separator.
  EXPECT_EQ(bytesOf(more("bo qo o", skip(8), "oooo")),
            (std::vector<int>{';', 0x81, 0x8B, 0x82, 0x8B, 0x83, 0x87, 8, 0x83, 0x40 | 2, 0x03}));
  EXPECT_EQ(bytesOf(E(28, "  hhh hhhh   ")), (std::vector<int>{'E', 28, 0x90, 0x9C, 0xA4, 0x10}));
}

// Two equal single digits at the end: the first still announces the second.
TEST(DescriptionBuilder, APictureEndingInTwoEqualDigitsKeepsBoth) {
  EXPECT_EQ(bytesOf(E(64, "hh hh hh")), (std::vector<int>{'E', 64, 0x94, 0x94, 0x84, 0x04}));
}

TEST(DescriptionBuilder, RepetitionsCarryTheirOperandsAndBody) {
  EXPECT_EQ(bytesOf(repeat(8, S(0))), (std::vector<int>{'R', 0xF8, 'S', 0, 0}));
  EXPECT_EQ(bytesOf(repeatRows(Column{8, 3, 1}, text("АБВ"), S(0))),
            (std::vector<int>{'R', 8, 3, 1, 0, 0x80, 0x81, 0x82, 'S', 0, 0}));
  EXPECT_EQ(bytesOf(repeatRows(Column{8, 3, 1}, Column{8, 3, 30}, S(0))),
            (std::vector<int>{'R', 8, 3, 1, 8, 3, 30, 'S', 0, 0}));
}

// Operands the interpreter would read as something else are refused when the catalogue is built.
TEST(DescriptionBuilder, RefusesListsAndCountsTheInterpreterWouldMisread) {
  EXPECT_ANY_THROW(bits(45, 44)) << "a list that begins with 45 would read as the \"-\" form";
  EXPECT_NO_THROW(bits(44, 45));
  EXPECT_ANY_THROW(repeatRows(Column{128, 0, 1}, S(0))) << "a first count above 127 reads as a repetition in place";
  EXPECT_ANY_THROW(repeatRows(Column{1, 0, 1}, Column{128, 0, 1}, S(0)));
  EXPECT_NO_THROW(repeatRows(Column{127, 0, 1}, S(0)));
}

TEST(DescriptionBuilder, SpacedTextAndRunsOfACharacter) {
  EXPECT_EQ(bytesOf(W("КАНАЛ С")), (std::vector<int>{'W', 0x8A, 0x80, 0x8D, 0x80, 0x8B, ' ', 0x91, 0}));
  EXPECT_EQ(bytesOf(L(12, "─")), (std::vector<int>{'L', 12, 0xC4}));
}

}  // namespace
}  // namespace velzor::desc
