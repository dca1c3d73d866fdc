#pragma once
// The simulator's own instruction words. Every other word runs as a no-operation.
//
//   bits 63-56  0xE5, the mark of a simulator instruction
//   bits 55-48  operation
//   bits 47-40  operand a (a register number)
//   bits 39-32  operand b (a selector)
//   bits 31-0   operand n (an address, a code or a value)
#include <cstdint>
#include <string_view>

namespace velzor::sim {

inline constexpr uint64_t kInstructionMark = 0xE5;

enum class Operation : uint8_t {
  kStop = 0x01,    // СТОП halt: РК = 0x03F07000 + code n (0x50 reads n)
  kJump = 0x02,    // continue at address n
  kSignal = 0x03,  // raise the OS's С signal (register 0x82 bit 6)
  kSet = 0x04,     // register a under selector b = low byte of n
  kLoad = 0x05,    // СМ = data of the word at address n (a processor read)
  kStore = 0x06,   // word at address n = СМ, tag 0, check bits set (a processor write)
};

// Operands a listing line gives after the mnemonic, in this order.
enum class Operands : uint8_t { kNumber, kNone, kRegisterSelectorValue };

struct InstructionForm {
  std::string_view mnemonic;
  Operation operation;
  Operands operands;
};

inline constexpr InstructionForm kInstructionForms[] = {
    {"stop", Operation::kStop, Operands::kNumber},
    {"jump", Operation::kJump, Operands::kNumber},
    {"signal", Operation::kSignal, Operands::kNone},
    {"set", Operation::kSet, Operands::kRegisterSelectorValue},
    {"load", Operation::kLoad, Operands::kNumber},
    {"store", Operation::kStore, Operands::kNumber},
};

constexpr uint64_t instructionWord(Operation operation, uint8_t a, uint8_t b, uint32_t n) {
  return kInstructionMark << 56 | static_cast<uint64_t>(operation) << 48 | static_cast<uint64_t>(a) << 40 |
         static_cast<uint64_t>(b) << 32 | n;
}

static_assert(instructionWord(Operation::kStop, 0, 0, 0x20) == 0xE501000000000020);

// Whether the processor hands the word to the instruction decoder; every other word runs as a
// no-operation, and runs of those are passed in one step.
constexpr bool isInstructionWord(uint64_t word) { return (word >> 56) == kInstructionMark; }

// Zero memory runs as no-operations: the search for the next instruction passes zero pages whole.
static_assert(!isInstructionWord(0));

// The РК value of the machine's own СТОП instruction with a code.
inline constexpr uint32_t kStopInstruction = 0x03F07000;

}  // namespace velzor::sim
