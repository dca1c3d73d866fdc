#pragma once
// The start-up keys (--init): a file in the script language whose keys are typed before the
// operator's first, as if the operator typed them (УСТ УСТП=E:, ДФ16, ПУЛЬТ 1), then the keyboard
// it wraps takes over. {wait S} lets S seconds pass and {expect TEXT S} waits for the text;
// one not met shows its message on row 25 (and tells it, for the session log), the rest of the
// file is not typed, and the console goes on. Nothing is printed, so dumps and simulator commands have no place in the file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console_stream.h"
#include "platform/keyboard.h"
#include "platform/script_reader.h"
#include "platform/video_memory.h"

namespace velzor {

struct InitServices {
  const VideoMemory& video;
  ConsoleStream& console;
  std::function<void(uint32_t milliseconds)> letTimePass;  // the clock moves on meanwhile
};

// "" when the file holds only keys, {wait} and {expect}, all well formed; else "NAME:LINE: ...".
std::string checkInitText(std::string_view utf8, std::string_view name);

class InitKeyboard : public KeyboardInFront {
 public:
  // text: checked by checkInitText; name: the file's, for the message of an {expect} not met.
  InitKeyboard(std::string text, std::string name, Keyboard& then, InitServices services);
  InitKeyboard(const InitKeyboard&) = delete;
  InitKeyboard& operator=(const InitKeyboard&) = delete;

  uint16_t takeKey() override;
  // Whether every key of the file has been typed (or an {expect} not met ended it).
  bool finished() const { return done_; }

 private:
  bool keyWaitingAsked(KeyQuestion question) override;
  // Whether the start-up keys are still being typed; a key of theirs is then next_ when waiting.
  bool typing(bool& keyWaiting);
  void expectNotMet();

  const std::string text_;
  const std::string name_;
  ScriptSteps steps_;
  ScriptStep next_;
  bool keyReady_ = false;
  bool done_ = false;
  bool expecting_ = false;
  uint64_t waitLeftMilliseconds_ = 0;
  InitServices services_;
};

}  // namespace velzor
