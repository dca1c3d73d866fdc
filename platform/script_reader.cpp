#include "platform/script_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "platform/cp866.h"
#include "platform/key_words.h"

namespace velzor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Token {
  std::string_view name;
  ScriptAction action;
};
// The tokens that are a step of their own, with no argument.
constexpr std::array<Token, 4> kPlainTokens = {{
    {"screen", ScriptAction::Screen},
    {"attrs", ScriptAction::Attrs},
    {"bells", ScriptAction::Bells},
    {"interrupt", ScriptAction::Interrupt},
}};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Decimal seconds such as 2, 0.5 or .25, to whole milliseconds (digits past the third dropped).
bool parseSeconds(std::string_view text, uint64_t& milliseconds) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  uint64_t seconds = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    seconds = seconds * 10 + static_cast<uint64_t>(c - '0');
    if (seconds > kLongestWaitSeconds) return false;
  }
  uint64_t thousandths = 0;
  for (std::size_t i = 0; i < fraction.size(); ++i) {
    const char c = fraction[i];
    if (c < '0' || c > '9') return false;
    if (i < 3) thousandths = thousandths * 10 + static_cast<uint64_t>(c - '0');
  }
  for (std::size_t i = fraction.size(); i < 3; ++i) thousandths *= 10;
  milliseconds = seconds * 1000 + thousandths;
  return true;
}

// The bytes of a malformed UTF-8 sequence: its first byte and the continuation bytes after it.
std::size_t malformedLength(std::string_view text) {
  std::size_t length = 1;
  while (length < 4 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  return length;
}

}  // namespace

ScriptSteps::ScriptSteps(std::string_view utf8, bool simulatorPresent)
    : rest_(utf8), simulatorPresent_(simulatorPresent) {
  // Some editors begin a UTF-8 file with a byte order mark; it is no key.
  if (rest_.starts_with(kByteOrderMark)) rest_.remove_prefix(kByteOrderMark.size());
}

bool ScriptSteps::next(ScriptStep& step) {
  while (error_.empty()) {
    if (!line_.empty()) return readStep(step);
    if (!takeLine()) return false;
  }
  return false;
}

// Moves to the next line that is no comment; false when none is left.
bool ScriptSteps::takeLine() {
  while (!rest_.empty()) {
    const std::size_t end = rest_.find('\n');
    line_ = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    if (line_.ends_with('\r')) line_.remove_suffix(1);
    ++lineNumber_;
    if (line_.starts_with('#')) line_ = {};
    if (!line_.empty()) return true;
  }
  return false;
}

bool ScriptSteps::readStep(ScriptStep& step) {
  step = ScriptStep{};
  step.line = lineNumber_;
  if (!line_.starts_with('{')) return readCharacter(step);
  const std::size_t close = line_.find('}');
  if (close == std::string_view::npos) return fail("unclosed \"{\"");
  const std::string_view token = line_.substr(1, close - 1);
  line_.remove_prefix(close + 1);
  return readToken(token, step);
}

bool ScriptSteps::readCharacter(ScriptStep& step) {
  std::size_t length = 0;
  char code = 0;
  if (!typedCharacter(line_, length, code)) return false;
  line_.remove_prefix(length);
  step.keyWord = characterKeyWord(static_cast<uint8_t>(code));
  return true;
}

bool ScriptSteps::readToken(std::string_view token, ScriptStep& step) {
  const std::size_t space = token.find(' ');
  const std::string_view name = token.substr(0, space);
  const std::string_view argument = space == std::string_view::npos ? std::string_view() : token.substr(space + 1);
  if (name == "wait") return readWait(trimmed(argument), step);
  if (name == "expect") return readExpect(argument, step);
  if (name == "sim") return readSim(trimmed(argument), step);
  if (name == "key") return readKeyWord(trimmed(argument), step);
  if (space != std::string_view::npos) return fail(std::string("{").append(name).append("} takes no argument"));
  for (const auto& plain : kPlainTokens) {
    if (name == plain.name) {
      step.action = plain.action;
      return true;
    }
  }
  if (name == "lbrace") {
    step.keyWord = characterKeyWord('{');
    return true;
  }
  for (const auto& key : kNamedKeys) {
    if (sameIgnoringCase(name, key.name)) {
      step.keyWord = key.word;
      return true;
    }
  }
  return fail(std::string("unknown token {").append(token).append("}"));
}

