#pragma once
// The keyboard with --web: at each question it publishes the screen as it is then (the moment
// the terminal frontend draws, after the console's update), hands the server's notes to the
// session log, and offers the keys viewers typed before those of the keyboard it wraps.
#include <functional>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/video_memory.h"
#include "platform/web_channel.h"

namespace velzor {

class WebKeyboard : public KeyboardInFront {
 public:
  using Note = std::function<void(std::string_view)>;  // a line for the session log, or none
  WebKeyboard(Keyboard& keyboard, const VideoMemory& video, WebChannel& channel, Note note)
      : KeyboardInFront(keyboard), video_(video), channel_(channel), note_(std::move(note)) {}

  uint16_t takeKey() override;

 private:
  bool keyWaitingAsked(KeyQuestion question) override;
  bool webKeyWaiting();

  const VideoMemory& video_;
  WebChannel& channel_;
  Note note_;
};

}  // namespace velzor
