#include "platform/console_stream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/key_words.h"

namespace velzor {

namespace {

constexpr int kTabWidth = 8;
// Parameters beyond the screen's size mean nothing; capping keeps the arithmetic bounded.
constexpr int kParameterLimit = 9999;
// The longest formatted message the console writes is one screen row and a little; a longer
// one is cut, never overrun.
constexpr std::size_t kPrintBufferBytes = 1024;

// ANSI colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as PC colours.
constexpr std::array<uint8_t, 8> kAnsiToPcColour = {0, 4, 2, 6, 1, 5, 3, 7};
static_assert(kAnsiToPcColour[1] == 4 && kAnsiToPcColour[4] == 1 && kAnsiToPcColour[3] == 6 &&
              kAnsiToPcColour[6] == 3);

// Each rendition as ANSI.SYS applies it to the attribute byte: (attribute AND keep) OR set.
struct Rendition {
  int code;
  uint8_t keep;
  uint8_t set;
};
constexpr std::array<Rendition, 4> kRenditions = {{
    {0, 0x00, kNormalAttribute},  // all off
    {1, 0xFF, 0x08},  // bright foreground
    {5, 0xFF, 0x80},  // blink
    {7, 0xF8, 0x70},  // reverse: black on light grey, brightness and blink kept
}};

uint8_t applyRendition(uint8_t attribute, int code) {
  if (code >= 30 && code <= 37) return static_cast<uint8_t>((attribute & 0xF8) | kAnsiToPcColour[code - 30]);
  if (code >= 40 && code <= 47) return static_cast<uint8_t>((attribute & 0x8F) | kAnsiToPcColour[code - 40] << 4);
  for (const auto& r : kRenditions) {
    if (r.code == code) return static_cast<uint8_t>((attribute & r.keep) | r.set);
  }
  return attribute;
}

}  // namespace

void ConsoleStream::write(std::string_view cp866) {
  for (char c : cp866) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == kEscape) {
      // An ESC begins a sequence again wherever it comes, as terminals do: one that was being
      // read is dropped, so a lone ESC never turns the next sequence into text.
      state_ = State::Escape;
      continue;
    }
    switch (state_) {
      case State::Text:
        putCharacter(byte);
        break;
      case State::Escape:
        if (byte == '[') {
          state_ = State::Parameters;
          parameterCount_ = 0;
          std::fill(std::begin(parameters_), std::end(parameters_), 0);
        } else {
          // Not a control sequence: the driver shows the ESC's glyph, then the byte.
          state_ = State::Text;
          putCharacter(kEscape);
          putCharacter(byte);
        }
        break;
      case State::Parameters:
        if (byte >= '0' && byte <= '9') {
          parameterCount_ = std::max(parameterCount_, 1);
          if (parameterCount_ <= kParameterSlots) {
            int& p = parameters_[parameterCount_ - 1];
            p = std::min(p * 10 + (byte - '0'), kParameterLimit);
          }
        } else if (byte == ';') {
          // Parameters past the eighth are read and dropped.
          parameterCount_ = std::min(std::max(parameterCount_, 1) + 1, kParameterSlots + 1);
        } else if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::Text;
          runSequence(static_cast<char>(byte));
        }
        break;
    }
  }
}

void ConsoleStream::print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vprint(format, arguments);
  va_end(arguments);
}

void ConsoleStream::vprint(const char* format, va_list arguments) {
  char buffer[kPrintBufferBytes];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  if (length <= 0) return;
  write(std::string_view(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1)));
}

void ConsoleStream::beginMessage(std::string_view lead) {
  if (messageDepth_++ > 0 && takingMessage_) return;  // inside one: the outer holds it
  takingMessage_ = true;
  message_.assign(lead);
}

void ConsoleStream::endMessage() {
  if (messageDepth_ > 0 && --messageDepth_ == 0) endMessageText();
}

void ConsoleStream::endMessageText() {
  if (!takingMessage_) return;
  takingMessage_ = false;
  tellMessage(message_);
  message_.clear();
}

void ConsoleStream::writeMessage(std::string_view cp866) {
  beginMessage();
  write(cp866);
  endMessage();
}

void ConsoleStream::printMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  beginMessage();
  vprint(format, arguments);
  endMessage();
  va_end(arguments);
}

void ConsoleStream::tellMessage(std::string_view cp866) {
  if (listener_) listener_(cp866);
}

void ConsoleStream::putCharacter(uint8_t c) {
  switch (c) {
    case kBell:
      ++bells_;
      if (ring_) ring_();
      return;
    case '\b':
      video_.cursorColumn = std::max(video_.cursorColumn - 1, 0);
      if (takingMessage_ && !message_.empty()) message_.pop_back();
      return;
    case '\r':
      video_.cursorColumn = 0;
      return;
    case '\n':
      if (!message_.empty()) endMessageText();  // a line feed before its text does not end it
      video_.cursorColumn = 0;
      lineFeed();
      return;
    case '\t':
      // DOS expands a tab on the console to blanks up to the next multiple of eight.
      do {
        putCharacter(' ');
      } while (video_.cursorColumn % kTabWidth != 0);
      return;
    default:
      break;
  }
  const std::size_t offset = (video_.cursorRow * kScreenColumns + video_.cursorColumn) * 2;
  video_.bytes[offset] = c;
  video_.bytes[offset + 1] = attribute_;
  if (takingMessage_) message_.push_back(static_cast<char>(c));
  if (++video_.cursorColumn == kScreenColumns) {
    video_.cursorColumn = 0;
    lineFeed();
  }
}

void ConsoleStream::lineFeed() {
  if (video_.cursorRow < kScreenRows - 1) {
    ++video_.cursorRow;
    return;
  }
  constexpr std::size_t rowBytes = kScreenColumns * 2;
  std::memmove(video_.bytes.data(), video_.bytes.data() + rowBytes, kScreenBytes - rowBytes);
  for (std::size_t offset = kScreenBytes - rowBytes; offset < kScreenBytes; offset += 2) {
    video_.bytes[offset] = ' ';
    video_.bytes[offset + 1] = attribute_;
  }
}

void ConsoleStream::runSequence(char final_byte) {
  // A missing or zero row or column means 1.
  const auto position = [this](int index) { return std::max(parameters_[index], 1) - 1; };
  switch (final_byte) {
    case 'H':
    case 'f':
      video_.setCursor(position(0), position(1));
      break;
    case 's':
      savedRow_ = video_.cursorRow;
      savedColumn_ = video_.cursorColumn;
      break;
    case 'u':
      video_.setCursor(savedRow_, savedColumn_);
      break;
    case 'm':
      selectGraphicRendition();
      break;
    default:
      break;
  }
}

void ConsoleStream::selectGraphicRendition() {
  // ESC[m with no parameter is ESC[0m.
  const int count = std::max(parameterCount_, 1);
  for (int i = 0; i < std::min(count, kParameterSlots); ++i) attribute_ = applyRendition(attribute_, parameters_[i]);
}

}  // namespace velzor
