/*
 * Assembles a text listing into the bytes of a memory image by running the same line handling
 * twice. The first pass finds the address of each label; the second keeps the labels, drops the
 * words and makes them again with forward references resolved. Both passes must therefore advance
 * the address alike. Errors travel as strings, empty for success, and the first one ends the work.
 * Words gather in a map sorted by load address, from which the image is written at the end.
 */
#include "sim/listing.h"

#include <map>
#include <optional>

#include "link/memory_image_file.h"
#include "link/interface_map.h"
#include "platform/cp866.h"
#include "sim/character_code.h"
#include "sim/instruction_set.h"
#include "sim/machine_memory.h"
#include "sim/numbers.h"

namespace velzor::sim {

namespace {

constexpr int kCharactersPerWord = 8;

// The line up to its comment; a "#" inside quotes belongs to the text.
std::string_view withoutComment(std::string_view line) {
  // Each quote flips the state, so after an unclosed quote a "#" no longer starts a comment.
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameCharacter(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

// A name cannot begin with a digit, which is how term() tells names from numbers.
bool isName(std::string_view text) {
  if (text.empty() || !isNameStart(text[0])) return false;
  for (char c : text) {
    if (!isNameCharacter(c)) return false;
  }
  return true;
}

const InstructionForm* findForm(std::string_view mnemonic) {
  for (const auto& form : kInstructionForms) {
    if (form.mnemonic == mnemonic) return &form;
  }
  return nullptr;
}

// The characters between the quotes in the machine's code, or nothing when the operand is no
// quoted text or holds a character the machine has no code for.
std::optional<std::vector<uint8_t>> quotedText(std::string_view operand) {
  // The size check keeps a lone quote from serving as both the opening and the closing one. An
  // empty pair of quotes gives an empty list, not a failure.
  if (operand.size() < 2 || operand.front() != '"' || operand.back() != '"') return std::nullopt;
  const std::string_view inner = operand.substr(1, operand.size() - 2);
  std::vector<uint8_t> codes;
  // decodeUtf8 moves i past the character it reads, so the loop has no step of its own.
  for (std::size_t i = 0; i < inner.size();) {
    const auto code = machineCharacterCode(decodeUtf8(inner, i));
    if (!code) return std::nullopt;
    codes.push_back(*code);
  }
  return codes;
}

std::string limitText(uint64_t limit) {
  if (limit == UINT32_MAX) return "32-bit operand";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint64_t v = limit; v != 0; v >>= 4) hex.insert(hex.begin(), kDigits[v & 0xF]);
  return "operand up to 0x" + hex;
}

// The carriage return is stripped too, so lines ending in CR LF read like those ending in LF.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

class Assembler {
 public:
  // Pass 1 learns the labels (a name not yet known counts 0); pass 2 makes the words.
  void startPass(int pass) {
    // The labels stay, since pass 2 needs them. The words must go, or place() would report every
    // address as used twice.
    pass_ = pass;
    address_ = 0;
    loadOffset_ = 0;
    words_.clear();
  }

  std::string line(std::string_view text) {
    text = trimmed(withoutComment(text));
    if (const auto fields = splitWords(text); !fields.empty() && fields[0].back() == ':') {
      const std::string_view name = fields[0].substr(0, fields[0].size() - 1);
      if (!isName(name)) return std::string("\"").append(name).append("\" is no label name");
      // The label takes the address before its own line's statement runs: after "org 0x100",
      // "list: word 5" makes list 0x100. Pass 2 skips this, as the names are already there.
      if (pass_ == 1 && !labels_.emplace(name, address_).second) return "a second label \"" + std::string(name) + "\"";
      text = trimmed(text.substr(fields[0].size()));
    }
    const auto f = splitWords(text);
    if (f.empty()) return "";
    if (f[0] == "org") return org(f);
    if (f[0] == "word") {
      const auto value = operand(f, 1, UINT64_MAX);
      if (!value || f.size() != 2) return "word takes one 64-bit value";
      return place(*value);
    }
    // The raw text is passed on rather than the split fields, because blanks inside the quotes
    // count.
    if (f[0] == "text" || f[0] == "message") return characters(trimmed(text.substr(f[0].size())), f[0] == "message");
    const InstructionForm* form = findForm(f[0]);
    if (!form) return "unknown word \"" + std::string(f[0]) + "\"";
    return instruction(*form, f);
  }

  std::string unknownName() const { return unknown_; }

  // Needs at least one word, so the caller checks empty() first. Words at 0x100 and 0x105 give six
  // records, the gaps holding zero data with a tag made for it.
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
  // The layout must not depend on labels defined further down, so org takes only known ones.
  std::string org(const std::vector<std::string_view>& f) {
    const bool placed = f.size() == 4 && f[2] == "at";
    if (f.size() != 2 && !placed) return "org takes an address, or an address, \"at\" and the address to place it";
    // Makes operand() and term() refuse unknown labels and values over the limit even in pass 1.
    // It is cleared before the results are judged, so an error return cannot leave it set.
    strict_ = true;
    const auto address = operand(f, 1, kAddressMask);
    const auto load = placed ? operand(f, 3, kAddressMask) : address;
    strict_ = false;
    if (!address || !load) return "org takes addresses up to 0o37777777 and only labels defined above it";
    address_ = static_cast<uint32_t>(*address);
    // The difference may wrap below zero, and place() undoes that: "org 0x1000 at 0x200" gives
    // 0xFFFFF200, and adding 0x1000 yields 0x200 again.
    loadOffset_ = static_cast<uint32_t>(*load) - address_;
    return "";
  }

  std::string instruction(const InstructionForm& form, const std::vector<std::string_view>& f) {
    const std::string name(form.mnemonic);
    switch (form.operands) {
      case Operands::kNone:
        if (f.size() != 1) return name + " takes no operand";
        return place(instructionWord(form.operation, 0, 0, 0));
      case Operands::kNumber: {
        const auto n = operand(f, 1, form.limit);
        if (!n || f.size() != 2) return name + " takes one " + limitText(form.limit);
        return place(instructionWord(form.operation, 0, 0, static_cast<uint32_t>(*n)));
      }
      case Operands::kRegisterSelectorValue: {
        const auto r = operand(f, 1, imap::kLastMachineRegister);
        const auto s = operand(f, 2, 0xFF);
        const auto v = operand(f, 3, form.limit);
        if (!r || !s || !v || f.size() != 4) return "set takes a register up to 0xE8, a selector and a byte";
        return place(instructionWord(form.operation, static_cast<uint8_t>(*r), static_cast<uint8_t>(*s),
                                     static_cast<uint32_t>(*v)));
      }
      case Operands::kSourceDestinationCount: {
        const auto from = operand(f, 1, kAddressMask);
        const auto to = operand(f, 2, kAddressMask);
        // The limit is the memory size itself, not the highest address, so a copy of the whole
        // memory can be written.
        const auto count = operand(f, 3, kMemoryWords);
        if (!from || !to || !count || f.size() != 4) return "copy takes two addresses and a count of words";
        const std::string error = place(instructionWord(form.operation, 0, 0, static_cast<uint32_t>(*count)));
        if (!error.empty()) return error;
        return place(copyAddresses(static_cast<uint32_t>(*from), static_cast<uint32_t>(*to)));
      }
    }
    return "";
  }

  // The last quote on the line closes the text and anything after it is the width, so a quote
  // further in counts as a character. Both kinds of text end up as a multiple of eight codes,
  // placed word by word.
  std::string characters(std::string_view operands, bool message) {
    const size_t close = operands.rfind('"');
    const std::string_view widthText = trimmed(close == std::string_view::npos ? operands : operands.substr(close + 1));
    auto codes = quotedText(operands.substr(0, close == std::string_view::npos ? 0 : close + 1));
    if (!codes) return "a quoted text of characters the machine can hold";
    if (codes->empty() && !message) return "text needs at least one character";
    if (!widthText.empty() && !message) return "text takes no width";
    if (message) {
      const auto width = widthText.empty() ? std::optional<uint64_t>(0) : parseNumber(widthText);
      // The text must be shorter than the width because the 0 byte needs a place: eight characters
      // do not fit a width of 8.
      if (!width || *width % kCharactersPerWord != 0 || (*width != 0 && codes->size() >= *width)) {
        return "a message's width is a multiple of 8 longer than its text";
      }
      // Stops one short of a full word and of the width, leaving room for the 0. Five characters
      // with width 16 are padded to 15 and end as two words; without a width they are padded to 7
      // and make one.
      while (codes->size() % kCharactersPerWord != kCharactersPerWord - 1 || codes->size() + 1 < *width) {
        codes->push_back(' ');
      }
      codes->push_back(0);
    }
    while (codes->size() % kCharactersPerWord != 0) codes->push_back(' ');
    for (size_t i = 0; i < codes->size(); i += kCharactersPerWord) {
      // The first character ends in the high byte: "AB" gives 0x4142202020202020.
      uint64_t word = 0;
      for (int k = 0; k < kCharactersPerWord; ++k) word = word << 8 | (*codes)[i + static_cast<size_t>(k)];
      if (std::string error = place(word); !error.empty()) return error;
    }
    return "";
  }

  // A missing, malformed, unknown or too large operand all come back as nothing, and the caller
  // words the error. Surplus fields are for the caller to check by f.size().
  std::optional<uint64_t> operand(const std::vector<std::string_view>& f, size_t index, uint64_t limit) {
    if (index >= f.size()) return std::nullopt;
    const auto value = expression(f[index]);
    // Before the labels are known a value may be out of range; pass 2 judges it.
    if (!value || (*value > limit && (pass_ == 2 || strict_))) return std::nullopt;
    return value;
  }

  // Terms joined by + and -, computed modulo 2^64.
  std::optional<uint64_t> expression(std::string_view text) {
    // Works from left to right. A result below zero wraps, so "0-1" is all ones: fine for word,
    // too large for an address.
    uint64_t total = 0;
    bool subtract = false;
    while (true) {
      const size_t end = text.find_first_of("+-");
      const auto value = term(text.substr(0, end));
      if (!value) return std::nullopt;
      total = subtract ? total - *value : total + *value;
      if (end == std::string_view::npos) return total;
      subtract = text[end] == '-';
      text.remove_prefix(end + 1);
    }
  }

  std::optional<uint64_t> term(std::string_view text) {
    // This is the address the word is made for, not where it is placed; in a copy it is that of
    // the first word.
    if (text == ".") return address_;
    if (!isName(text)) return parseNumber(text);
    if (const auto label = labels_.find(std::string(text)); label != labels_.end()) return label->second;
    if (strict_) return std::nullopt;
    if (pass_ == 1) return 0;
    // Kept so that assembleListing can name the culprit instead of giving the statement's general
    // error.
    if (unknown_.empty()) unknown_ = std::string(text);
    return std::nullopt;
  }

  // Clashes are judged by load address, so two pieces may be made for the same address if they are
  // placed apart. The address wraps to 0 after the last word of memory.
  std::string place(uint64_t word) {
    const uint32_t at = (address_ + loadOffset_) & kAddressMask;
    if (!words_.emplace(at, word).second) return "a second word for address " + std::to_string(at);
    address_ = (address_ + 1) & kAddressMask;
    return "";
  }

  int pass_ = 1;
  bool strict_ = false;
  uint32_t address_ = 0;
  uint32_t loadOffset_ = 0;  // load address minus the address the words are made for
  std::map<uint32_t, uint64_t> words_;
  std::map<std::string, uint32_t, std::less<>> labels_;
  std::string unknown_;
};

}  // namespace

AssembledImage assembleListing(std::string_view text) {
  Assembler assembler;
  for (int pass = 1; pass <= 2; ++pass) {
    assembler.startPass(pass);
    std::string_view rest = text;
    for (int number = 1; !rest.empty(); ++number) {
      const size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      std::string error = assembler.line(line);
      // Only pass 2 records an unknown name, and the line that does so fails at once, so the name
      // belongs to this line.
      if (!error.empty() && !assembler.unknownName().empty()) error = "unknown name \"" + assembler.unknownName() + "\"";
      if (!error.empty()) return {{}, "line " + std::to_string(number) + ": " + error};
    }
  }
  if (assembler.empty()) return {{}, "the listing holds no word"};
  return {assembler.file(), ""};
}

}  // namespace velzor::sim
