// Recording a session as a script: every key word written so that reading it back gives the same
// word, pauses as waits, a line after each Enter, and nothing the reader would take for a comment.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/clocks.h"
#include "platform/key_words.h"
#include "platform/script_reader.h"
#include "platform/script_recorder.h"

namespace velzor {
namespace {

TEST(ScriptRecorder, EveryKeyWordIsWrittenSoThatItReadsBack) {
  for (unsigned word = 0; word <= 0xFFFF; ++word) {
    const std::string text = scriptTextOfKey(static_cast<uint16_t>(word));
    const auto reading = readScript("x" + text, false);  // not first on a line, where "#" begins a comment
    ASSERT_EQ(reading.error, "") << word << " " << text;
    ASSERT_EQ(reading.steps.size(), 2u) << word << " " << text;
    ASSERT_EQ(reading.steps[1].keyWord, word) << text;
  }
}

TEST(ScriptRecorder, KeysAreWrittenByNameOrCharacterWhereTheyHaveOne) {
  const struct {
    uint16_t word;
    const char* text;
  } cases[] = {
      {0x1C0D, "{Enter}"},      {0x3F00, "{F5}"},         {0x4800, "{Up}"},         {0x13AA, "к"},
      {characterKeyWord('{'), "{lbrace}"}, {characterKeyWord('}'), "}"}, {0x3920, " "}, {0x4F00, "{key 0x4F00}"},
      {0x00FF, "{key 0x00FF}"}, {0x1E00, "{key 0x1E00}"}, {0x0001, "☺"},
  };
  for (const auto& c : cases) EXPECT_EQ(scriptTextOfKey(c.word), c.text) << c.word;
}

TEST(ScriptRecorder, AKeyWordTokenIsReadAndChecked) {
  const auto reading = readScript("{key 0x4F00}{key 0xa}", false);
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.steps.size(), 2u);
  EXPECT_EQ(reading.steps[0].keyWord, 0x4F00);
  EXPECT_EQ(reading.steps[1].keyWord, 0x000A);
  for (const char* bad : {"{key}", "{key 4F00}", "{key 0x}", "{key 0x10000}", "{key 0xG}", "{key 0x12 3}"}) {
    EXPECT_NE(readScript(bad, false).error.find("in {key} (e.g. 0x4F00)"), std::string::npos) << bad;
  }
}

TEST(ScriptRecorder, WaitsAreWrittenInHundredths) {
  EXPECT_EQ(waitToken(150), "{wait 1.5}");
  EXPECT_EQ(waitToken(1), "{wait 0.01}");
  EXPECT_EQ(waitToken(200), "{wait 2}");
  EXPECT_EQ(waitToken(1234), "{wait 12.34}");
  const int64_t longest = static_cast<int64_t>(kLongestWaitSeconds) * 100;
  EXPECT_EQ(waitToken(longest + 5), "{wait 10000000}{wait 0.05}");
}

class QueuedKeys : public Keyboard {
 public:
  bool keyWaiting() override { return !keys.empty(); }
  uint16_t takeKey() override {
    const uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  std::deque<uint16_t> keys;
};

// The recording passes each question on as it was asked: a terminal asked to wait for a key
// waits, rather than waking at every poll while a session is recorded.
TEST(ScriptRecorder, EveryQuestionReachesTheKeyboardAsAsked) {
  struct AskedKeys : QueuedKeys {
    bool keyWaitingWithin(uint32_t idleMilliseconds) override {
      waits.push_back(idleMilliseconds);
      return false;
    }
    bool keyWaitingAtFullSpeed() override {
      ++fullSpeed;
      return false;
    }
    std::vector<uint32_t> waits;
    int fullSpeed = 0;
  } keys;
  VirtualClock clock;
  RecordingKeyboard recording(keys, clock, [](std::string_view) {});
  recording.keyWaitingWithin(70);
  recording.keyWaitingAtFullSpeed();
  EXPECT_EQ(keys.waits, std::vector<uint32_t>{70});
  EXPECT_EQ(keys.fullSpeed, 1);
}

// A Ctrl+C that interrupted a host command is written after its pause, on the line of the Enter
// that started the command; the next key's pause is counted from it.
TEST(ScriptRecorder, AnInterruptIsWrittenAfterItsPause) {
  QueuedKeys keys;
  VirtualClock clock;
  std::string script;
  RecordingKeyboard recording(keys, clock, [&script](std::string_view text) { script += text; });
  keys.keys = {characterKeyWord(' '), 0x1C0D, characterKeyWord('x')};
  recording.takeKey();
  recording.takeKey();
  clock.advance(1000);
  recording.interrupted();
  recording.interrupted();
  clock.advance(500);
  recording.takeKey();
  EXPECT_EQ(script, " {Enter}{wait 1}{interrupt}{interrupt}\n{wait 0.5}x");
  EXPECT_EQ(readScript(script, false).error, "");
}

TEST(ScriptRecorder, ASessionIsWrittenAsKeysAndPausesThatReplayIt) {
  QueuedKeys keys;
  VirtualClock clock;
  clock.advance(5000);  // time before the recording began is not the session's
  std::string script;
  RecordingKeyboard recording(keys, clock, [&script](std::string_view text) { script += text; });
  const struct {
    uint64_t pauseMilliseconds;
    uint16_t word;
  } typed[] = {
      {0, characterKeyWord('#')}, {1500, 0x13AA}, {0, 0x3920}, {0, characterKeyWord('7')}, {250, 0x1C0D},
      {0, characterKeyWord('#')}, {0, 0x1C0D},    {3000, 0x3F00}, {4, 0x4800},
  };
  for (const auto& t : typed) {
    clock.advance(t.pauseMilliseconds);
    keys.keys.push_back(t.word);
    EXPECT_EQ(recording.takeKey(), t.word);
  }
  EXPECT_EQ(script, "{key 0x0423}{wait 1.5}к 7{wait 0.25}{Enter}\n{key 0x0423}{Enter}\n{wait 3}{F5}{Up}");

  const auto reading = readScript(script, false);
  ASSERT_EQ(reading.error, "");
  std::vector<uint16_t> words;
  uint64_t waited = 0;
  for (const auto& step : reading.steps) {
    if (step.action == ScriptAction::Key) words.push_back(step.keyWord);
    if (step.action == ScriptAction::Wait) waited += step.waitMilliseconds;
  }
  std::vector<uint16_t> expected;
  for (const auto& t : typed) expected.push_back(t.word);
  EXPECT_EQ(words, expected);
  EXPECT_EQ(waited, 4750u);  // pauses under a hundredth are the DOS clock's blink
}

}  // namespace
}  // namespace velzor
