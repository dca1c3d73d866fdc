#pragma once
// The commands of the description language, one row each: the command byte, the operand bytes
// that follow it at once, and the interpreter's handler (frames/interpreter.cpp). What follows
// the fixed operands (bit and digit bytes, bit lists, layouts, texts, bodies, a routine's own
// operands) the handler reads itself. isCommandByte and the interpreter's dispatch both come from
// this table.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velzor {

struct FrameRecords;

namespace desc {

inline constexpr uint8_t kEndByte = 0;
inline constexpr int kMaxOperandBytes = 4;

// The fixed operand bytes of one command, as read; signedAt where the operand is signed.
struct Operands {
  std::array<uint8_t, kMaxOperandBytes> bytes{};
  uint8_t byteAt(int i) const { return bytes[static_cast<std::size_t>(i)]; }
  int signedAt(int i) const { return static_cast<int8_t>(bytes[static_cast<std::size_t>(i)]); }
};

using CommandHandler = void (*)(FrameRecords& console, uint8_t command, const Operands& operands);

struct DescriptionCommand {
  uint8_t letter;
  int operandBytes;
  CommandHandler perform;
};

// The handlers, in frames/interpreter.cpp.
namespace perform {
void lineAndColumn(FrameRecords& console, uint8_t command, const Operands& operands);      // Y l c
void column(FrameRecords& console, uint8_t command, const Operands& operands);             // X c
void fromAnchor(FrameRecords& console, uint8_t command, const Operands& operands);         // U dl dc
void blanks(FrameRecords& console, uint8_t command, const Operands& operands);             // Z F Q J
void repeatedCharacter(FrameRecords& console, uint8_t command, const Operands& operands);  // L n ch
void spacedText(FrameRecords& console, uint8_t command, const Operands& operands);         // W text 0
void registerBits(FrameRecords& console, uint8_t command, const Operands& operands);       // B r bits
void selectedBits(FrameRecords& console, uint8_t command, const Operands& operands);       // A s r bits
void consoleValueBits(FrameRecords& console, uint8_t command, const Operands& operands);   // P n bits
void registerDigits(FrameRecords& console, uint8_t command, const Operands& operands);     // T r digits
void baseSelectedDigits(FrameRecords& console, uint8_t command, const Operands& operands); // G s r digits
void selectedDigits(FrameRecords& console, uint8_t command, const Operands& operands);     // M s r digits
void lastValueDigits(FrameRecords& console, uint8_t command, const Operands& operands);    // C digits
void buildWord(FrameRecords& console, uint8_t command, const Operands& operands);          // H I K N O
void showWord(FrameRecords& console, uint8_t command, const Operands& operands);           // E n layout
void continueWord(FrameRecords& console, uint8_t command, const Operands& operands);       // ; layout
void twoCellNumber(FrameRecords& console, uint8_t command, const Operands& operands);      // S n
void repeat(FrameRecords& console, uint8_t command, const Operands& operands);             // R ...
void sharedDescription(FrameRecords& console, uint8_t command, const Operands& operands);  // % n
void wordFormat(FrameRecords& console, uint8_t command, const Operands& operands);         // @ n
void fieldRoutine(FrameRecords& console, uint8_t command, const Operands& operands);       // ^ n ops
}  // namespace perform

inline constexpr DescriptionCommand kDescriptionCommands[] = {
    {'Y', 2, perform::lineAndColumn},
    {'X', 1, perform::column},
    {'U', 2, perform::fromAnchor},
    {'Z', 0, perform::blanks},
    {'F', 0, perform::blanks},
    {'Q', 0, perform::blanks},
    {'J', 0, perform::blanks},
    {'L', 2, perform::repeatedCharacter},
    {'W', 0, perform::spacedText},
    {'B', 1, perform::registerBits},
    {'A', 2, perform::selectedBits},
    {'P', 1, perform::consoleValueBits},
    {'T', 1, perform::registerDigits},
    {'G', 2, perform::baseSelectedDigits},
    {'M', 2, perform::selectedDigits},
    {'C', 0, perform::lastValueDigits},
    {'H', 4, perform::buildWord},
    {'I', 3, perform::buildWord},
    {'K', 3, perform::buildWord},
    {'N', 3, perform::buildWord},
    {'O', 4, perform::buildWord},
    {'E', 1, perform::showWord},
    {';', 0, perform::continueWord},
    {'S', 1, perform::twoCellNumber},
    {'R', 1, perform::repeat},
    {'%', 1, perform::sharedDescription},
    {'@', 1, perform::wordFormat},
    {'^', 1, perform::fieldRoutine},
};

// The row of each byte in kDescriptionCommands, -1 for a character to show.
inline constexpr std::array<int8_t, 256> kCommandRows = [] {
  std::array<int8_t, 256> rows{};
  rows.fill(-1);
  for (std::size_t i = 0; i < std::size(kDescriptionCommands); ++i) {
    const DescriptionCommand& c = kDescriptionCommands[i];
    if (c.letter == kEndByte || rows[c.letter] != -1 || c.operandBytes > kMaxOperandBytes) throw "bad command row";
    rows[c.letter] = static_cast<int8_t>(i);
  }
  return rows;
}();

// Bytes that the interpreter takes as commands, the end byte among them; a text never contains them.
constexpr bool isCommandByte(uint8_t b) { return b == kEndByte || kCommandRows[b] >= 0; }

}  // namespace desc
}  // namespace velzor
