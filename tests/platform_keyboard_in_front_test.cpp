// Every keyboard that stands in front of another (the web viewers', the start-up file's, the
// recorder, the signal watch) passes each question on as it was asked, and the call between a
// load's chunks, when it has nothing of its own to answer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clocks.h"
#include "platform/console_stream.h"
#include "platform/init_keyboard.h"
#include "platform/linux/ending_signals.h"
#include "platform/script_recorder.h"
#include "platform/video_memory.h"
#include "platform/web_channel.h"
#include "platform/web_keyboard.h"

namespace velzor {
namespace {

// A keyboard with no keys that writes down how it was asked.
class AskedKeyboard : public Keyboard {
 public:
  bool keyWaiting() override {
    asked.push_back("now");
    return false;
  }
  bool keyWaitingWithin(uint32_t idleMilliseconds) override {
    asked.push_back("within " + std::to_string(idleMilliseconds));
    return false;
  }
  bool keyWaitingAtFullSpeed() override {
    asked.push_back("at full speed");
    return false;
  }
  uint16_t takeKey() override { return 0; }
  void betweenChunks() override { asked.push_back("between chunks"); }

  std::vector<std::string> asked;
};

struct InFront {
  const char* name;
  std::function<std::unique_ptr<Keyboard>(Keyboard& behind)> make;
};

TEST(KeyboardInFront, PassesEveryQuestionAndTheChunkCallOnAsAsked) {
  VideoMemory video;
  ConsoleStream stream{video};
  VirtualClock clock;
  WebChannel channel;
  const InFront kinds[] = {
      {"web", [&](Keyboard& behind) { return std::make_unique<WebKeyboard>(behind, video, channel, nullptr); }},
      {"recording",
       [&](Keyboard& behind) { return std::make_unique<RecordingKeyboard>(behind, clock, [](std::string_view) {}); }},
      {"start-up file typed",
       [&](Keyboard& behind) {
         return std::make_unique<InitKeyboard>("", "start.txt", behind,
                                               InitServices{video, stream, [](uint32_t) {}});
       }},
      {"signal watch", [](Keyboard& behind) { return std::make_unique<SignalWatchingKeyboard>(behind); }},
  };
  for (const InFront& kind : kinds) {
    AskedKeyboard behind;
    const std::unique_ptr<Keyboard> keyboard = kind.make(behind);
    EXPECT_FALSE(keyboard->keyWaiting()) << kind.name;
    EXPECT_FALSE(keyboard->keyWaitingWithin(70)) << kind.name;
    EXPECT_FALSE(keyboard->keyWaitingAtFullSpeed()) << kind.name;
    keyboard->betweenChunks();
    EXPECT_EQ(behind.asked, (std::vector<std::string>{"now", "within 70", "at full speed", "between chunks"}))
        << kind.name;
  }
}

}  // namespace
}  // namespace velzor
