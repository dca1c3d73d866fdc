// The session log: lines typed as they were typed, row 25's messages once each, each after its
// time, and row 25 left alone while the operator types a value there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_stream.h"
#include "platform/session_log.h"

namespace velzor {
namespace {

class NoKeys : public Keyboard {
 public:
  bool keyWaiting() override { return false; }
  uint16_t takeKey() override { return 0x1C0D; }
};

class SessionLogTest : public ::testing::Test {
 protected:
  // Row 25 from column 1, as the console writes its messages; the cursor goes back to row 24.
  void showOnRow25(const std::string& cp866) {
    console.write("\x1b[25;1H" + cp866 + "\x1b[24;5H");
  }

  VideoMemory video;
  ConsoleStream console{video};
  int tick = 0;
  std::vector<std::string> lines;
  SessionLog log{video, [this] { return std::string("t").append(std::to_string(tick)); },
                 [this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(SessionLogTest, TypedLinesAreLoggedAsTypedAfterTheirTime) {
  tick = 7;
  log.lineTyped("\x88\x8D\x94");  // ИНФ
  log.lineTyped(" ls \x1b[2J");  // a host command, with a control character in it
  EXPECT_EQ(lines, (std::vector<std::string>{"t7 typed ИНФ\n", "t7 typed  ls ←[2J\n"}));
}

TEST_F(SessionLogTest, EachMessageOnRow25IsLoggedOnceWhenItAppears) {
  log.lookAtMessageRow();  // a blank row is no message
  showOnRow25("\x92\xA0\xAA\xAE\xA9");  // Такой
  tick = 1;
  log.lookAtMessageRow();
  log.lookAtMessageRow();
  console.write("\x1b[25;69H0:00:01.5");  // the clock and the marks are no message
  log.lookAtMessageRow();
  showOnRow25("     ");  // blanked as a new line starts
  log.lookAtMessageRow();
  showOnRow25("\x92\xA0\xAA\xAE\xA9");  // the same message again is news
  tick = 2;
  log.lookAtMessageRow();
  showOnRow25("       \x8D\xA5\xE2");  // Нет, from column 8
  tick = 3;
  log.lookAtMessageRow();
  video.bytes[(24 * kScreenColumns + 2) * 2] = 0x00;  // row 25: a blank of another kind shows the same
  log.lookAtMessageRow();
  EXPECT_EQ(lines, (std::vector<std::string>{"t1 shown Такой\n", "t2 shown Такой\n", "t3 shown Нет\n"}));
}

TEST_F(SessionLogTest, Row25IsNotReadWhileTheCursorIsOnIt) {
  console.write("\x1b[25;5H12");  // a value being typed in register entry
  log.lookAtMessageRow();
  EXPECT_TRUE(lines.empty());
  console.write("\x1b[24;5H");
  log.lookAtMessageRow();
  EXPECT_EQ(lines, (std::vector<std::string>{"t0 shown 12\n"}));
}

TEST_F(SessionLogTest, TheLoggedKeyboardLooksAtRow25AtEveryQuestion) {
  NoKeys keys;
  LoggedKeyboard keyboard(keys, log);
  showOnRow25("A");
  EXPECT_FALSE(keyboard.keyWaiting());
  showOnRow25("B");
  EXPECT_EQ(keyboard.takeKey(), 0x1C0D);
  EXPECT_EQ(lines, (std::vector<std::string>{"t0 shown A\n", "t0 shown B\n"}));
}

TEST_F(SessionLogTest, NotesOfTheProgramAreShownSafely) {
  log.note("begins", "velzor --script=a\x1b[2Jb");
  EXPECT_EQ(lines, (std::vector<std::string>{"t0 begins velzor --script=a\\x1B[2Jb\n"}));
}

}  // namespace
}  // namespace velzor
