#include "platform/browser_keys.h"

#include <cstdio>

#include "platform/cp866.h"
#include "platform/script_reader.h"

namespace velzor {

namespace {

// Where a PC key sits whatever the layout: KeyboardEvent.code and the Latin character it types.
struct KeyPlace {
  std::string_view code;
  char latin;
};
constexpr std::array<KeyPlace, 12> kPunctuationPlaces = {{
    {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'}, {"Semicolon", ';'},
    {"Quote", '\''}, {"Backquote", '`'}, {"Backslash", '\\'}, {"Comma", ','}, {"Period", '.'},
    {"Slash", '/'}, {"Space", ' '},
}};

// Alt with the digit row 1 2 3 4 5 6 7 8 9 0 - = gives scan bytes 0x78-0x83 and character 0.
constexpr std::string_view kAltDigitRow = "1234567890-=";
constexpr uint8_t kFirstAltDigitScan = 0x78;

KeyTranslation word(uint16_t w) { return {KeyTranslation::Kind::Word, w}; }

// The Latin character on the key at code, or 0.
char latinAt(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') return static_cast<char>(code[3] | 0x20);
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') return code[5];
  for (const KeyPlace& place : kPunctuationPlaces) {
    if (place.code == code) return place.latin;
  }
  return 0;
}

const BrowserKeyRow* rowOf(std::string_view key, Chord with) {
  for (const BrowserKeyRow& row : kBrowserKeys) {
    if (row.key == key && row.with == with) return &row;
  }
  return nullptr;
}

// Alt+key: the PC's Alt word, the key's scan byte with character 0 (Alt+1 is 0x7800).
KeyTranslation altChord(std::string_view code) {
  const char latin = latinAt(code);
  if (latin == 0) return {};
  const std::size_t digit = kAltDigitRow.find(latin);
  if (digit != std::string_view::npos) return word(static_cast<uint16_t>((kFirstAltDigitScan + digit) << 8));
  const uint8_t scan = scanByteOf(static_cast<uint8_t>(latin));
  return scan == 0 ? KeyTranslation{} : word(static_cast<uint16_t>(scan << 8));
}

// Ctrl+letter: its control character, as a terminal sends it.
KeyTranslation ctrlChord(std::string_view code) {
  const char latin = latinAt(code);
  if (latin < 'a' || latin > 'z') return {};
  return word(characterKeyWord(static_cast<uint8_t>(latin - 'a' + 1)));
}

bool isOneCharacter(std::string_view key) {
  std::size_t i = 0;
  if (!key.empty()) decodeUtf8(key, i);
  return !key.empty() && i == key.size();
}

// A key that types one character: its code page 866 word, or nothing for a character it lacks.
KeyTranslation typedCharacter(std::string_view key, bool cyrillic) {
  std::size_t i = 0;
  const char32_t c = decodeUtf8(key, i);
  if (i != key.size() || c < 0x20 || c == 0x7F) return {};
  const int code = c < 0x80 ? (cyrillic ? cyrillicOnKey(static_cast<uint8_t>(c)) : static_cast<int>(c)) : unicodeToCp866(c);
  return code < 0 ? KeyTranslation{} : word(characterKeyWord(static_cast<uint8_t>(code)));
}

}  // namespace

std::string browserKeyRowText(const BrowserKeyRow& row) {
  constexpr std::array<std::string_view, 3> kChordNames = {"", "Ctrl", "Alt"};
  std::string gives = "switches the layout";
  if (row.gives.kind == KeyTranslation::Kind::Word) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", row.gives.word);
    gives = text;
  }
  const std::string key = row.key == "\\" ? "\\\\" : std::string(row.key);
  return "| " + key + " | " + std::string(kChordNames[static_cast<int>(row.with)]) + " | " + gives + " |";
}

KeyTranslation translateBrowserKey(const BrowserKey& key, bool cyrillic) {
  // Ctrl+Alt is AltGr on many layouts: a character typed, not a chord.
  const Chord with = key.ctrl == key.alt ? Chord::None : key.ctrl ? Chord::Ctrl : Chord::Alt;
  if (const BrowserKeyRow* row = rowOf(key.key, with)) return row->gives;
  if (!isOneCharacter(key.key)) {  // "Enter", "F5", "Dead"
    const BrowserKeyRow* plain = rowOf(key.key, Chord::None);
    return plain != nullptr ? plain->gives : KeyTranslation{};
  }
  if (with == Chord::Alt) return altChord(key.code);
  if (with == Chord::Ctrl) return ctrlChord(key.code);
  return typedCharacter(key.key, cyrillic);
}

namespace {

// A flat JSON object of string and true/false members, as the page sends them.
class FlatObjectReader {
 public:
  explicit FlatObjectReader(std::string_view text) : text_(text) {}

