// The argument readers on arbitrary command lines and the formatted input on arbitrary keys:
// the dispatcher's readers never read past the line's end, whatever the ArgCursor and the
// display format; the formatted input's answers and lines keep their lengths, and its echo
// stays on the screen.
// Input: the display format, the ArgCursor and the line (80 bytes at most, ended by 0 as the
// line editor ends it), then reader numbers; after a 0xFF byte, keys for the formatted input
// (two bytes each) and the conversions asked of it, one byte each.
#include <deque>
#include <memory>
#include <string>

#include "core/arguments.h"
#include "core/console.h"
#include "platform/formatted_input.h"
#include "programs/program_console.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/test_platform.h"

namespace velzor::fuzz {

namespace {

struct InputEnd {};

// Keys from a list; asking past its end ends the input, as no more keys will come.
class ListKeyboard : public Keyboard {
 public:
  bool keyWaiting() override { return !keys.empty(); }
  uint16_t takeKey() override {
    if (keys.empty()) throw InputEnd{};
    const uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  std::deque<uint16_t> keys;
};

void readArguments(FuzzBytes& input) {
  test::TestPlatform pc;
  ProgramConsole console(pc.services());
  console.selection.displayFormat = static_cast<uint16_t>(input.byte() % 3);
  int& cursor = console.dispatch.argCursor;
  cursor = input.byte() % (kCommandLineLength + 1);
  const std::string_view line = input.text(input.byte() % (kCommandLineLength + 1));
  std::copy(line.begin(), line.end(), console.line.text.begin());
  console.line.text[line.size()] = 0;
  const auto end = static_cast<int>(line.size());
  if (cursor > end) cursor = end;  // the dispatcher sets it behind the name, inside the line
  while (!input.empty()) {
    const uint8_t reader = input.byte();
    if (reader == 0xFF) return;
    switch (reader % 6) {
      case 0: skipSpaces(arguments(console)); break;
      case 1: readNumber(arguments(console), reader & 8 ? 10 : 8); break;
      case 2: readOctalOrHex(arguments(console)); break;
      case 3: readOctalOrHexDigits(arguments(console)); break;
      case 4: mapHexLetter(arguments(console), std::min(end, static_cast<int>(input.byte()) % (kCommandLineLength + 1))); break;
      case 5: readDecimalInPlace(arguments(console)); break;
    }
    check(cursor >= 0 && cursor <= end, "the readers stop at the line's end");
    check(console.line.text[static_cast<std::size_t>(end)] == 0, "the line keeps its end");
  }
}

void readAnswers(FuzzBytes& input) {
  VideoMemory video;
  ConsoleStream stream(video);
  ListKeyboard keyboard;
  FormattedInput answers(keyboard, stream);
  const std::size_t keyCount = input.byte();
  for (std::size_t i = 0; i < keyCount && !input.empty(); ++i) keyboard.keys.push_back(input.word());
  try {
    while (!input.empty()) {
      const uint8_t conversion = input.byte();
      std::string word;
      uint16_t octal = 0;
      uint32_t longOctal = 0;
      int16_t decimal = 0;
      switch (conversion % 6) {
        case 0: {
          const std::size_t most = conversion >> 3;
          answers.readWord(word, most);
          check(word.size() <= most && word.size() <= kInputLineCharacters, "a word keeps its length");
          break;
        }
        case 1: answers.readOctal(octal); break;
        case 2: answers.readLongOctal(longOctal); break;
        case 3: answers.readDecimal(decimal); break;
        case 4: answers.keyWaiting(); break;
        case 5: answers.takeKeyWithEcho(); break;
      }
      check(video.cursorRow >= 0 && video.cursorRow < kScreenRows && video.cursorColumn >= 0 &&
                video.cursorColumn < kScreenColumns,
            "the echo stays on the screen");
    }
  } catch (const InputEnd&) {
    // The answers ran out of keys: at the PC the dialogue would wait for the operator.
  }
}

}  // namespace

int argumentReaders(const uint8_t* data, std::size_t size) {
  FuzzBytes input(data, size);
  readArguments(input);
  readAnswers(input);
  return 0;
}

}  // namespace velzor::fuzz
