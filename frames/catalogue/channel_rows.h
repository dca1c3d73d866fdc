#pragma once
// Pieces that the С channel frames (20-23) and the Б channel frames (30-37) draw alike: the
// subchannel words at the bottom of the frame, each read as a 72-bit word from the subchannel
// word registers under the selector base + s.
#include "frames/description.h"

namespace velzor::channel {

using namespace desc;

// The subchannel word registers: 0xC7 (most significant byte) to 0xC0, and the tag in 0xC8.
inline constexpr int kSubchannelHighByte = 0xC7;
inline constexpr int kSubchannelTag = 0xC8;

// The word under selector base + s: data bits 63-0, tag bits 71-64.
constexpr auto subchannelWord(int selector) {
  return seq(H(selector, kSubchannelHighByte, 8, 0, down(64)), O(selector, kSubchannelTag, 1, 0, down(72)));
}

// ТЕГ at column 46 (tag bits 68-64), КЛ and КП at columns 50 and 53 (tag bits 70 and 69).
constexpr auto subchannelTag() { return seq(X(46), E(69, "qo"), X(50), E(71, "b  b")); }


// The pictures of a subchannel row: a control word (УСК, АУС, УС) as bytes 7-5, the 16 bits
// below them and the 24-bit address; a data word (СДР, БУФД, СС) as its eight bytes.
inline constexpr Shared kControlWord = Shared::Bytes3;
inline constexpr Shared kDataWord = Shared::Bytes8;

// A subchannel row: its word under selector base + s in the given picture from the column on, and its tag.
constexpr auto subchannelRow(int selector, int column, Shared picture) {
  return seq(subchannelWord(selector), X(column), shared(picture), subchannelTag());
}

// The same after its number j at column 4, where j counts with the channel (base + s).
constexpr auto numberedSubchannelRow(int selector, int column, Shared picture) {
  return seq(X(4), S(selector), subchannelRow(selector, column, picture));
}

}  // namespace velzor::channel
