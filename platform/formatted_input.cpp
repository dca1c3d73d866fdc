#include "platform/formatted_input.h"

#include <algorithm>
#include <string_view>

#include "platform/key_words.h"

namespace velzor {

namespace {

// What the C library's conversions skip between answers.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Characters a line stores and echoes; other control keys would upset the console stream.
constexpr bool isPrintable(char c) {
  const auto code = static_cast<uint8_t>(c);
  return code >= 0x20 && code != 0x7F;
}

int digitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace

bool FormattedInput::readWord(std::string& word, std::size_t maxCharacters) {
  skipBlanks();
  const std::size_t start = next_;
  while (!isBlank(line_[next_])) ++next_;
  const std::size_t length = next_ - start;
  word.assign(line_, start, std::min(length, maxCharacters));
  return length <= maxCharacters;
}

bool FormattedInput::readOctal(uint16_t& value) {
  uint32_t number = 0;
  if (!readNumber(8, number)) return false;
  value = static_cast<uint16_t>(number);
  return true;
}

bool FormattedInput::readLongOctal(uint32_t& value) { return readNumber(8, value); }

bool FormattedInput::readDecimal(int16_t& value) {
  uint32_t number = 0;
  if (!readNumber(10, number)) return false;
  value = static_cast<int16_t>(static_cast<uint16_t>(number));
  return true;
}

uint16_t FormattedInput::takeKeyWithEcho() {
  const uint16_t key = keyboard_.takeKey();
  const auto c = static_cast<char>(key & 0xFF);
  if (isPrintable(c)) echo(c);
  return key;
}

// The value wraps modulo 2^32; the callers cut it to their width.
bool FormattedInput::readNumber(int base, uint32_t& value) {
  skipBlanks();
  std::size_t at = next_;
  const bool negative = line_[at] == '-';
  if (negative || line_[at] == '+') ++at;
  const std::size_t firstDigit = at;
  uint32_t number = 0;
  for (int d = digitValue(line_[at]); d >= 0 && d < base; d = digitValue(line_[++at])) {
    number = number * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  }
  if (at == firstDigit) return false;  // the sign too stays unread
  next_ = at;
  value = negative ? 0u - number : number;
  return true;
}

void FormattedInput::skipBlanks() {
  while (isBlank(peek())) ++next_;
}

// Every line ends in '\n', so within a word or number the next character is always there.
char FormattedInput::peek() {
  if (next_ == line_.size()) readLine();
  return line_[next_];
}

void FormattedInput::readLine() {
  line_.clear();
  next_ = 0;
  for (;;) {
    const auto c = static_cast<char>(keyboard_.takeKey() & 0xFF);
    if (c == kEnter) {
      console_.write("\n");
      line_ += '\n';
      return;
    }
    if (c == kBackspace) {
      erase(1);
    } else if (c == kEscape) {
      erase(line_.size());
    } else if (!isPrintable(c) && c != kTab) {
      continue;  // function keys and control characters are no part of an answer
    } else if (line_.size() == kInputLineCharacters) {
      console_.write("\a");
    } else {
      line_ += c;
      echo(c);
    }
  }
}

// Takes back the last count characters typed, and their echo.
void FormattedInput::erase(std::size_t count) {
  for (; count > 0 && !line_.empty(); --count) {
    line_.pop_back();
    console_.write("\b \b");
  }
}

void FormattedInput::echo(char c) { console_.write(std::string_view(&c, 1)); }

}  // namespace velzor
