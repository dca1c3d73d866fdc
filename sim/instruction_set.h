#pragma once
// The simulator's own instruction words. Every other word runs as a no-operation.
//
//   bits 63-56  0xE5, the mark of a simulator instruction
//   bits 55-48  operation
//   bits 47-40  operand a (a register number)
//   bits 39-32  operand b (a selector)
//   bits 31-0   operand n (an address, a code, a value or a count)
// copy is two words long: the second holds the source address in bits 63-32 and the
// destination in bits 31-0.
#include <cstdint>
#include <string_view>

namespace velzor::sim {

inline constexpr uint64_t kInstructionMark = 0xE5;

enum class Operation : uint8_t {
  kStop = 0x01,         // СТОП halt: РК = imap::kStopInstruction + the 12-bit code n (kBootResult reads its low byte)
  kJump = 0x02,         // continue at address n
  kSignal = 0x03,       // raise the OS's С signal (imap::kOsSignal)
  kSet = 0x04,          // register a under selector b = low byte of n
  kLoad = 0x05,         // СМ = data of the word at address n (a processor read)
  kStore = 0x06,        // word at address n = СМ, tag 0, check bits set (a processor write)
  kLoop = 0x07,         // СМ - 1 (a 0 stays 0); continue at address n while СМ is not 0
  kJumpNonZero = 0x08,  // continue at address n when СМ is not 0
  kCopy = 0x09,         // n words from the source to the destination of the next word
};

// Operands a listing line gives after the mnemonic, in this order.
enum class Operands : uint8_t { kNumber, kNone, kRegisterSelectorValue, kSourceDestinationCount };

struct InstructionForm {
  std::string_view mnemonic;
  Operation operation;
  Operands operands;
  uint64_t limit;  // of the number operand n
};

// A СТОП code: bits 3-0 the stop code and bits 10-4 the module of an OS stop report, bit 11
// asks for that report (register 0x51 bit 3); the end of a test is code 0x20.
inline constexpr uint32_t kStopCodeMask = 0xFFF;

inline constexpr InstructionForm kInstructionForms[] = {
    {"stop", Operation::kStop, Operands::kNumber, kStopCodeMask},
    {"jump", Operation::kJump, Operands::kNumber, UINT32_MAX},
    {"signal", Operation::kSignal, Operands::kNone, 0},
    {"set", Operation::kSet, Operands::kRegisterSelectorValue, 0xFF},
    {"load", Operation::kLoad, Operands::kNumber, UINT32_MAX},
    {"store", Operation::kStore, Operands::kNumber, UINT32_MAX},
    {"loop", Operation::kLoop, Operands::kNumber, UINT32_MAX},
    {"jumpnz", Operation::kJumpNonZero, Operands::kNumber, UINT32_MAX},
    {"copy", Operation::kCopy, Operands::kSourceDestinationCount, UINT32_MAX},
};

constexpr uint64_t instructionWord(Operation operation, uint8_t a, uint8_t b, uint32_t n) {
  return kInstructionMark << 56 | static_cast<uint64_t>(operation) << 48 | static_cast<uint64_t>(a) << 40 |
         static_cast<uint64_t>(b) << 32 | n;
}

// The second word of a copy.
constexpr uint64_t copyAddresses(uint32_t source, uint32_t destination) {
  return static_cast<uint64_t>(source) << 32 | destination;
}

static_assert(instructionWord(Operation::kStop, 0, 0, 0x20) == 0xE501000000000020);

// The operation of an instruction word (a code no operation has does nothing).
constexpr Operation operationOf(uint64_t word) { return static_cast<Operation>((word >> 48) & 0xFF); }

// Whether the processor hands the word to the instruction decoder; every other word runs as a
// no-operation, and runs of those are passed in one step.
constexpr bool isInstructionWord(uint64_t word) { return (word >> 56) == kInstructionMark; }

// Zero memory runs as no-operations: the search for the next instruction passes zero pages whole.
static_assert(!isInstructionWord(0));

}  // namespace velzor::sim
