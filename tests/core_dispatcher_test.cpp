/*
 * Gives a console on a test platform one operator line at a time and checks what dispatchDirective
 * sends to the port, draws on the screen and leaves in the console's state. Most tests place the
 * finished line with setLine, while those about typed lines pass keys through lineEditor first.
 * The dispatcher finds the directive by the start of the line, leaves argCursor behind its name,
 * runs it, and then shows a message or the current frame. The last tests call the argument readers
 * without a dispatch, on the same line and cursor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/arguments.h"
#include "core/dispatcher.h"
#include "core/line_editor.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace test;

// A finished line as the line editor leaves it (typed in capitals, so both copies agree).
void setLine(Console& console, const std::string& cp866) {
  // The zeros remove what a longer line left behind: after "ОС Х" a bare "П" would otherwise stand
  // as "ПС Х". Nothing checks the length, so the text must fit both copies.
  for (auto* copy : {&console.line.text, &console.line.typed}) {
    copy->fill(0);
    std::memcpy(copy->data(), cp866.data(), cp866.size());
  }
  // The readers start here, and the argument tests call them with no dispatch before, so the
  // cursor has to be set with the line.
  console.dispatch.argCursor = 0;
}

TEST(CoreDispatcher, LongestNameWinsAndTheCursorStandsBehindIt) {
  struct Case {
    std::string line;
    std::vector<uint8_t> transaction;  // what the matched directive sends
    int cursor;
  };
  // In "ПР" the name is П and the cursor stops at 1, on the Р. In "У0  7" two letters of name and
  // two blanks put it at 4, on the 7.
  const Case cases[] = {
      {"АРБ"_cp, {0x08, 0xF7}, 3},
      {"АРX"_cp, {0x08, 0xE9}, 2},  // АР: start command, cursor on the X
      {"П5"_cp, {0x08, 0xE9}, 1},
      {"ПР"_cp, {0x08, 0xE9}, 1},
      {"У0М"_cp, {0x02, 0xEF, 0xE9}, 3},
      {"У0  7"_cp, {0x03, 0xEF, 0xE9}, 4},  // blanks after the name are skipped
  };
  for (const Case& c : cases) {
    TestConsole t;
    setLine(t.console, c.line);
    dispatchDirective(t.console);
    // Looks for the transaction among those sent, since showing the frame afterwards may add its
    // own.
    EXPECT_TRUE(t.pc.port.wrote(c.transaction)) << c.line;
    EXPECT_EQ(t.console.dispatch.argCursor, c.cursor) << c.line;
    // The value is set back for the next line: АР itself ends with "Есть" and not a frame, as
    // AfterActions shows, and still leaves kShowFrame here.
    EXPECT_EQ(t.console.dispatch.afterAction, kShowFrame);
  }
}

TEST(CoreDispatcher, UnknownNamesAreReported) {
  // None of these may begin with a directive's name, or that shorter name would match as П does in
  // "П5".
  for (const std::string& line : {"ДОС"_cp, "ИНФ"_cp, "ХЯ 0"_cp, "ЮКОНФ"_cp}) {
    TestConsole t;
    setLine(t.console, line);
    dispatchDirective(t.console);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "Такой директивы нету еще!..."_cp) << line;
    EXPECT_TRUE(t.pc.port.transactions.empty()) << line << ": nothing reaches the machine";
  }
}

TEST(CoreDispatcher, AResultOutsideTheMessagesSuppressesTheAfterActionOnce) {
  TestConsole t;
  t.console.selection.currentFrame = 7;
  setLine(t.console, "ОС Х"_cp);  // an unknown boot letter: its own message, no dispatcher message
  dispatchDirective(t.console);
  // Still -1, as no frame has been shown on this console.
  EXPECT_EQ(t.console.frameDisplay.lastShownFrame, -1) << "no frame after the refused line";
  EXPECT_EQ(t.console.dispatch.afterAction, kShowFrame);
  setLine(t.console, "П"_cp);
  dispatchDirective(t.console);
  EXPECT_EQ(t.console.frameDisplay.lastShownFrame, 7) << "the next directive shows its frame again";
}

// Turns the number in its table row into the directive's result, so a test can produce any code, 5
// included, without a real directive.
DirectiveResult returnsItsArgument(Console&, int argument) { return static_cast<DirectiveResult>(argument); }

// The name must fit the row's array, as the copy does not check; the bytes behind it stay zero.
DirectiveRow resultRow(const std::string& cp866Name, uint16_t result) {
  DirectiveRow row{{}, returnsItsArgument, result, {}};
  std::copy(cp866Name.begin(), cp866Name.end(), row.name.begin());
  return row;
}

// The four parameter messages, byte for byte (the Latin "p" in them is the console's own
// spelling), over row 25 from column 1 without blanking the rest; the frame is shown after
// them as after success. Another code shows nothing and no frame.
TEST(CoreDispatcher, ResultCodesOneToFourShowTheParameterMessages) {
  struct Case {
    uint16_t result;
    std::string message;
    int shownFrame;
  };
  const Case cases[] = {
      {0, "", 7},
      {1, "Невеpный диапазон в 1-ом паp-pе"_cp, 7},
      {2, "Невеpный диапазон во 2-ом паp-pе"_cp, 7},
      {3, "Паpаметp 2 < паpаметp 1"_cp, 7},
      {4, "Ошибка паpаметpа"_cp, 7},
      {5, "", -1},
  };
  for (const Case& c : cases) {
    TestConsole t;
    const DirectiveRow rows[] = {resultRow("ЩЩ"_cp, c.result)};
    t.console.selection.currentFrame = 7;
    // The marks show which cells the message touches. The loop counts from 0 and cellOffset takes
    // columns from 1.
    for (int column = 0; column < kScreenColumns; ++column) t.pc.video.bytes[cellOffset(25, column + 1)] = '#';
    setLine(t.console, "ЩЩ"_cp);
    t.console.upper.directives = rows;
    dispatchDirective(t.console);
    // The message and then untouched marks up to the row's end; for codes 0 and 5 the whole row is
    // marks.
    EXPECT_EQ(videoRow(t.pc.video, 25), c.message + std::string(kScreenColumns - c.message.size(), '#')) << c.result;
    EXPECT_EQ(t.console.frameDisplay.lastShownFrame, c.shownFrame) << c.result;
    EXPECT_EQ(t.console.dispatch.afterAction, kShowFrame) << c.result;
  }
}

// The same "ИНФ" gives the message of an unknown directive when this flag is clear. With it set
// the row stays empty and the result is 10.
TEST(CoreDispatcher, RegisterEntryErrorSuppressesTheMessage) {
  TestConsole t;
  t.console.dispatch.registerEntryError = 1;
  setLine(t.console, "ИНФ"_cp);
  dispatchDirective(t.console);
  EXPECT_EQ(t.console.dispatch.dispatchResult, 10);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "");
}

// A directive that dispatches lines itself (Т serves the operator during a test) may meet one that
// names nothing; that line's result is its own, and the directive's dispatch still found it.
DirectiveResult dispatchAnUnknownLine(Console& console, int) {
  // Keeps the inner line's message off the screen. That dispatch still stores its own result,
  // which is what could spoil the outer one.
  console.dispatch.registerEntryError = 1;
  // Overwrites the line and cursor of the directive that is running, as a line served in the
  // middle of a test would.
  setLine(console, "Ю"_cp);
  dispatchDirective(console);
  console.dispatch.registerEntryError = 0;
  return DirectiveResult::Done;
}

TEST(CoreDispatcher, ADirectiveIsFoundWhateverTheLinesItDispatchedFound) {
  TestConsole t;
  const DirectiveRow rows[] = {{{0x99, 0x99}, dispatchAnUnknownLine, 0, {}}};  // ЩЩ
  t.console.upper.directives = rows;
  // With the flag set, a line that names nothing leaves 10, so a result taken over from the inner
  // dispatch would not equal kDispatched.
  t.console.dispatch.registerEntryError = 1;
  setLine(t.console, "ЩЩ"_cp);
  dispatchDirective(t.console);
  EXPECT_EQ(t.console.dispatch.dispatchResult, kDispatched);
}

// The host's commands and file names depend on case: the line goes as it was typed.
TEST(CoreDispatcher, BlankLinesGoToTheCommandProcessorAsTyped) {
  TestConsole t;
  t.pc.keyboard.type(" ls -l Отчёт.txt"_cp);
  t.pc.keyboard.type({kKeyEnter});
  // Sixteen characters and Enter make 17 keys, so 20 turns are enough, and an editor that never
  // finishes the line fails the test instead of hanging it.
  for (int key = 0; key < 20 && !lineEditor(t.console); ++key) {
  }
  dispatchDirective(t.console);
  ASSERT_EQ(t.pc.commands.lines.size(), 1u);
  // The leading blank, which marks the line as a host command, is gone; the small letters, Latin
  // and Russian, are kept.
  EXPECT_EQ(t.pc.commands.lines[0], "ls -l Отчёт.txt"_cp);
  // Back to 0, so that the next line is taken as a directive again.
  EXPECT_EQ(t.console.line.lineMode, 0);

  TestConsole failing;
  failing.pc.commands.startError = "No such file or directory";
  // setLine goes round the editor, so the mode that a typed leading blank would set is set by
  // hand.
  failing.console.line.lineMode = kBlankLine;
  setLine(failing.console, "DIR");
  dispatchDirective(failing.console);
  EXPECT_EQ(trimmed(videoRow(failing.pc.video, 1)), "No such file or directory");
}

// Types a line and hands it to the dispatcher, as the main loop does.
void enterLine(TestConsole& t, const std::string& cp866) {
  t.pc.keyboard.type(cp866);
  t.pc.keyboard.type({kKeyEnter});
  // Has no bound: it ends because Enter was queued above.
  while (!lineEditor(t.console)) {
  }
  dispatchDirective(t.console);
}

// A command may end in the middle of an escape sequence; the console's own output after it is
// shown as it was written.
TEST(CoreDispatcher, ACommandsUnfinishedSequenceEndsWithTheCommand) {
  // The sequence is cut after the escape, after the bracket and inside the parameters. Both lines
  // go to the same console, since a half-read sequence kept from the first would swallow the start
  // of what the second one shows.
  for (const std::string reply : {"\x1b", "\x1b[", "\x1b[2;"}) {
    TestConsole t;
    t.pc.commands.reply = reply;
    enterLine(t, " printf");
    enterLine(t, "ИНФ"_cp);
    // substr(1) leaves the escape character out of the failure text, where it could upset the
    // terminal.
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 24)), "ПМ> ИНФ"_cp) << reply.substr(1);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "Такой директивы нету еще!..."_cp) << reply.substr(1);
  }
}

TEST(CoreDispatcher, AfterActions) {
  TestConsole t;
  setLine(t.console, "АР"_cp);
  dispatchDirective(t.console);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "Есть"_cp);

  TestConsole frame;
  // The blank before the number may be left out, as in "К12" below. This line changes the current
  // frame and leaves the home frame at 0; the second sets the home frame and the display of all
  // ones as well.
  setLine(frame.console, "К 7"_cp);
  dispatchDirective(frame.console);
  EXPECT_EQ(frame.console.selection.currentFrame, 7);
  EXPECT_EQ(frame.console.selection.homeFrame, 0);
  setLine(frame.console, "К12 В1"_cp);
  dispatchDirective(frame.console);
  EXPECT_EQ(frame.console.selection.homeFrame, 12);
  EXPECT_EQ(frame.console.display.allOnesDisplay, 0xFF);
}

TEST(CoreDispatcher, DisplayFormatDirectives) {
  struct Case {
    std::string line;
    uint16_t format;
  };
  for (const Case& c : {Case{"ДФ16"_cp, 1}, Case{"ДФ8"_cp, 0}, Case{"КФ8"_cp, 2}}) {
    TestConsole t;
    // A value that none of the three directives sets, so that even the change to 0 is seen.
    t.console.selection.displayFormat = 7;
    t.console.selection.currentFrame = 5;
    // The current frame counts as already shown and no rebuild is asked for, so a rebuild can only
    // come from the directive.
    t.console.frameDisplay.lastShownFrame = 5;
    t.console.frameDisplay.fullRebuildRequest = false;
    setLine(t.console, c.line);
    dispatchDirective(t.console);
    EXPECT_EQ(t.console.selection.displayFormat, c.format) << c.line;
    // Only a full rebuild draws the frame number: the same frame was rebuilt, not refreshed.
    EXPECT_EQ(t.pc.video.character(22, 77), 0x8A) << c.line;
  }
}

TEST(CoreDispatcher, EndSetsTheDosFlagAndExits) {
  TestConsole t;
  setLine(t.console, "КНЦ"_cp);
  try {
    dispatchDirective(t.console);
    // FAIL leaves the test with a return, not an exception, so the catch below sees nothing but
    // the exit of КНЦ.
    FAIL() << "КНЦ returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(t.pc.keyboard.statusByte & 0x02, 0x02);
}

TEST(CoreDispatcher, AddressCompareDirectives) {
  TestConsole t;
  // The argument 2 picks entry[1]. Its four bytes differ, so the writes checked below can be told
  // apart as its highest byte, 01, and its lowest, 04.
  t.console.stopValues.entry[1] = 0x01020304;
  setLine(t.console, "ВАК 2"_cp);
  dispatchDirective(t.console);
  EXPECT_EQ(t.console.latches.latch[2], 0x01);
  EXPECT_TRUE(t.pc.port.wrote({0x01, 0xEF, 0xFA}));
  EXPECT_TRUE(t.pc.port.wrote({0x04, 0xEF, 0xFA}));

  TestConsole none;
  none.console.selection.currentFrame = 12;  // a frame without content reads nothing afterwards
  setLine(none.console, "ВАК 4"_cp);
  dispatchDirective(none.console);
  EXPECT_EQ(none.console.latches.latch[2], 0x01);
  // With the argument 4 the latch is still set, but no stop value follows it.
  EXPECT_EQ(none.pc.port.transactions.size(), 1u) << "only the latch is written";

  TestConsole booting;
  booting.console.latches.latch[2] = 0x01;
  // In this state ИАК sends nothing, though the latch has the bit it would clear; elsewhere it
  // turns 0x55 into 0x54 and writes that.
  booting.console.monitor.bootState = 2;
  booting.console.selection.currentFrame = 12;
  setLine(booting.console, "ИАК"_cp);
  dispatchDirective(booting.console);
  EXPECT_TRUE(booting.pc.port.transactions.empty());
}

TEST(CoreDispatcher, ResetDirectivesEndTheOs) {
  struct Case {
    std::string line;
    bool osRunning, watch;
  };
  for (const Case& c : {Case{"У0"_cp, false, false}, Case{"У0Б"_cp, false, true}, Case{"У0М"_cp, true, true}}) {
    TestConsole t;
    // Both start true, so a false afterwards was set by the directive: У0 clears the two, У0Б only
    // osRunning, and У0М neither.
    t.console.monitor.osRunning = t.console.monitor.osSignalWatch = true;
    setLine(t.console, c.line);
    dispatchDirective(t.console);
    EXPECT_EQ(t.console.monitor.osRunning, c.osRunning) << c.line;
    EXPECT_EQ(t.console.monitor.osSignalWatch, c.watch) << c.line;
  }
}

TEST(CoreDispatcher, LatchDirectivesKeepOtherBits) {
  TestConsole t;
  t.console.latches.latch[2] = 0x01;
  setLine(t.console, "ВАЗ"_cp);
  dispatchDirective(t.console);
  // ВАЗ sets its bits in two writes, 0x01 to 0x05 and then to 0x07, and bit 0 from before is in
  // both.
  EXPECT_EQ(t.console.latches.latch[2], 0x07);
  EXPECT_TRUE(t.pc.port.wrote({0x05, 0xF3}));
  EXPECT_TRUE(t.pc.port.wrote({0x07, 0xF3}));
}

TEST(CoreDispatcher, EveryLatchAndCommandDirectiveSendsItsRow) {
  struct Case {
    std::string line;
    std::vector<std::vector<uint8_t>> sent;  // from a copy of 0x55 in every latch
    uint16_t afterAction;                    // 0 "Есть", 1 the frame
  };
  const Case cases[] = {
      {"АРА"_cp, {{0x55, 0xF7}}, 1},          {"АРБ"_cp, {{0x5D, 0xF7}}, 1},
      {"АРК"_cp, {{0x55, 0xF4}}, 1},          {"ОРК"_cp, {{0x57, 0xF4}}, 1},
      {"ФАК"_cp, {{0x55, 0xF4}}, 1},          {"НФАК"_cp, {{0x54, 0xF4}}, 1},
      {"ОР"_cp, {{0x55, 0xF2}}, 1},           {"ВОП"_cp, {{0x55, 0xF1}}, 1},
      {"ИОП"_cp, {{0x54, 0xF1}}, 1},          {"ВОШ"_cp, {{0x57, 0xF1}}, 1},
      {"ИОШ"_cp, {{0x55, 0xF1}}, 1},          {"ИКЧ"_cp, {{0x55, 0xF1}}, 1},
      {"ВКЧ"_cp, {{0x51, 0xF1}}, 1},          {"ИО"_cp, {{0x5D, 0xF3}}, 1},
      {"ВО"_cp, {{0x55, 0xF3}}, 1},           {"ИАЧ"_cp, {{0x55, 0xF3}}, 1},
      {"ВАЗ"_cp, {{0x55, 0xF3}, {0x57, 0xF3}}, 1},
      {"ИАЗ"_cp, {{0x51, 0xF3}, {0x51, 0xF3}}, 1},
      {"СОСП"_cp, {{0x55, 0xF5}, {0x51, 0xF5}}, 1},
      {"ИАК"_cp, {{0x54, 0xF3}}, 1},
      {"ВП"_cp, {{0x01, 0xEA}}, 1},           {"ИП"_cp, {{0x02, 0xEA}}, 1},
      {"ГЧА"_cp, {{0x04, 0xEA}}, 0},          {"СБ0"_cp, {{0x08, 0xEA}}, 1},
      {"З"_cp, {{0x02, 0xEB}}, 0},            {"ПК"_cp, {{0x04, 0xEB}}, 1},
      {"СБ2"_cp, {{0x08, 0xEB}}, 1},
  };
  for (const Case& c : cases) {
    TestConsole t;
    // In 0x55 set and clear bits alternate, so a change either way can be seen: АРБ sets 0x08 and
    // sends 0x5D, НФАК clears 0x01 and sends 0x54. Where the bit already has its value, as for
    // АРА, 0x55 is sent unchanged.
    t.console.latches.latch.fill(0x55);
    t.console.selection.currentFrame = 12;  // a frame without content: nothing more is sent
    setLine(t.console, c.line);
    dispatchDirective(t.console);
    // Compares the whole list, so an extra write or a wrong order fails as well; this holds only
    // because the frame chosen above sends nothing.
    EXPECT_EQ(t.pc.port.transactions, c.sent) << c.line;
    const bool confirmed = trimmed(videoRow(t.pc.video, 25)) == "Есть"_cp;
    EXPECT_EQ(confirmed, c.afterAction == 0) << c.line;
  }
}

TEST(CoreArguments, ReadNumber) {
  struct Case {
    std::string text;
    int radix;
    uint32_t value;
    int cursor;
  };
  // Reading stops at the first character that is no digit of the radix: "18" in octal gives 1.
  // Blanks are skipped even when no number follows, and a value past 32 bits wraps, so 4294967297
  // gives 1. The literal "\xA0" "1" is split because the 1 would otherwise join the hexadecimal
  // escape.
  const Case cases[] = {
      {"18", 8, 1, 1}, {"", 8, 0, 0}, {" \t17x", 8, 15, 4}, {"  x", 10, 0, 2}, {"4294967297", 10, 1, 10},
      {"\xA0" "1", 10, 0, 0},
  };
  for (const Case& c : cases) {
    TestConsole t;
    setLine(t.console, c.text);
    EXPECT_EQ(readNumber(arguments(t.console), c.radix), c.value) << c.text;
    EXPECT_EQ(t.console.dispatch.argCursor, c.cursor) << c.text;
  }
}

TEST(CoreArguments, ReadOctalOrHexMapsLettersInPlace) {
  struct Case {
    std::string text;
    uint16_t format;
    uint32_t value;
    int cursor;
  };
  // Format 1 reads hexadecimal, 0 and 2 octal, where Ф ends the number. Russian letters stand for
  // digits by shape or by sound: Б and В are both B, С and Ц both C, so "АБВСЦДЕ" is 0xABBCCDE.
  const Case cases[] = {
      {"1Ф"_cp, 1, 0x1F, 2}, {"1Ф"_cp, 0, 1, 1}, {"1Ф"_cp, 2, 1, 1}, {"АБВСЦДЕ"_cp, 1, 0xABBCCDE, 7},
      {"ff"_cp, 1, 0, 0},  // lower case is never typed: the line is upper-cased
      {"FF"_cp, 1, 0xFF, 2}, {"777"_cp, 0, 0777, 3}, {"8"_cp, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TestConsole t;
    t.console.selection.displayFormat = c.format;
    setLine(t.console, c.text);
    EXPECT_EQ(readOctalOrHex(arguments(t.console)), c.value) << c.text;
    EXPECT_EQ(t.console.dispatch.argCursor, c.cursor) << c.text;
  }
  TestConsole t;
  t.console.selection.displayFormat = 1;
  setLine(t.console, "1Ф"_cp);
  readOctalOrHex(arguments(t.console));
  // A second reading of the same line would meet the byte 15 here and not the letter.
  EXPECT_EQ(t.console.line.text[1], 15) << "the letter is replaced by its value";
}

TEST(CoreArguments, DecimalInPlaceLeavesTheCursor) {
  struct Case {
    std::string text;
    int32_t value;
  };
  // A sign and leading blanks are accepted, other text gives 0, and 65536 is not cut to 16 bits.
  for (const Case& c : {Case{" -1", -1}, Case{"+12a", 12}, Case{"x", 0}, Case{"65536", 65536}}) {
    TestConsole t;
    setLine(t.console, c.text);
    EXPECT_EQ(readDecimalInPlace(arguments(t.console)), c.value) << c.text;
    // Unlike readNumber, this leaves the number in place for another reader to take.
    EXPECT_EQ(t.console.dispatch.argCursor, 0);
  }
}

}  // namespace
}  // namespace velzor
