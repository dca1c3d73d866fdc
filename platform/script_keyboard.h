#pragma once
// Script mode's keyboard. Each time the console asks whether a key waits, the script's next
// steps run: dumps and simulator commands at once, in order; then a key is offered, or a wait
// lets virtual time pass, 10 ms per question (an {expect} until its text is on the screen);
// past the last step the program ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clocks.h"
#include "platform/command_processor.h"
#include "platform/console_stream.h"
#include "platform/keyboard.h"
#include "platform/script_reader.h"
#include "platform/video_memory.h"

namespace velzor {

// Virtual time that passes with each "is a key waiting?" during a {wait}.
inline constexpr uint64_t kWaitStepMilliseconds = 10;

// Carries out {sim COMMAND}; returns "" or the simulator's error text.
using SimulatorCommand = std::function<std::string(std::string_view)>;

// The text of {screen} and {attrs}: 25 lines each, then "----".
std::string screenDump(const VideoMemory& video);
std::string attributeDump(const VideoMemory& video);

struct ScriptServices {
  VideoMemory& video;
  ConsoleStream& console;
  VirtualClock& clock;
  std::ostream& output;  // the dumps
  std::ostream& errors;  // a failed simulator command, an {expect} not met, dumps not written
  SimulatorCommand simulator;
};

class ScriptKeyboard : public Keyboard {
 public:
  // script: a script that checkScript has found well formed.
  ScriptKeyboard(std::string script, ScriptServices services);
  ScriptKeyboard(const ScriptKeyboard&) = delete;
  ScriptKeyboard& operator=(const ScriptKeyboard&) = delete;

  // Throws ProgramExit: kExitDone when the script is exhausted, kExitBadUsage when a simulator
  // command fails, kExitExpectNotMet when an {expect} runs out of time, kExitOutputFailed
  // when a dump cannot be written.
  bool keyWaiting() override;
  // Waits (as keyWaiting does) until a key comes.
  uint16_t takeKey() override;
  // Asked while a host command runs: Interrupt when the script's next step is {interrupt}, or a
  // {wait S} and then {interrupt} once S seconds have passed on the host's clock since the key
  // that started the command or the last interrupt, the pause the recording measured (S then
  // also passes in virtual time). Anything else waits for the command to end.
  CommandInterrupt commandInterrupt();

 private:
  bool nextStepRead();
  bool interruptDue();
  void carryOut(const ScriptStep& step);
  void write(const std::string& text);
  [[noreturn]] void expectNotMet();

  const std::string script_;
  ScriptSteps steps_;
  ScriptStep next_;
  bool nextRead_ = false;
  ScriptStep expecting_;  // the {expect} in progress, while expectingText_
  bool expectingText_ = false;
  uint64_t waitLeftMilliseconds_ = 0;
  std::chrono::steady_clock::time_point lastKeyOrInterrupt_ = std::chrono::steady_clock::now();
  ScriptServices services_;
};

// Whether the screen shows text (code page 866) within one row; 0x00 and 0xFF count as blanks.
bool screenShows(const VideoMemory& video, std::string_view text);

}  // namespace velzor
