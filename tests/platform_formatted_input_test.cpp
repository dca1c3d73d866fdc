// The console's formatted input: the standard conversions over a line read with echo, several
// answers on one line, a non-number left unread, the line's editing keys, and the key check.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/formatted_input.h"
#include "platform/script_keyboard.h"
#include "tests/support/test_platform.h"

namespace velzor::test {
namespace {

enum class Conversion { Word, Octal, LongOctal, Decimal };
using enum Conversion;

class FormattedInputTest : public ::testing::Test {
 protected:
  // The keys of a script (script-mode notation), typed one at a time as the input asks.
  void type(std::string_view script) {
    ASSERT_EQ(checkScript(script, false), "");
    keyboard = std::make_unique<ScriptKeyboard>(std::string(script), ScriptServices{video, console, clock, dumps, dumps, {}});
    input = std::make_unique<FormattedInput>(*keyboard, console);
  }

  // One conversion's outcome: the number in decimal, the word (marked when it was cut), or
  // "unchanged" when no number was found and the value was left as it was.
  std::string read(Conversion conversion) {
    constexpr uint16_t kBefore = 4242;
    uint16_t octal = kBefore;
    uint32_t longOctal = kBefore;
    int16_t decimal = kBefore;
    std::string word;
    switch (conversion) {
      case Word: return input->readWord(word, 5) ? word : word + " (cut)";
      case Octal: return input->readOctal(octal) ? std::to_string(octal) : unchanged(octal == kBefore);
      case LongOctal: return input->readLongOctal(longOctal) ? std::to_string(longOctal) : unchanged(longOctal == kBefore);
      case Decimal: return input->readDecimal(decimal) ? std::to_string(decimal) : unchanged(decimal == kBefore);
    }
    return {};
  }
  static std::string unchanged(bool kept) { return kept ? "unchanged" : "changed on failure"; }

  VideoMemory video;
  ConsoleStream console{video};
  VirtualClock clock;
  std::ostringstream dumps;
  std::unique_ptr<ScriptKeyboard> keyboard;
  std::unique_ptr<FormattedInput> input;
};

TEST_F(FormattedInputTest, ConversionsReadAnswersAsTheStandardOnesDo) {
  struct Case {
    std::string_view keys;
    std::vector<Conversion> conversions;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"12 34{Enter}", {Octal, Octal}, {"10", "28"}},                                // several answers on one line
      {"x 5{Enter}", {Octal, Octal, Word, Octal}, {"unchanged", "unchanged", "x", "5"}},  // a non-number stays unread
      {"- 5{Enter}", {Octal, Word, Octal}, {"unchanged", "-", "5"}},                 // a lone sign stays too
      {"18{Enter}", {Octal, Decimal}, {"1", "8"}},                                   // 8 is no octal digit
      {"-1 +7 -7{Enter}", {Octal, Octal, Decimal}, {"65535", "7", "-7"}},
      {"37777777777 40000000001{Enter}", {LongOctal, LongOctal}, {"4294967295", "1"}},  // 32 bits, wrapping
      {"70000 -32768{Enter}", {Decimal, Decimal}, {"4464", "-32768"}},               // 16 bits, wrapping
      {"{Enter}  {Enter}{Tab}7{Enter}", {Octal}, {"7"}},                                // empty lines are skipped
      {"ab,1 2{Enter}", {Word, Octal}, {"ab,1", "2"}},                               // a word ends at a blank
      {"СБРОСЫ 5{Enter}", {Word, Octal}, {"СБРОС"_cp + " (cut)", "5"}},              // read whole, five kept
      {"12{Backspace}3{Enter}", {Octal}, {"11"}},                                    // Backspace erases
      {"99{Esc}4{Enter}", {Octal}, {"4"}},                                           // Esc erases the line
      {"{F1}5{Tab}6{Enter}", {Octal, Octal}, {"5", "6"}},                            // a function key is no text
  };
  for (const Case& c : cases) {
    type(c.keys);
    std::vector<std::string> got;
    for (Conversion conversion : c.conversions) got.push_back(read(conversion));
    EXPECT_EQ(got, c.expected) << c.keys;
  }
}

TEST_F(FormattedInputTest, ALineIsReadOnlyWhenTheConversionsNeedMoreText) {
  type("5 6{Enter}7{Enter}z");
  EXPECT_EQ(read(Octal), "5");
  EXPECT_EQ(read(Octal), "6");  // from the same line, no key taken
  EXPECT_EQ(read(Octal), "7");  // the next line
  EXPECT_TRUE(input->keyWaiting());
  EXPECT_EQ(keyboard->takeKey() & 0xFF, 'z') << "the key after the answers is still on the keyboard";
}

TEST_F(FormattedInputTest, TheLineIsEchoedAsTypedAndEndsWithANewLine) {
  console.write("\x1b[3;5H");
  type("1x{Backspace}2 3{Enter}");
  read(Octal);
  EXPECT_EQ(trimmed(videoRow(video, 3, 5)), "12 3");
  EXPECT_EQ(video.cursorRow, 3);
  EXPECT_EQ(video.cursorColumn, 0);
}

TEST_F(FormattedInputTest, ALineHoldsAtMost127CharactersAndRingsForMore) {
  console.write("\x1b[1;1H");
  type(std::string(kInputLineCharacters + 2, '1') + "{Enter}");
  EXPECT_EQ(read(Word), "11111 (cut)");
  EXPECT_EQ(console.bellCount(), 2);
  EXPECT_EQ(videoRow(video, 1), std::string(80, '1'));
  EXPECT_EQ(trimmed(videoRow(video, 2)), std::string(kInputLineCharacters - 80, '1'));
  EXPECT_EQ(video.cursorRow, 2);
}

TEST_F(FormattedInputTest, TheKeyCheckLeavesTheKeyAndTheEchoedKeyIsTaken) {
  console.write("\x1b[1;1H");
  type("a{Enter}b");
  EXPECT_TRUE(input->keyWaiting());
  EXPECT_TRUE(input->keyWaiting());
  EXPECT_EQ(input->takeKeyWithEcho(), 0x1E61);
  EXPECT_EQ(input->takeKeyWithEcho(), 0x1C0D);  // Enter is taken without an echo
  EXPECT_EQ(trimmed(videoRow(video, 1)), "a");
  EXPECT_EQ(video.cursorColumn, 1);
  EXPECT_EQ(keyboard->takeKey() & 0xFF, 'b');
}

}  // namespace
}  // namespace velzor::test
