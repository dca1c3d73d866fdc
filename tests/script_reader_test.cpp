// Reading scripts: characters as keys, tokens, comments and line breaks, and the errors that
// stop a run before it starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/key_words.h"
#include "platform/script_reader.h"

namespace velzor {
namespace {

// The fields of a step are its action, key word, milliseconds, text and line. These helpers leave
// those an action does not use at zero or empty, so a comparison of whole steps also catches a
// stray value there.
ScriptStep key(uint16_t word, std::size_t line) { return {ScriptAction::Key, word, 0, {}, line}; }
ScriptStep step(ScriptAction action, std::size_t line) { return {action, 0, 0, {}, line}; }
ScriptStep wait(uint64_t milliseconds, std::size_t line) { return {ScriptAction::Wait, 0, milliseconds, {}, line}; }

TEST(ScriptReader, CharactersBecomeKeysWithTheirScanBytes) {
  // The high byte is the scan code of the key, the low byte the character in code page 866. "к" is
  // 0xAA on the key with scan code 0x13, which types R in the Latin layout; "5" is 0x35 on key
  // 0x06.
  const auto reading = readScript("к 5{Enter}", true);
  ASSERT_EQ(reading.error, "");
  const std::vector<ScriptStep> expected = {key(0x13AA, 1), key(0x3920, 1), key(0x0635, 1), key(0x1C0D, 1)};
  EXPECT_EQ(reading.steps, expected);
}

TEST(ScriptReader, LineBreaksAndCommentsAreNotKeys) {
  const auto reading = readScript("# a comment {bad\nab\r\n\n  #not a comment\n{screen}", true);
  ASSERT_EQ(reading.error, "");
  std::vector<ScriptStep> expected = {key(characterKeyWord('a'), 2), key(characterKeyWord('b'), 2)};
  for (char c : std::string("  #not a comment")) expected.push_back(key(characterKeyWord(static_cast<uint8_t>(c)), 4));
  expected.push_back(step(ScriptAction::Screen, 5));
  EXPECT_EQ(reading.steps, expected);
}

TEST(ScriptReader, AByteOrderMarkThatEditorsWriteFirstIsNoKey) {
  // The mark is U+FEFF, which code page 866 lacks, so read as a character it would stop the script
  // with an error.
  const auto reading = readScript("\xEF\xBB\xBF{screen}a", true);
  ASSERT_EQ(reading.error, "");
  const std::vector<ScriptStep> expected = {step(ScriptAction::Screen, 1), key(characterKeyWord('a'), 1)};
  EXPECT_EQ(reading.steps, expected);
}

struct TokenCase {
  const char* token;
  uint16_t word;
};

// Keys that type no character have 0 in the low byte, as {F1} with 0x3B00. "{enter}" shows that
// case does not matter. "}" stands for itself outside a token, while "{" opens one and so needs
// {lbrace}.
TEST(ScriptReader, EveryKeyNameGivesItsBiosWord) {
  const TokenCase cases[] = {
      {"{Enter}", 0x1C0D},     {"{Esc}", 0x011B},      {"{Backspace}", 0x0E08}, {"{Tab}", 0x0F09},
      {"{F1}", 0x3B00},        {"{F5}", 0x3F00},       {"{F10}", 0x4400},       {"{Home}", 0x4700},
      {"{PgUp}", 0x4900},      {"{PgDn}", 0x5100},     {"{Del}", 0x5300},       {"{Left}", 0x4B00},
      {"{Right}", 0x4D00},     {"{Up}", 0x4800},       {"{Down}", 0x5000},      {"{CtrlRight}", 0x7400},
      {"{CtrlPrtSc}", 0x7200}, {"{Alt1}", 0x7800},     {"{Alt2}", 0x7900},      {"{Alt3}", 0x7A00},
      {"{AltF1}", 0x6800},     {"{AltDown}", 0xA000},  {"{lbrace}", 0x1A7B},    {"{enter}", 0x1C0D},
      {"}", 0x1B7D},
  };
  for (const auto& c : cases) {
    const auto reading = readScript(c.token, false);
    ASSERT_EQ(reading.error, "") << c.token;
    // This must stop the test, as the next line reads steps[0].
    ASSERT_EQ(reading.steps.size(), 1u) << c.token;
    EXPECT_EQ(reading.steps[0].keyWord, c.word) << c.token;
  }
}

TEST(ScriptReader, DumpsWaitsAndSimulatorCommands) {
  const auto reading =
      readScript("{screen}{attrs}\n{bells}{wait 0.5}{wait 2}{wait .25}{wait 1.2345}\n{sim reg 0x49 0 0x40}{interrupt}", true);
  ASSERT_EQ(reading.error, "");
  // Seconds become whole milliseconds: 1.2345 gives 1234, without the last half. The simulator's
  // command is kept as one text with its blanks, not split into arguments.
  const std::vector<ScriptStep> expected = {
      step(ScriptAction::Screen, 1), step(ScriptAction::Attrs, 1), step(ScriptAction::Bells, 2),
      wait(500, 2),                  wait(2000, 2),                wait(250, 2),
      wait(1234, 2),                 {ScriptAction::Sim, 0, 0, "reg 0x49 0 0x40", 3},
      step(ScriptAction::Interrupt, 3),
  };
  EXPECT_EQ(reading.steps, expected);
}

TEST(ScriptReader, AnExpectTakesTheTextUpToTheLastBlankThenTheSeconds) {
  // In "{expect  a b  2}" the blank after the name is dropped and the last blank parts off the
  // "2", which leaves " a b " with a blank at either end. A "{" inside a token opens no other, and
  // 0 seconds is a valid wait.
  const struct {
    const char* script;
    std::string text;  // code page 866
    uint64_t milliseconds;
  } cases[] = {
      {"{expect ПМ> 1}", "\x8F\x8C>", 1000},
      {"{expect НЕТ ТАКОГО 0.5}", "\x8D\x85\x92 \x92\x80\x8A\x8E\x83\x8E", 500},
      {"{expect  a b  2}", " a b ", 2000},  // from after the first blank to the last
      {"{expect ПМ>  .25}", "\x8F\x8C> ", 250},
      {"{expect {x 0}", "{x", 0},
  };
  for (const auto& c : cases) {
    const auto reading = readScript(c.script, false);
    ASSERT_EQ(reading.error, "") << c.script;
    ASSERT_EQ(reading.steps.size(), 1u) << c.script;
    EXPECT_EQ(reading.steps[0], (ScriptStep{ScriptAction::Expect, 0, c.milliseconds, c.text, 1})) << c.script;
  }
}

// The simulator flag is the second argument of readScript and decides whether {sim} is allowed.
// The error has no line end here; in the program's output one follows it.
struct ErrorCase {
  const char* script;
  bool simulator;
  const char* error;
};

TEST(ScriptReader, EveryCharacterOfCodePage866IsTypedAsItsCode) {
  // 0x00 and 0xFF are left out because the screen shows both as blanks, and a blank reads back as
  // 0x20. Codes such as 0x0A go in as the glyph of their cell, not as control characters, so they
  // do not count as line breaks.
  for (int code = 1; code < 0xFF; ++code) {
    const std::string glyph = cellGlyphUtf8(static_cast<uint8_t>(code));
    // The glyph is the whole script, so a "#" would stand first on its line.
    if (glyph == "{" || glyph == "#") continue;  // a token, a comment
    const auto reading = readScript(glyph, true);
    ASSERT_EQ(reading.error, "") << code;
    ASSERT_EQ(reading.steps.size(), 1u) << code;
    // Only the low byte is the character's code; the high byte is the key's scan code and differs
    // from key to key.
    EXPECT_EQ(reading.steps[0].keyWord & 0xFF, code) << code;
  }
}

TEST(ScriptReader, MalformedTokensNameTheirLine) {
  // For {expect} the place of the last blank decides the error. "{expect  1}" has an empty text
  // before it and lacks a text, while "{expect ПМ> }" has a text but an empty number after it. A
  // wait of twenty nines is over 64 bits and is refused, not wrapped. Broken bytes and control
  // characters are quoted as \xNN, even the well-formed U+009B, while "€" is shown as it is. A
  // sequence cut short before "{Enter}" is quoted without the "{".
  const ErrorCase cases[] = {
      {"ab\n{Enter\n", true, "script:2: unclosed \"{\""},
      {"{Enter}\n\n{Return}", true, "script:3: unknown token {Return}"},
      {"{}", true, "script:1: unknown token {}"},
      {"{wait}", true, "script:1: bad number \"\" in {wait} (seconds, e.g. 0.5)"},
      {"x\n{wait 1s}", true, "script:2: bad number \"1s\" in {wait} (seconds, e.g. 0.5)"},
      {"{wait -1}", true, "script:1: bad number \"-1\" in {wait} (seconds, e.g. 0.5)"},
      {"{wait .}", true, "script:1: bad number \".\" in {wait} (seconds, e.g. 0.5)"},
      {"{wait 99999999999999999999}", true, "script:1: bad number \"99999999999999999999\" in {wait} (seconds, e.g. 0.5)"},
      {"{screen now}", true, "script:1: {screen} takes no argument"},
      {"{sim halt}", false, "script:1: {sim} needs --link=sim"},
      {"{sim }", true, "script:1: {sim} needs a command"},
      {"{expect}", true, "script:1: {expect} needs a text and the seconds to wait for it, e.g. {expect ПМ> 1}"},
      {"{expect ПМ>}", true, "script:1: {expect} needs a text and the seconds to wait for it, e.g. {expect ПМ> 1}"},
      {"{expect  1}", true, "script:1: {expect} needs a text and the seconds to wait for it, e.g. {expect ПМ> 1}"},
      {"{expect ПМ> 1s}", true, "script:1: bad number \"1s\" in {expect} (seconds, e.g. 0.5)"},
      {"{expect ПМ> }", true, "script:1: bad number \"\" in {expect} (seconds, e.g. 0.5)"},
      {"{expect €uro 1}", true, "script:1: \"€\" is no code page 866 character"},
      {"a€", true, "script:1: \"€\" is no code page 866 character"},
      {"\xD0", true, "script:1: \"\\xD0\" is no UTF-8 character"},
      // Overlong forms would type "/", "{" and NUL past the checks; surrogates and values past
      // U+10FFFF are no characters; a sequence cut short is none either.
      {"ok\n\xC0\xAF", true, "script:2: \"\\xC0\\xAF\" is no UTF-8 character"},
      {"\xC1\xBB", true, "script:1: \"\\xC1\\xBB\" is no UTF-8 character"},
      {"\xC0\x80", true, "script:1: \"\\xC0\\x80\" is no UTF-8 character"},
      {"\xE0\x80\xAF", true, "script:1: \"\\xE0\\x80\\xAF\" is no UTF-8 character"},
      {"\xF0\x80\x80\xAF", true, "script:1: \"\\xF0\\x80\\x80\\xAF\" is no UTF-8 character"},
      {"\xED\xA0\x80", true, "script:1: \"\\xED\\xA0\\x80\" is no UTF-8 character"},
      {"\xF4\x90\x80\x80", true, "script:1: \"\\xF4\\x90\\x80\\x80\" is no UTF-8 character"},
      {"\xE2\x82", true, "script:1: \"\\xE2\\x82\" is no UTF-8 character"},
      {"\xE2\x82{Enter}", true, "script:1: \"\\xE2\\x82\" is no UTF-8 character"},
      {"\xFF", true, "script:1: \"\\xFF\" is no UTF-8 character"},
      {"\xEF\xBF\xBD", true, "script:1: \"\xEF\xBF\xBD\" is no code page 866 character"},
      {"{Enter\x1B[2J}", true, "script:1: unknown token {Enter\\x1B[2J}"},
      {"{sim\xC2\x9B}", true, "script:1: unknown token {sim\\xC2\\x9B}"},
  };
  for (const auto& c : cases) {
    const auto reading = readScript(c.script, c.simulator);
    EXPECT_EQ(reading.error, c.error) << c.script;
    // An error leaves no steps at all, even where good ones came before it, as the "ab" ahead of
    // the unclosed "{Enter". A caller thus cannot run the first half of a bad script.
    EXPECT_TRUE(reading.steps.empty()) << c.script;
  }
}

}  // namespace
}  // namespace velzor
