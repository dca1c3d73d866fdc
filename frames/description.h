#pragma once
// Frame descriptions, written by name and built into their bytes at compile time.
//
// A description is a string of bytes: characters to show, and commands with one-byte operands.
//   Y l c        position at line l (0 = row 1), column c (1-80); sets the anchor and line start
//   X c          column c of the line of this invocation's last Y
//   U dl dc      anchor + dl lines + dc columns
//   Z F Q J      2, 3, 4, 5 blanks            L n ch   ch n times       W text 0   spaced text
//   B r bits     bits of register r           A s r bits  same, selector s + base
//   P n bits     bits of console value n      T r digits  octal digits of register r
//   G s r digits selector base + s            M s r digits  selector s          C digits  last value
//   H s r k h list / I r k h list / K r k h list / N r k h list / O s r k h list   build the 72-bit word
//   E n layout   show the word from bit n-1   ; layout  continue where E stopped
//   S n          base + n as a two-cell number
//   R ops body 0 repeat the body               % n  shared description   @ n  word format
//   ^ n ops      field routine n               0  end
//
// In the source every command is a call: Y(3, 1), text("СЧАС"), I(0x63, 4, 1, down(28)), at(0),
// E(28, "b ooo ooo ooo"). Texts are UTF-8 and become code page 866 here; a text that would contain
// a command byte does not compile. describe(...) appends the end byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frames/catalogue/frames.h"
#include "frames/description_commands.h"
#include "frames/field_routines.h"
#include "link/interface_map.h"
#include "platform/cp866.h"
#include "platform/screen_places.h"

namespace velzor::desc {

// A run of description bytes with a fixed capacity and the length actually used.
template <std::size_t Capacity>
struct Bytes {
  std::array<uint8_t, Capacity> data{};
  std::size_t size = 0;

