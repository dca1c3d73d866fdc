#include "sim/machine_registers.h"

#include <algorithm>
#include <iterator>

namespace velzor::sim {

namespace {

constexpr std::array<bool, 256> kShared = [] {
  std::array<bool, 256> shared{};
  for (const auto& field : imap::kProcessorRegisters) {
    for (int i = 0; i < field.registers; ++i) shared[field.lowRegister + i] = true;
  }
  return shared;
}();

constexpr std::array<bool, 256> kSmRegister = [] {
  std::array<bool, 256> sm{};
  for (const auto& field : imap::kSm) {
    for (int i = 0; i < field.registers; ++i) sm[field.lowRegister + i] = true;
  }
  return sm;
}();

constexpr bool sharedField(RegisterField field) {
  for (int i = 0; i < field.registers; ++i) {
    if (!kShared[field.lowRegister + i]) return false;
  }
  return true;
}
static_assert(std::all_of(std::begin(kCounterFields), std::end(kCounterFields), sharedField),
              "the counters read the same under every selector");

// value over the field's registers, all of them shared ones.
void spreadShared(RegisterField field, uint64_t value, std::array<uint8_t, 256>& shared) {
  const uint64_t mask = (1u << field.bitsPerRegister) - 1;
  for (int i = 0; i < field.registers; ++i) {
    shared[field.lowRegister + i] = static_cast<uint8_t>(value & mask);
    value >>= field.bitsPerRegister;
  }
}

}  // namespace

MachineRegisters::MachineRegisters() {
  shared_[imap::kRunStatus] = imap::kRunStatusNoChannelCheck;
}

bool MachineRegisters::sharedBySelectors(uint8_t number) { return kShared[number]; }

uint8_t MachineRegisters::read(uint8_t selector, uint8_t number) const {
  publish();
  return sharedBySelectors(number) ? shared_[number] : bySelector_[selector][number];
}

void MachineRegisters::write(uint8_t selector, uint8_t number, uint8_t value) {
  publish();
  if (sharedBySelectors(number)) {
    shared_[number] = value;
    if (kSmRegister[number]) sm_ = smFromRegisters();
  } else {
    bySelector_[selector][number] = value;
  }
}

void MachineRegisters::setBits(uint8_t number, uint8_t mask, bool on) {
  const uint8_t old = read(0, number);
  write(0, number, on ? static_cast<uint8_t>(old | mask) : static_cast<uint8_t>(old & ~mask));
}

uint64_t MachineRegisters::readField(RegisterField field) const {
  uint64_t value = 0;
  const uint8_t mask = static_cast<uint8_t>((1u << field.bitsPerRegister) - 1);
  for (int i = field.registers - 1; i >= 0; --i) {
    value = (value << field.bitsPerRegister) | (read(0, static_cast<uint8_t>(field.lowRegister + i)) & mask);
  }
  return value;
}

void MachineRegisters::writeField(RegisterField field, uint64_t value) {
  const uint64_t mask = (1u << field.bitsPerRegister) - 1;
  for (int i = 0; i < field.registers; ++i) {
    write(0, static_cast<uint8_t>(field.lowRegister + i), static_cast<uint8_t>(value & mask));
    value >>= field.bitsPerRegister;
  }
}

void MachineRegisters::publishCounters() const {
  for (std::size_t i = 0; i < std::size(kCounterFields); ++i) {
    if (unpublished_ & (1u << i)) spreadShared(kCounterFields[i], counters_[i], shared_);
  }
  if (smUnpublished_) {
    uint64_t value = sm_;
    for (const auto& field : imap::kSm) {
      spreadShared(field, value, shared_);
      value >>= field.registers * field.bitsPerRegister;
    }
  }
  unpublished_ = 0;
  smUnpublished_ = false;
}

// СМ as its registers hold it, the bits beyond each register's field left out.
uint64_t MachineRegisters::smFromRegisters() const {
  uint64_t value = 0;
  int shift = 0;
  for (const auto& field : imap::kSm) {
    value |= readField(field) << shift;
    shift += field.registers * field.bitsPerRegister;
  }
  return value;
}

}  // namespace velzor::sim
