#include "sim/listing.h"

#include <map>
#include <optional>

#include "link/memory_image_file.h"
#include "sim/instruction_set.h"
#include "sim/machine_memory.h"
#include "sim/numbers.h"

namespace velzor::sim {

namespace {

std::vector<std::string_view> fields(std::string_view line) { return splitWords(line.substr(0, line.find('#'))); }

const InstructionForm* findForm(std::string_view mnemonic) {
  for (const auto& form : kInstructionForms) {
    if (form.mnemonic == mnemonic) return &form;
  }
  return nullptr;
}

class Assembler {
 public:
  // The word one line stands for, or an error text; org lines only move the address.
  std::string line(const std::vector<std::string_view>& f) {
    if (f.empty()) return "";
    if (f[0] == "org") {
      const auto address = operand(f, 1, kAddressMask);
      if (!address || f.size() != 2) return "org takes one address up to 0o37777777";
      address_ = static_cast<uint32_t>(*address);
      return "";
    }
    if (f[0] == "word") {
      const auto value = operand(f, 1, UINT64_MAX);
      if (!value || f.size() != 2) return "word takes one 64-bit value";
      return place(*value);
    }
    const InstructionForm* form = findForm(f[0]);
    if (!form) return "unknown word \"" + std::string(f[0]) + "\"";
    return instruction(*form, f);
  }

  std::vector<uint8_t> file() const {
    const uint32_t first = words_.begin()->first;
    const uint32_t count = words_.rbegin()->first - first + 1;
    std::vector<uint8_t> records(static_cast<size_t>(count) * kImageRecordBytes);
    for (uint32_t i = 0; i < count; ++i) {
      const auto word = words_.find(first + i);
      const uint64_t data = word == words_.end() ? 0 : word->second;
      encodeWordRecord(records.data() + static_cast<size_t>(i) * kImageRecordBytes, tagWithCheckBits(0, data), data);
    }
    return encodeImage(first, records);
  }

  bool empty() const { return words_.empty(); }

 private:
  std::string instruction(const InstructionForm& form, const std::vector<std::string_view>& f) {
    switch (form.operands) {
      case Operands::kNone:
        if (f.size() != 1) return std::string(form.mnemonic) + " takes no operand";
        return place(instructionWord(form.operation, 0, 0, 0));
      case Operands::kNumber: {
        const auto n = operand(f, 1, UINT32_MAX);
        if (!n || f.size() != 2) return std::string(form.mnemonic) + " takes one 32-bit operand";
        return place(instructionWord(form.operation, 0, 0, static_cast<uint32_t>(*n)));
      }
      case Operands::kRegisterSelectorValue: {
        const auto r = operand(f, 1, 0xE8);
        const auto s = operand(f, 2, 0xFF);
        const auto v = operand(f, 3, 0xFF);
        if (!r || !s || !v || f.size() != 4) return "set takes a register up to 0xE8, a selector and a byte";
        return place(instructionWord(form.operation, static_cast<uint8_t>(*r), static_cast<uint8_t>(*s),
                                     static_cast<uint32_t>(*v)));
      }
    }
    return "";
  }

  std::optional<uint64_t> operand(const std::vector<std::string_view>& f, size_t index, uint64_t limit) const {
    if (index >= f.size()) return std::nullopt;
    const auto value = f[index] == "." ? std::optional<uint64_t>(address_) : parseNumber(f[index]);
    if (!value || *value > limit) return std::nullopt;
    return value;
  }

  std::string place(uint64_t word) {
    if (!words_.emplace(address_, word).second) return "a second word for address " + std::to_string(address_);
    address_ = (address_ + 1) & kAddressMask;
    return "";
  }

  uint32_t address_ = 0;
  std::map<uint32_t, uint64_t> words_;
};

}  // namespace

AssembledImage assembleListing(std::string_view text) {
  Assembler assembler;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    const std::string error = assembler.line(fields(line));
    if (!error.empty()) return {{}, "line " + std::to_string(number) + ": " + error};
  }
  if (assembler.empty()) return {{}, "the listing holds no word"};
  return {assembler.file(), ""};
}

}  // namespace velzor::sim
