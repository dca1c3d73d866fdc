#pragma once
// Script mode's input: UTF-8 text in which every character is one key, line breaks are
// ignored, a line starting with "#" is a comment, and {NAME} tokens name keys or ask for a
// wait, a wait for a text, an interrupt of a host command, a screen dump, the attributes, the bell count or a simulator
// command. The whole script is checked before anything runs, so a malformed token stops the
// run before it starts; then its steps are read from the text as they are reached, so a
// script takes about one byte of memory per byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velzor {

// The longest script read (16 MB): a longer one is refused before it is read whole.
inline constexpr std::size_t kLongestScriptBytes = std::size_t{16} << 20;

// The longest {wait} (about 115 days).
inline constexpr uint64_t kLongestWaitSeconds = 10'000'000;

enum class ScriptAction { Key, Wait, Screen, Attrs, Bells, Sim, Expect, Interrupt };

// What a Ctrl+C does to a running host command; where no command runs it does nothing.
inline constexpr std::string_view kInterruptToken = "{interrupt}";

struct ScriptStep {
  ScriptAction action = ScriptAction::Key;
  uint16_t keyWord = 0;            // Key
  uint64_t waitMilliseconds = 0;   // Wait, Expect (the longest wait)
  std::string argument;            // Sim: the command; Expect: the text, in code page 866
  std::size_t line = 0;            // where the step was written, counted from 1
  bool operator==(const ScriptStep&) const = default;
};

// The steps of a script, one at a time, in script order.
class ScriptSteps {
 public:
  // simulatorPresent: whether {sim ...} may be used (only with --link=sim). The text must
  // outlive the steps.
  ScriptSteps(std::string_view utf8, bool simulatorPresent);

  // The next step; false past the last one or at a malformed token (error() then tells).
  bool next(ScriptStep& step);
  // "script:LINE: ..." for the malformed token met, "" while there was none.
  const std::string& error() const { return error_; }

 private:
  bool takeLine();
  bool readStep(ScriptStep& step);
  bool readToken(std::string_view token, ScriptStep& step);
  bool readCharacter(ScriptStep& step);
  bool readWait(std::string_view argument, ScriptStep& step);
  bool readExpect(std::string_view argument, ScriptStep& step);
  bool readSim(std::string_view argument, ScriptStep& step);
  bool readKeyWord(std::string_view argument, ScriptStep& step);
  bool typedCharacter(std::string_view text, std::size_t& i, char& code);
  bool typedText(std::string_view utf8, std::string& cp866);
  bool fail(std::string_view what);

  std::string_view rest_;  // the lines not yet begun
  std::string_view line_;  // the rest of the current line
  std::size_t lineNumber_ = 0;
  bool simulatorPresent_;
  std::string error_;
};

// The script text that types the key word: its {NAME}, the character (UTF-8), or {key 0xHHHH}
// for a word that neither gives. Reading the text gives the word back.
std::string scriptTextOfKey(uint16_t word);
// {key 0xHHHH}, which types any word.
std::string keyWordToken(uint16_t word);

// "" when every token of the script is well formed, else the first error.
std::string checkScript(std::string_view utf8, bool simulatorPresent);

struct ScriptReading {
  std::vector<ScriptStep> steps;
  std::string error;  // "script:LINE: ..." when the script is malformed (no steps then)
};

// Every step at once: for short scripts and their checks.
ScriptReading readScript(std::string_view utf8, bool simulatorPresent);

}  // namespace velzor