  constexpr void push(uint8_t b) {
    if (size >= Capacity) throw "description capacity exceeded";
    data[size++] = b;
  }
  template <std::size_t Other>
  constexpr void append(const Bytes<Other>& other) {
    for (std::size_t i = 0; i < other.size; ++i) push(other.data[i]);
  }
  constexpr const uint8_t* bytes() const { return data.data(); }
};

// UTF-8 source text to code page 866, at compile time; a character without a code is an error.
template <std::size_t N>
constexpr Bytes<N> cp866(const char (&utf8)[N]) {
  Bytes<N> out;
  convertSourceText(utf8, static_cast<int>(N) - 1, [&out](uint8_t code) { out.push(code); });
  return out;
}

constexpr uint8_t operand(int value) {
  if (value < -128 || value > 255) throw "operand out of byte range";
  return static_cast<uint8_t>(value & 0xFF);
}

template <std::size_t N>
constexpr Bytes<N> command(const std::array<int, N>& bytes) {
  Bytes<N> out;
  for (int b : bytes) out.push(operand(b));
  return out;
}

// ---- Characters ---------------------------------------------------------------------------

template <std::size_t N>
constexpr Bytes<N> text(const char (&utf8)[N]) {
  Bytes<N> out = cp866(utf8);
  for (std::size_t i = 0; i < out.size; ++i) {
    if (isCommandByte(out.data[i])) throw "text contains a command byte";
  }
  return out;
}

// W: each character followed by a blank.
template <std::size_t N>
constexpr Bytes<N + 2> W(const char (&utf8)[N]) {
  Bytes<N + 2> out;
  out.push('W');
  const Bytes<N> letters = cp866(utf8);
  for (std::size_t i = 0; i < letters.size; ++i) {
    if (letters.data[i] == 0) throw "spaced text contains the end byte";
    out.push(letters.data[i]);
  }
  out.push(0);
  return out;
}

// ---- Positioning and blanks ----------------------------------------------------------------

constexpr Bytes<3> Y(int line, int column) {
  if (line < 0 || line > 24 || column < 1 || column > 80) throw "Y outside the screen";
  return command<3>({'Y', line, column});
}
// The same at a place of the screen's table, whose rows count from 1.
constexpr Bytes<3> Y(Place place) { return Y(placeOf(place).row - 1, placeOf(place).column); }
constexpr Bytes<2> X(int column) {
  if (column < 1 || column > 80) throw "X outside the row";
  return command<2>({'X', column});
}
constexpr Bytes<3> U(int lines, int columns) { return command<3>({'U', lines, columns}); }
inline constexpr Bytes<1> Z = command<1>({'Z'});  // 2 blanks
inline constexpr Bytes<1> F = command<1>({'F'});  // 3 blanks
inline constexpr Bytes<1> Q = command<1>({'Q'});  // 4 blanks
inline constexpr Bytes<1> J = command<1>({'J'});  // 5 blanks

// L: the character ch (a one-character UTF-8 text) n times.
template <std::size_t N>
constexpr Bytes<3> L(int count, const char (&utf8)[N]) {
  const Bytes<N> ch = cp866(utf8);
  if (ch.size != 1) throw "L takes one character";
  if (count < 0 || count > 127) throw "L count out of range";
  return command<3>({'L', count, ch.data[0]});
}

// ---- Bit fields ----------------------------------------------------------------------------

// One shown bit: bit number 0-7 of the value and the blanks written after it (0-15).
struct Bit {
  int number;
  int blanksAfter = 0;
};
constexpr Bit bit(int number, int blanksAfter = 0) { return Bit{number, blanksAfter}; }

template <std::size_t N>
constexpr Bytes<N> bitBytes(const std::array<Bit, N>& bits) {
  Bytes<N> out;
  for (std::size_t i = 0; i < N; ++i) {
    if (bits[i].number < 0 || bits[i].number > 7 || bits[i].blanksAfter < 0 || bits[i].blanksAfter > 15)
      throw "bit out of range";
    const int more = i + 1 < N ? 0x80 : 0;
    out.push(static_cast<uint8_t>(more | (bits[i].blanksAfter << 3) | bits[i].number));
  }
  return out;
}

// A command, its operands and the bit bytes of its field.
template <std::size_t K, typename... Bits>
constexpr Bytes<1 + K + sizeof...(Bits)> bitField(char name, const std::array<int, K>& operands, Bits... bits) {
  Bytes<1 + K + sizeof...(Bits)> out;
  out.push(static_cast<uint8_t>(name));
  for (int v : operands) out.push(operand(v));
  out.append(bitBytes(std::array<Bit, sizeof...(Bits)>{bits...}));
  return out;
}
template <typename... Bits>
constexpr auto B(int reg, Bits... bits) { return bitField<1>('B', {reg}, bits...); }
template <typename... Bits>
constexpr auto A(int selector, int reg, Bits... bits) { return bitField<2>('A', {selector, reg}, bits...); }
template <typename... Bits>
constexpr auto P(int value, Bits... bits) { return bitField<1>('P', {value}, bits...); }

// ---- Octal digit fields --------------------------------------------------------------------

// Digits of an 8-bit value: the first from bit top with the first width, each next one from the
// bit below; widths 1-3. Several octal(...) pieces may follow each other when every piece but the
// last has a multiple of three widths (the encoding can only restart at such a point).
struct Digits {
  Bytes<8> bytes;
  int widthCount = 0;
};

template <typename... Widths>
constexpr Digits octal(int top, Widths... widthList) {
  const std::array<int, sizeof...(Widths)> widths{widthList...};
  static_assert(sizeof...(Widths) >= 1, "octal needs at least one digit width");
  Digits out;
  out.widthCount = static_cast<int>(widths.size());
  int next = top;
  std::size_t i = 0;
  while (i < widths.size()) {
    for (std::size_t k = i; k < widths.size() && k < i + 3; ++k) {
      if (widths[k] < 1 || widths[k] > 3) throw "digit width out of range";
    }
    const int w1 = widths[i];
    const int w2 = i + 1 < widths.size() ? widths[i + 1] : 0;
    const bool third = i + 2 < widths.size();
    if (next < 0 || next > 7) throw "digit top bit out of range";
    out.bytes.push(static_cast<uint8_t>((third ? 0x80 : 0) | (w2 << 5) | (w1 << 3) | next));
    next -= w1 + w2;
    if (third) {
      const bool more = i + 3 < widths.size();
      out.bytes.push(static_cast<uint8_t>((more ? 0x80 : 0) | widths[i + 2]));
      next -= widths[i + 2];
    }
    i += 3;
  }
  return out;
}

template <typename... Pieces>
constexpr Bytes<8 * sizeof...(Pieces)> digitBytes(const Pieces&... pieces) {
  Bytes<8 * sizeof...(Pieces)> out;
  const std::array<const Digits*, sizeof...(Pieces)> list{&pieces...};
  for (std::size_t p = 0; p < list.size(); ++p) {
    const bool last = p + 1 == list.size();
    if (!last && list[p]->widthCount % 3 != 0) throw "only a piece of 3n digits can be followed by another";
    Bytes<8> piece = list[p]->bytes;
    if (!last) piece.data[piece.size - 1] |= 0x80;  // another group byte follows
    out.append(piece);
  }
  return out;
}

// A command, its operands and the digit bytes of its field.
template <std::size_t K, typename... Pieces>
constexpr Bytes<1 + K + 8 * sizeof...(Pieces)> digitField(char name, const std::array<int, K>& operands,
                                                          const Pieces&... digits) {
  Bytes<1 + K + 8 * sizeof...(Pieces)> out;
  out.push(static_cast<uint8_t>(name));
  for (int v : operands) out.push(operand(v));
  out.append(digitBytes(digits...));
  return out;
}
template <typename... Pieces>
constexpr auto T(int reg, const Pieces&... digits) { return digitField<1>('T', {reg}, digits...); }
template <typename... Pieces>
constexpr auto G(int selector, int reg, const Pieces&... digits) { return digitField<2>('G', {selector, reg}, digits...); }
template <typename... Pieces>
constexpr auto M(int selector, int reg, const Pieces&... digits) { return digitField<2>('M', {selector, reg}, digits...); }
template <typename... Pieces>
constexpr auto C(const Pieces&... digits) { return digitField<0>('C', {}, digits...); }

// ---- Building the 72-bit word --------------------------------------------------------------

// The bit list of a word-building command: down(m) is m, m-1, ... (the "-" form); bits(...) an
// explicit list of word bit numbers 1-72, at most eight.
struct BitList {
  Bytes<9> bytes;
};
constexpr BitList down(int start) {
  if (start < 1 || start > 72) throw "bit number out of range";
  BitList list;
  list.bytes.push('-');
  list.bytes.push(operand(start));
  return list;
}
template <typename... Numbers>
constexpr BitList bits(Numbers... numbers) {
  static_assert(sizeof...(Numbers) >= 1 && sizeof...(Numbers) <= 8, "a bit list has 1 to 8 entries");
  BitList list;
  const std::array<int, sizeof...(Numbers)> entries{numbers...};
  if (entries[0] == '-') throw "a list that begins with 45 reads as down(m)";
  for (int n : entries) {
    if (n < 1 || n > 72) throw "bit number out of range";
    list.bytes.push(operand(n));
  }
  list.bytes.push(0);
  return list;
}

// The shift operand that selects the alternating form.
inline constexpr int alternating = -1;

constexpr Bytes<14> buildWord(char name, int selector, int reg, int count, int shift, const BitList& list) {
  if (shift < -1 || shift > 7) throw "shift out of range";
  Bytes<14> out;
  out.push(static_cast<uint8_t>(name));
  if (name == 'H' || name == 'O') out.push(operand(selector));
  out.push(operand(reg));
  out.push(operand(count));
  out.push(operand(shift));
  out.append(list.bytes);
  return out;
}
constexpr Bytes<14> H(int selector, int reg, int count, int shift, const BitList& list) {
  return buildWord('H', selector, reg, count, shift, list);
}
constexpr Bytes<14> O(int selector, int reg, int count, int shift, const BitList& list) {
  return buildWord('O', selector, reg, count, shift, list);
}
constexpr Bytes<14> I(int reg, int count, int shift, const BitList& list) { return buildWord('I', 0, reg, count, shift, list); }
constexpr Bytes<14> K(int reg, int count, int shift, const BitList& list) { return buildWord('K', 0, reg, count, shift, list); }
constexpr Bytes<14> N(int reg, int count, int shift, const BitList& list) { return buildWord('N', 0, reg, count, shift, list); }
// The same over a value of the map spread over registers: all of them, from the highest down.
constexpr Bytes<14> H(int selector, const imap::RegisterField& field, int shift, const BitList& list) {
  return H(selector, field.highRegister(), field.registers, shift, list);
}
constexpr Bytes<14> I(const imap::RegisterField& field, int shift, const BitList& list) {
  return I(field.highRegister(), field.registers, shift, list);
}
constexpr Bytes<14> N(const imap::RegisterField& field, int shift, const BitList& list) {
  return N(field.highRegister(), field.registers, shift, list);
}

// ---- Showing the word ----------------------------------------------------------------------

// A word picture: b, q, o, h are digits of 1, 2, 3, 4 bits; a blank right after a digit run is
// that group's separator; other blanks, and a blank at the end, are blank digits, so a field
// takes exactly the cells of its picture. "b ooo ooo ooo" shows 28 bits in 13 cells.
// skip(s) moves the next bit to show s bits further down.
struct Skip {
  int bits;
};
constexpr Skip skip(int bits) { return Skip{bits}; }

struct Layout {
  Bytes<160> bytes;
};

struct Group {
  int width;  // 0 for blanks
  int count;  // digits; the layout byte's g field (0 = one digit without separator)
};

constexpr int digitWidth(char c) {
  switch (c) {
    case 'b': return 1;
    case 'q': return 2;
    case 'o': return 3;
    case 'h': return 4;
    case ' ': return 0;
    default: throw "word picture takes only b q o h and blanks";
  }
}

// Appends the groups of one picture to a list of layout bytes (without continuation bits).
template <std::size_t N>
constexpr void pictureGroups(const char (&picture)[N], Bytes<160>& out) {
  const int length = static_cast<int>(N) - 1;
  int i = 0;
  while (i < length) {
    const int width = digitWidth(picture[i]);
    int run = 1;
    while (i + run < length && picture[i + run] == picture[i] && run < 7) ++run;
    if (width == 0) {
      out.push(static_cast<uint8_t>(run << 3));  // a group of blank digits: no separator
      i += run;
      continue;
    }
    // A blank that ends the picture is a cell of the field: a blank digit, so the drawing goes on
    // after it (a separator there would be stepped back over).
    const bool separator = i + run < length - 1 && picture[i + run] == ' ';
    if (separator) {
      out.push(static_cast<uint8_t>((run << 3) | width));
      i += run + 1;
    } else {
      for (int k = 0; k < run; ++k) out.push(static_cast<uint8_t>(width));  // single digits, no separator
      i += run;
    }
  }
}

constexpr void layoutPiece(Bytes<160>& out, const Skip& s) {
  out.push(0x87);
  out.push(operand(s.bits));
}
template <std::size_t N>
constexpr void layoutPiece(Bytes<160>& out, const char (&picture)[N]) {
  pictureGroups(picture, out);
}

// Sets the continuation bits and folds runs of equal layout bytes into repetition bytes.
constexpr Layout finishLayout(const Bytes<160>& raw) {
  // raw holds layout bytes, and 0x87 s pairs marking a skip before the next layout byte.
  Layout layout;
  std::size_t i = 0;
  while (i < raw.size) {
    if (raw.data[i] == 0x87) {
      layout.bytes.push(0x87);
      layout.bytes.push(raw.data[i + 1]);
      i += 2;
      if (i >= raw.size) throw "skip must be followed by digits";
      const bool more = i + 1 < raw.size;
      layout.bytes.push(static_cast<uint8_t>(raw.data[i] | (more ? 0x80 : 0)));
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < raw.size && raw.data[i + run] == raw.data[i] && run < 64) ++run;
    const bool more = i + run < raw.size;
    const uint8_t byte = static_cast<uint8_t>(raw.data[i] | (more ? 0x80 : 0));
    if (run >= 3) {
      layout.bytes.push(static_cast<uint8_t>(0x40 | (run - 1)));
      layout.bytes.push(byte);
      i += run;
    } else {
      // A single byte: more follow when anything is left after it, the equal next one included.
      layout.bytes.push(static_cast<uint8_t>(raw.data[i] | (i + 1 < raw.size ? 0x80 : 0)));
      ++i;
    }
  }
  if (layout.bytes.size == 0) throw "empty word picture";
  return layout;
}

template <typename... Pieces>
constexpr Layout layout(const Pieces&... pieces) {
  Bytes<160> raw;
  (layoutPiece(raw, pieces), ...);
  return finishLayout(raw);
}

template <typename... Pieces>
constexpr Bytes<162> E(int bitCount, const Pieces&... pieces) {
  if (bitCount < -72 || bitCount > 72 || bitCount == 0) throw "E bit count out of range";
  Bytes<162> out;
  out.push('E');
  out.push(operand(bitCount));
  out.append(layout(pieces...).bytes);
  return out;
}
// ';': continue showing the word where the last E or ';' stopped.
template <typename... Pieces>
constexpr Bytes<161> more(const Pieces&... pieces) {
  Bytes<161> out;
  out.push(';');
  out.append(layout(pieces...).bytes);
  return out;
}

// ---- Numbers, repetition, tables, routines -------------------------------------------------

constexpr Bytes<2> S(int number) { return command<2>({'S', number}); }
constexpr Bytes<2> shared(Shared entry) { return command<2>({'%', static_cast<int>(entry)}); }  // %
constexpr Bytes<2> at(int entry) { return command<2>({'@', entry}); }      // @ word format

template <typename... Operands>
constexpr Bytes<2 + sizeof...(Operands)> routine(Routine number, Operands... operands) {  // ^
  Bytes<2 + sizeof...(Operands)> out;
  out.push('^');
  out.push(static_cast<uint8_t>(number));
  for (int b : std::array<int, sizeof...(Operands)>{operands...}) out.push(operand(b));
  return out;
}

template <typename... Parts>
constexpr std::size_t capacityOf() {
  return (std::size_t{0} + ... + sizeof(Parts{}.data));
}

// A piece of description without its end byte.
template <typename... Parts>
constexpr Bytes<capacityOf<Parts...>()> seq(const Parts&... parts) {
  Bytes<capacityOf<Parts...>()> out;
  (out.append(parts), ...);
  return out;
}

// A whole description: the parts and the end byte.
template <typename... Parts>
constexpr Bytes<capacityOf<Parts...>() + 1> describe(const Parts&... parts) {
  Bytes<capacityOf<Parts...>() + 1> out;
  (out.append(parts), ...);
  out.push(0);
  return out;
}

// R -n body: n repetitions, each where the previous one ended.
template <typename... Parts>
constexpr Bytes<capacityOf<Parts...>() + 3> repeat(int count, const Parts&... body) {
  if (count < 1 || count > 128) throw "repeat count out of range";
  Bytes<capacityOf<Parts...>() + 3> out;
  out.push('R');
  out.push(operand(-count));
  (out.append(body), ...);
  out.push(0);
  return out;
}

// R c1 l1 k1 c2 [l2 k2] body: c1 repetitions at lines l1, l1+1, ... column k1, then c2 at lines
// l2, ... column k2.
struct Column {
  int count;
  int line;
  int column;
};
template <typename... Parts>
constexpr Bytes<capacityOf<Parts...>() + 8> repeatRows(Column first, Column second, const Parts&... body) {
  if (first.count < 0 || second.count < 0 || first.count + second.count < 1) throw "repeat needs rows";
  if (first.count > 127 || second.count > 127) throw "a row count above 127 reads as negative";
  Bytes<capacityOf<Parts...>() + 8> out;
  out.push('R');
  out.push(operand(first.count));
  out.push(operand(first.line));
  out.push(operand(first.column));
  out.push(operand(second.count));
  if (second.count != 0) {
    out.push(operand(second.line));
    out.push(operand(second.column));
  }
  (out.append(body), ...);
  out.push(0);
  return out;
}
template <typename... Parts>
constexpr auto repeatRows(Column first, const Parts&... body) {
  return repeatRows(first, Column{0, 0, 1}, body...);
}

}  // namespace velzor::desc