  // Calls member(name, string, boolean, isString) for each member; false when the text is no such object.
  template <typename Member>
  bool read(Member member) {
    if (!take('{')) return false;
    if (take('}')) return atEnd();
    do {
      std::string name;
      std::string value;
      bool flag = false;
      if (!readString(name) || !take(':')) return false;
      const bool isString = peek() == '"';
      if (isString ? !readString(value) : !readBoolean(flag)) return false;
      if (!member(name, value, flag, isString)) return false;
    } while (take(','));
    return take('}') && atEnd();
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
  }
  char peek() {
    skipBlanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  bool atEnd() {
    skipBlanks();
    return at_ == text_.size();
  }
  bool readBoolean(bool& flag) {
    skipBlanks();
    for (const auto& [word, value] : {std::pair{std::string_view("true"), true}, std::pair{std::string_view("false"), false}}) {
      if (text_.substr(at_).starts_with(word)) {
        at_ += word.size();
        flag = value;
        return true;
      }
    }
    return false;
  }
  bool readHex4(char32_t& c) {
    if (text_.size() - at_ < 4) return false;
    c = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = text_[at_++];
      const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
      if (digit < 0) return false;
      c = c << 4 | static_cast<char32_t>(digit);
    }
    return true;
  }
  // \uD83D\uDE00: a pair of surrogates is one character; a lone one is refused.
  bool readEscapedCharacter(char32_t& c) {
    if (!readHex4(c)) return false;
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c < 0xD800 || c > 0xDBFF) return true;
    char32_t low = 0;
    if (!text_.substr(at_).starts_with("\\u")) return false;
    at_ += 2;
    if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    return true;
  }
  bool readEscape(std::string& out) {
    if (at_ >= text_.size()) return false;
    const char e = text_[at_++];
    constexpr std::string_view kFrom = "\"\\/bfnrt";
    constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    if (const std::size_t k = kFrom.find(e); k != std::string_view::npos) {
      out += kTo[k];
      return true;
    }
    char32_t c = 0;
    if (e != 'u' || !readEscapedCharacter(c)) return false;
    appendUtf8(out, c);
    return true;
  }
  bool readString(std::string& out) {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
      } else if (!readEscape(out)) {
        return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

constexpr std::size_t kLongestKeyField = 32;
constexpr std::size_t kLongestToken = 256;

// Whether text is UTF-8 throughout.
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    if (decodeUtf8(text, i) == 0xFFFD && text.substr(at, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

}  // namespace

ViewerMessage decodeViewerMessage(std::string_view text) {
  ViewerMessage message;
  if (text.size() > kLongestViewerMessage || !isUtf8(text)) return {};
  bool hasToken = false;
  bool hasKey = false;
  const auto member = [&](const std::string& name, std::string& value, bool flag, bool isString) {
    const auto field = [&](std::string& into, std::size_t longest) {
      if (!isString || value.size() > longest) return false;
      into = std::move(value);
      return true;
    };
    const auto boolean = [&](bool& into) {
      into = flag;
      return !isString;
    };
    if (name == "token") return hasToken = true, field(message.token, kLongestToken);
    if (name == "key") return hasKey = true, field(message.key.key, kLongestKeyField);
    if (name == "code") return field(message.key.code, kLongestKeyField);
    if (name == "ctrl") return boolean(message.key.ctrl);
    if (name == "alt") return boolean(message.key.alt);
    if (name == "shift") return boolean(message.key.shift);
    return false;
  };
  if (!FlatObjectReader(text).read(member) || hasToken == hasKey) return {};
  message.kind = hasToken ? ViewerMessage::Kind::Token : ViewerMessage::Kind::Key;
  return message;
}

KeysText decodeKeysText(std::string_view utf8) {
  KeysText result;
  ScriptSteps steps(utf8, false);
  ScriptStep step;
  while (steps.next(step)) {
    if (step.action != ScriptAction::Key) {
      return {{}, "keys:" + std::to_string(step.line) + ": only keys here ({wait}, {screen}, {expect} and the like are for scripts)"};
    }
    result.words.push_back(step.keyWord);
  }
  if (!steps.error().empty()) {
    std::string error = steps.error();
    if (error.starts_with("script:")) error.replace(0, 6, "keys");
    return {{}, error};
  }
  return result;
}

}  // namespace velzor