bool ScriptSteps::readWait(std::string_view argument, ScriptStep& step) {
  if (!parseSeconds(argument, step.waitMilliseconds)) {
    return fail(std::string("bad number \"").append(argument).append("\" in {wait} (seconds, e.g. 0.5)"));
  }
  step.action = ScriptAction::Wait;
  return true;
}

// {expect TEXT S}: TEXT runs from after the first blank to the last blank, before S.
bool ScriptSteps::readExpect(std::string_view argument, ScriptStep& step) {
  const std::size_t lastBlank = argument.rfind(' ');
  if (lastBlank == std::string_view::npos || lastBlank == 0) {
    return fail("{expect} needs a text and the seconds to wait for it, e.g. {expect ПМ> 1}");
  }
  const std::string_view seconds = argument.substr(lastBlank + 1);
  if (!parseSeconds(seconds, step.waitMilliseconds)) {
    return fail(std::string("bad number \"").append(seconds).append("\" in {expect} (seconds, e.g. 0.5)"));
  }
  step.action = ScriptAction::Expect;
  return typedText(argument.substr(0, lastBlank), step.argument);
}

bool ScriptSteps::readSim(std::string_view argument, ScriptStep& step) {
  if (!simulatorPresent_) return fail("{sim} needs --link=sim");
  if (argument.empty()) return fail("{sim} needs a command");
  step.action = ScriptAction::Sim;
  step.argument = std::string(argument);
  return true;
}

// {key 0xHHHH}: a key word written out, for keys that have no name.
bool ScriptSteps::readKeyWord(std::string_view argument, ScriptStep& step) {
  const std::string_view digits = argument.substr(std::min<std::size_t>(2, argument.size()));
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (!argument.starts_with("0x") || digits.empty() || digits.size() > 4 || error != std::errc() ||
      end != digits.data() + digits.size()) {
    return fail(std::string("bad key word \"").append(argument).append("\" in {key} (e.g. 0x4F00)"));
  }
  step.keyWord = static_cast<uint16_t>(value);
  return true;
}

// The typed character at text[i] to its code page 866 code, advancing i; false (and the error)
// for bytes that are no UTF-8 or a character that code page 866 lacks.
bool ScriptSteps::typedCharacter(std::string_view text, std::size_t& i, char& code) {
  const std::size_t start = i;
  if (decodeUtf8(text, i) == 0xFFFD && i == start + 1) {
    const std::string_view bytes = text.substr(start, malformedLength(text.substr(start)));
    return fail(std::string("\"").append(bytes).append("\" is no UTF-8 character"));
  }
  const std::string_view character = text.substr(start, i - start);
  const int cp866 = typedCharacterCp866(character);
  if (cp866 < 0) return fail(std::string("\"").append(character).append("\" is no code page 866 character"));
  code = static_cast<char>(cp866);
  return true;
}

bool ScriptSteps::typedText(std::string_view utf8, std::string& cp866) {
  for (std::size_t i = 0; i < utf8.size();) {
    char code = 0;
    if (!typedCharacter(utf8, i, code)) return false;
    cp866 += code;
  }
  return true;
}

// The message copies what the script holds, shown so that no byte of it acts on a terminal.
bool ScriptSteps::fail(std::string_view what) {
  error_ = "script:" + std::to_string(lineNumber_) + ": " + printableText(what);
  line_ = rest_ = {};
  return false;
}

std::string scriptTextOfKey(uint16_t word) {
  for (const auto& key : kNamedKeys) {
    if (key.word == word) return std::string("{").append(key.name).append("}");
  }
  const auto c = static_cast<uint8_t>(word & 0xFF);
  if (c == '{' && word == characterKeyWord(c)) return "{lbrace}";
  // 0x00 and 0xFF show as blanks, and a blank is typed as 0x20.
  if (c != 0 && c != 0xFF && word == characterKeyWord(c)) return cellGlyphUtf8(c);
  return keyWordToken(word);
}

std::string keyWordToken(uint16_t word) {
  char text[16];
  std::snprintf(text, sizeof text, "{key 0x%04X}", word);
  return text;
}

std::string checkScript(std::string_view utf8, bool simulatorPresent) {
  ScriptSteps steps(utf8, simulatorPresent);
  for (ScriptStep step; steps.next(step);) {
  }
  return steps.error();
}

ScriptReading readScript(std::string_view utf8, bool simulatorPresent) {
  ScriptReading reading;
  ScriptSteps steps(utf8, simulatorPresent);
  for (ScriptStep step; steps.next(step);) reading.steps.push_back(std::move(step));
  reading.error = steps.error();
  if (!reading.error.empty()) reading.steps.clear();
  return reading;
}

}  // namespace velzor
