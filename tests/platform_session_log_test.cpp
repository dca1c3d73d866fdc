// The session log: lines typed as they were typed, and each message once and whole as the
// console stream writes it, wherever it stands and whatever scrolls it afterwards; each after
// its time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/console_stream.h"
#include "platform/session_log.h"

namespace velzor {
namespace {

// The fixture joins a real console stream to a real log: text written to the console comes back
// through the message callback into the log, which asks the first function for the time and hands
// each finished line to the second. Tests set the tick, drive the console or the log, and compare
// the collected lines.
class SessionLogTest : public ::testing::Test {
 protected:
  SessionLogTest() {
    console.onMessage([this](std::string_view message) { log.messageShown(message); });
  }

  VideoMemory video;
  ConsoleStream console{video};
  // The clock's text is "t" and this number, so a tick of 7 starts a line with "t7" and no test
  // depends on real time.
  int tick = 0;
  std::vector<std::string> lines;
  SessionLog log{[this] { return std::string("t").append(std::to_string(tick)); },
                 [this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(SessionLogTest, TypedLinesAreLoggedAsTypedAfterTheirTime) {
  tick = 7;
  log.lineTyped("\x88\x8D\x94");  // ИНФ
  // The leading space stays, which gives two blanks after "typed", and the escape byte 0x1B is
  // logged as its glyph, the arrow.
  log.lineTyped(" ls \x1b[2J");  // a host command, with a control character in it
  EXPECT_EQ(lines, (std::vector<std::string>{"t7 typed ИНФ\n", "t7 typed  ls ←[2J\n"}));
}

struct MessageCase {
  const char* name;
  // A function and not a text, so that a case can split one message over several writes and place
  // the marks itself.
  std::function<void(ConsoleStream&)> writes;
  std::vector<std::string> logged;
};

TEST_F(SessionLogTest, EachMessageIsLoggedOnceAndWholeAsItIsWritten) {
  const MessageCase cases[] = {
      {"on row 25", [](ConsoleStream& c) { c.writeMessage("\x1b[25;1H\x92\xA0\xAA\xAE\xA9"); }, {"t0 shown Такой\n"}},
      {"the same again is written again",
       [](ConsoleStream& c) {
         c.writeMessage("\x1b[25;1HA");
         c.writeMessage("\x1b[25;1HA");
       },
       {"t0 shown A\n", "t0 shown A\n"}},
      {"scrolled by its line feed, then the prompt written after it",
       [](ConsoleStream& c) { c.printMessage("\x1b[25;1H         %s        \n   \x1b[24;1H\x8F\x8C> ", "ZST-006: X"); },
       {"t0 shown ZST-006: X\n"}},
      {"on row 24, across the program-name field and on into row 25",
       [](ConsoleStream& c) { c.writeMessage("\x1b[24;60Hx.tst : No such file or directory"); },
       {"t0 shown x.tst : No such file or directory\n"}},
      {"a backspace takes back the comma",
       [](ConsoleStream& c) {
         c.beginMessage();
         // The backspace goes back onto the comma and the blank overwrites it; the expected line
         // ends at "OR", without that blank.
         c.write("\x1b[25;1HReason: OR,");
         c.write("\b ");
         c.endMessage();
       },
       {"t0 shown Reason: OR\n"}},
      {"the outermost of nested marks makes one message",
       [](ConsoleStream& c) {
         c.beginMessage();
         c.write("A");
         c.writeMessage("B");
         c.write("C");
         c.endMessage();
       },
       {"t0 shown ABC\n"}},
      {"a message begun inside, after the outer one's line feed, is one of its own",
       [](ConsoleStream& c) {
         c.beginMessage();
         c.write("first\n");
         c.writeMessage("second");
         // The inner message has ended but the outer mark is still open, so this text joins
         // "second" and not "first", which its line feed had closed.
         c.write(" and more");
         c.endMessage();
       },
       {"t0 shown first\n", "t0 shown second and more\n"}},
      {"a line feed before the text ends nothing; what follows the text's line feed is no message",
       [](ConsoleStream& c) { c.printMessage("\n%s loops\n see A1.04", "RESET"); },
       {"t0 shown RESET loops\n"}},
      {"a lead shown before belongs to it", [](ConsoleStream& c) {
         c.beginMessage("x.tst");
         c.write(" saved");
         c.endMessage();
       },
       {"t0 shown x.tst saved\n"}},
      {"told, as a status description draws it", [](ConsoleStream& c) { c.tellMessage("U0+AR"); }, {"t0 shown U0+AR\n"}},
      {"all blanks, of every kind, is none", [](ConsoleStream& c) { c.writeMessage(std::string("  \0\xFF ", 5)); }, {}},
      {"writes outside a message are none: echo, clock",
       [](ConsoleStream& c) {
         c.write("\x8A 5");
         c.write("\x1b[s\x1b[25;69H0:00:01.5\x1b[u");
       },
       {}},
  };
  // Only the lines are cleared between cases: screen and cursor stay as the case before left them,
  // so a case that needs a certain row moves there itself.
  for (const auto& c : cases) {
    lines.clear();
    c.writes(console);
    EXPECT_EQ(lines, c.logged) << c.name;
  }
}

TEST_F(SessionLogTest, NotesOfTheProgramAreShownSafely) {
  log.note("begins", "velzor --script=a\x1b[2Jb");
  // Unlike a typed line, a note spells the escape byte out as the four characters \x1B.
  EXPECT_EQ(lines, (std::vector<std::string>{"t0 begins velzor --script=a\\x1B[2Jb\n"}));
}

}  // namespace
}  // namespace velzor
