// Arbitrary script text: the reader either gives steps, each on a line the script has, or one
// message naming a line, with no control byte of the script in it, and no steps; reading the
// same text twice gives the same.
// Input: the script; the first byte's low bit says whether a simulator is present.
#include <algorithm>
#include <string_view>

#include "platform/script_reader.h"
#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {

int scriptReader(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool simulatorPresent = data[0] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const ScriptReading reading = readScript(text, simulatorPresent);
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!reading.error.empty()) {
    check(reading.error.starts_with("script:"), "a script's message names its line");
    check(reading.steps.empty(), "a malformed script gives no steps");
    check(std::none_of(reading.error.begin(), reading.error.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
          "a message shows the script's control bytes escaped");
  }
  for (const auto& step : reading.steps) {
    check(step.line >= 1 && static_cast<std::size_t>(step.line) <= lines, "a step stands on a line of the script");
    check(simulatorPresent || step.action != ScriptAction::Sim, "{sim} only with a simulator");
  }
  const ScriptReading again = readScript(text, simulatorPresent);
  check(again.steps == reading.steps && again.error == reading.error, "the same script reads the same");
  return 0;
}

}  // namespace velzor::fuzz
