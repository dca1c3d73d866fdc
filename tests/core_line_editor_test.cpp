/*
 * Feeds key codes and CP866 text through a fake keyboard into lineEditor and checks what a key
 * does to the command line, the screen, the frame selection and the controller port. The helpers
 * queue keys and call the editor until the queue is empty, so the value they return belongs to the
 * last key, while the effects of earlier ones show only in the console state. The tests build
 * their own TestConsole, mostly one per table row, because line mode, recall list and
 * register-entry state carry over from key to key. No dispatcher runs between lines here; where a
 * test needs what it would leave behind, the test sets the mode, flag or cursor by hand.
 */
#include <gtest/gtest.h>

#include "core/line_editor.h"
#include "core/console_services.h"
#include "core/status_rows.h"
#include "platform/cp866.h"
#include "programs/register_entry.h"
#include "tests/support/test_platform.h"

namespace velzor {
namespace {

using namespace test;

// Types the keys one at a time and returns what the editor reported for the last one.
uint16_t typeKeys(Console& console, FakeKeyboard& keyboard, std::initializer_list<uint16_t> keys) {
  // The keys are queued together and the loop runs until the editor has taken them. A line
  // finished by an earlier key is overwritten in the result, so a caller who needs that result
  // must type the key in a call of its own.
  keyboard.type(keys);
  uint16_t finished = 0;
  while (!keyboard.keys.empty()) finished = lineEditor(console);
  return finished;
}

// Does the same for text that is already in CP866, where a letter is one byte. A "\r" inside the
// text acts as Enter, so one call can finish several lines; the result still tells only about the
// last byte.
uint16_t typeText(Console& console, FakeKeyboard& keyboard, const std::string& cp866) {
  keyboard.type(cp866);
  uint16_t finished = 0;
  while (!keyboard.keys.empty()) finished = lineEditor(console);
  return finished;
}

// Takes keys from a run-time vector, which the initializer list of typeKeys cannot, and drops the
// results. Tests use it for keys whose effect is read from the console afterwards.
void keyboardKeys(TestConsole& t, const std::vector<uint16_t>& keys) {
  for (uint16_t key : keys) typeKeys(t.console, t.pc.keyboard, {key});
}

// Reads the text up to its zero byte, so the tests call it after a line was finished. For a line
// still being typed they check insertionPoint instead.
std::string lineOf(const Console& console) { return reinterpret_cast<const char*>(console.line.text.data()); }

TEST(CoreLineEditor, UpperCase866) {
  struct Case {
    uint8_t in, out;
  };
  // The rows take both ends of each range. 0xA0 to 0xAF move down by 0x20 and 0xE0 to 0xEF by
  // 0x50, because CP866 splits its lower-case letters in two; 0xB0 and 0xF0, the first codes
  // behind the ranges, must stay as they are.
  const Case cases[] = {{0xA0, 0x80}, {0xAF, 0x8F}, {0xE0, 0x90}, {0xEF, 0x9F}, {'a', 'A'}, {'z', 'Z'},
                        {0xF1, 0xF1} /* ё */, {0x80, 0x80}, {'1', '1'}, {0xB0, 0xB0}, {0xF0, 0xF0}};
  // The cast prints the failing code as a number; a uint8_t would come out as a character.
  for (const Case& c : cases) EXPECT_EQ(upperCase866(c.in), c.out) << int(c.in);
}

TEST(CoreLineEditor, EnterFinishesAnUpperCasedLine) {
  TestConsole t;
  t.pc.keyboard.statusByte = 0x12;
  EXPECT_EQ(typeText(t.console, t.pc.keyboard, "к 5"_cp), 0);
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1);
  EXPECT_EQ(lineOf(t.console), "К 5"_cp);
  EXPECT_EQ(t.console.line.lineTerminator, 0);
  // Finishing sets the insertion point back to 0 while the text stays readable, so the length of a
  // finished line has to come from the text.
  EXPECT_EQ(t.console.line.insertionPoint, 0);
  EXPECT_EQ(t.pc.keyboard.statusByte, 0x10) << "DOS keyboard flag cleared, other bits kept";
  // The fake video counts from 0: row 23 is screen row 24, and column 4 is the first cell after
  // the four characters of the prompt "ПМ> ".
  EXPECT_EQ(t.pc.video.cursorRow, 23);
  EXPECT_EQ(t.pc.video.cursorColumn, 4);
}

TEST(CoreLineEditor, TerminatorsEndLinesUnlessThePlainRulesHold) {
  struct Case {
    std::string typed;
    bool registerEntry;
    uint16_t finished;   // at the last key
    uint16_t terminator;
    std::string line;
  };
  // Minus, plus and equals end a line only in register entry, the other punctuation in both modes.
  // The rows with file names show lines whose first letters switch the terminators off, so their
  // dots, colons and backslashes are stored. "УС." still ends at the dot, because two letters are
  // not yet one of those beginnings. Enter is reported as 13 in register entry, but as 0 on an
  // ordinary line.
  const Case cases[] = {
      {"12/", false, 1, '/', "12"},
      {"5,", false, 1, ',', "5"},
      {"7:", false, 1, ':', "7"},
      {"7;", false, 1, ';', "7"},
      {"7.", false, 1, '.', "7"},
      {"7\\", false, 1, '\\', "7"},
      {"7-", false, 0, 0, ""},
      {"7-", true, 1, '-', "7"},
      {"7+", true, 1, '+', "7"},
      {"7=", true, 1, '=', "7"},
      {"\r", true, 1, 13, ""},
      {"ЗАГ e:\\tests\\a.tst"_cp, false, 0, 0, ""},
      {"ВВД e:\\tests\\a.tst"_cp, false, 0, 0, ""},
      {"Т1-13,20"_cp, false, 0, 0, ""},
      {"Т1,"_cp, true, 1, ',', "Т1"_cp},  // Т makes a plain line only outside register entry
      {"СОЗ a.b"_cp, false, 0, 0, ""},
      {"ВОС a.b"_cp, false, 0, 0, ""},
      {"УПР a.b"_cp, false, 0, 0, ""},
      {"УСТ a.b"_cp, false, 0, 0, ""},
      {"УС."_cp, false, 1, '.', "УС"_cp},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh console, since an unfinished line would otherwise run into the next
    // one.
    TestConsole t;
    t.console.selection.registerEntryActive = c.registerEntry;
    EXPECT_EQ(typeText(t.console, t.pc.keyboard, c.typed), c.finished) << c.typed;
    if (c.finished) {
      EXPECT_EQ(t.console.line.lineTerminator, c.terminator) << c.typed;
      EXPECT_EQ(lineOf(t.console), c.line) << c.typed;
    } else {
      // An unfinished line must have kept its terminator characters too. The byte count equals the
      // character count because the text is CP866: "7-" gives 2.
      EXPECT_EQ(t.console.line.insertionPoint, static_cast<int>(c.typed.size())) << c.typed;
    }
  }
}

// The plain-line rule lasts for one line. "ЗАГ A.B" passes over its dot and waits for Enter; after
// that "1/" must end at the slash again, which it would not if plainLine were still set.
TEST(CoreLineEditor, PlainLineEndsAtEnterAndIsClearedAfterwards) {
  TestConsole t;
  typeText(t.console, t.pc.keyboard, "ЗАГ A.B"_cp);
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1);
  EXPECT_EQ(lineOf(t.console), "ЗАГ A.B"_cp);
  EXPECT_FALSE(t.console.line.plainLine);
  EXPECT_EQ(typeText(t.console, t.pc.keyboard, "1/"), 1);
}

// The mode is set while the line is being typed, before Enter: 1 once "ДОС" stands there, 2 from a
// leading blank. The blank also raises bit 0x02 of the keyboard status byte.
TEST(CoreLineEditor, DosLinesSetTheirMode) {
  TestConsole t;
  typeText(t.console, t.pc.keyboard, "ДОС"_cp);
  EXPECT_EQ(t.console.line.lineMode, 1);
  EXPECT_TRUE(t.console.line.plainLine);

  TestConsole blank;
  typeText(blank.console, blank.pc.keyboard, " dir *.*");
  EXPECT_EQ(blank.console.line.lineMode, 2);
  EXPECT_EQ(blank.pc.keyboard.statusByte & 0x02, 0x02);
  EXPECT_EQ(typeKeys(blank.console, blank.pc.keyboard, {kKeyEnter}), 1);
  EXPECT_EQ(lineOf(blank.console), "DIR *.*") << "the leading blank removed, the asterisk kept";
}

TEST(CoreLineEditor, EscFirstClearsBothStatusRowsAndShowsThePrompt) {
  TestConsole t;
  // cellOffset counts rows and columns from 1. One mark goes into each status row, far to the
  // right, so that clearing only the prompt area or only one row would be noticed.
  t.pc.video.bytes[cellOffset(25, 70)] = '9';
  t.pc.video.bytes[cellOffset(24, 70)] = 'X';
  typeKeys(t.console, t.pc.keyboard, {kKeyEsc});
  EXPECT_EQ(t.console.line.insertionPoint, 0);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24)), "ПМ>"_cp);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "");
}

// The Esc that cleared the rows is gone from the line, and its echo with it: what is typed
// next is shown alone after the prompt.
TEST(CoreLineEditor, TheKeysAfterEscFirstAreEchoedAlone) {
  // "[2H" is the telling case: behind an Esc left in the echo it would form an ANSI cursor
  // sequence and vanish from the screen instead of being shown as three characters.
  for (const std::string& typed : {"К"_cp, std::string("X"), std::string("[2H")}) {
    TestConsole t;
    placeInputCursor(t.console);
    typeKeys(t.console, t.pc.keyboard, {kKeyEsc});
    typeText(t.console, t.pc.keyboard, typed);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 24)), "ПМ> "_cp + typed) << typed;
    EXPECT_EQ(t.pc.video.cursorColumn, 4 + static_cast<int>(typed.size())) << typed;
  }
}

TEST(CoreLineEditor, EightyFirstCharacterAndEnterAreRefusedWithTheBell) {
  TestConsole t;
  typeText(t.console, t.pc.keyboard, std::string(80, '1'));
  // Bells are counted from here, so only the two refused keys matter. The 80th character was still
  // accepted; on the full line even Enter returns 0, and one Backspace makes room for it to work
  // again.
  const int bells = t.pc.console.bellCount();
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {'2'}), 0);
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 0);
  EXPECT_EQ(t.pc.console.bellCount(), bells + 2);
  EXPECT_EQ(t.console.line.insertionPoint, 80);
  typeKeys(t.console, t.pc.keyboard, {kKeyBackspace});
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1);
}

TEST(CoreLineEditor, EraseRemovesTheLastCharacterAndNothingOnAnEmptyLine) {
  TestConsole t;
  typeKeys(t.console, t.pc.keyboard, {kKeyBackspace});
  EXPECT_EQ(t.console.line.insertionPoint, 0);
  typeText(t.console, t.pc.keyboard, "AB");
  // Backspace takes the B and Del the A, so both codes erase to the left. The "C" entered next
  // must stand alone, which shows that the text behind the insertion point does not come back.
  typeKeys(t.console, t.pc.keyboard, {kKeyBackspace, 0x5300 /* Del */});
  EXPECT_EQ(t.console.line.insertionPoint, 0);
  typeText(t.console, t.pc.keyboard, "C");
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1);
  EXPECT_EQ(lineOf(t.console), "C");
}

TEST(CoreLineEditor, FunctionKeysSelectFrames) {
  struct Case {
    std::string typed;
    uint16_t key;
    int16_t frame;
    int16_t home;
  };
  // One typed digit and a function key make a two-digit frame number: 3 and F5 give 3 * 10 + 5 =
  // 35, and F10 counts as 0, giving 30. Such a number also becomes the home frame. Without a digit
  // the key alone selects the frame, F5 giving 5, and the home frame stays 0.
  const Case cases[] = {
      {"3", functionKey(5), 35, 35},
      {"", functionKey(5), 5, 0},
      {"3", functionKey(10), 30, 30},
      {"", functionKey(10), 0, 0},
      {"34", functionKey(1), 1, 0},  // two characters typed: no two-digit number
      {"", 0x6800 /* Alt+F1 */, 38, 0},
      {"", 0xA000 /* Alt+Down */, 38, 0},
  };
  for (const Case& c : cases) {
    TestConsole t;
    typeText(t.console, t.pc.keyboard, c.typed);
    EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {c.key}), 0);
    EXPECT_EQ(t.console.selection.currentFrame, c.frame) << c.typed << " " << c.key;
    EXPECT_EQ(t.console.selection.homeFrame, c.home) << c.typed << " " << c.key;
    // The high byte of a key code is its scan code. 0x68 and 0xA0 are the two Alt keys of the
    // table, for which typed text would be expected to stay; the plain function keys use the line
    // up and empty it.
    EXPECT_EQ(t.console.line.insertionPoint, c.key >> 8 == 0x68 || c.key >> 8 == 0xA0 ? int(c.typed.size()) : 0);
  }
}

TEST(CoreLineEditor, HomeAndPagingKeys) {
  TestConsole t;
  // A reference into the console, so setting a field here prepares the next key and reading it
  // shows what the key did.
  FrameSelection& s = t.console.selection;
  s.homeFrame = 12;
  typeKeys(t.console, t.pc.keyboard, {kKeyHome});
  EXPECT_EQ(s.currentFrame, 12);
  typeKeys(t.console, t.pc.keyboard, {kKeyPgUp});
  EXPECT_EQ(s.currentFrame, 11);
  EXPECT_EQ(s.pagingDirection, -1);
  typeKeys(t.console, t.pc.keyboard, {kKeyPgDn, kKeyPgDn});
  EXPECT_EQ(s.currentFrame, 13);
  EXPECT_EQ(s.pagingDirection, +1);
  typeKeys(t.console, t.pc.keyboard, {0x7400 /* Ctrl+Right */});
  EXPECT_EQ(s.currentFrame, 13) << "Ctrl+Right acts only on frames 42 and 60";

  // In frame 42 the paging keys turn pages inside the frame: osPageIndex goes 5, 4, 5, 6 while
  // currentFrame stays 42.
  s.currentFrame = 42;
  s.osPageIndex = 5;
  typeKeys(t.console, t.pc.keyboard, {kKeyPgUp});
  EXPECT_EQ(s.osPageIndex, 4);
  typeKeys(t.console, t.pc.keyboard, {kKeyPgDn, kKeyPgDn});
  EXPECT_EQ(s.osPageIndex, 6);
  EXPECT_EQ(s.currentFrame, 42);

  // The listing leaves listingAddress on its last word: 22 lines from 100 end at 121.
  s.currentFrame = 60;
  s.listingAddress = 100;
  typeKeys(t.console, t.pc.keyboard, {kKeyPgDn});
  EXPECT_EQ(s.listingAddress, 121u) << "PgDn continues the listing from where it stood";
  EXPECT_EQ(s.currentFrame, 60);
  // The address now stands on the last word shown, 121. Going back 42 gives 79, and listing 22
  // lines from there moves it on by 21 to 100, the word where the previous page began.
  typeKeys(t.console, t.pc.keyboard, {kKeyPgUp});
  EXPECT_EQ(s.listingAddress, 121u - 42u + 21u) << "PgUp shows the page from 79 to 100";
  // Ctrl+Right leaves the frame in the last paging direction, so -1 leads from 60 to 59.
  s.pagingDirection = -1;
  typeKeys(t.console, t.pc.keyboard, {0x7400});
  EXPECT_EQ(s.currentFrame, 59);
}

TEST(CoreLineEditor, AltKeysChangeTheFormat) {
  struct Case {
    uint16_t key;
    uint16_t format;
  };
  for (const Case& c : {Case{kKeyAlt1, 2}, Case{kKeyAlt2, 0}, Case{kKeyAlt3, 1}}) {
    TestConsole t;
    t.console.selection.currentFrame = 60;
    // Frame 60 is marked as already shown and no rebuild is pending, so a frame number drawn
    // afterwards can only come from a rebuild that the Alt key asked for.
    t.console.frameDisplay.lastShownFrame = 60;
    t.console.frameDisplay.fullRebuildRequest = false;
    t.console.selection.listingAddress = 50;
    typeKeys(t.console, t.pc.keyboard, {c.key});
    EXPECT_EQ(t.console.selection.displayFormat, c.format);
    // Only a full rebuild draws the frame number; the page from 29 to 50 is shown again.
    EXPECT_EQ(t.pc.video.character(22, 77), 0x8A);
    EXPECT_EQ(t.console.selection.listingAddress, 50u);
  }
}

TEST(CoreLineEditor, AltKeyAfterATerminatorLineGoesToRegisterEntry) {
  TestConsole t;
  ASSERT_EQ(typeText(t.console, t.pc.keyboard, "100/"), 1);
  // The editor only reports the finished line; this call acts on it and opens the word, so it must
  // come before the value is typed.
  handleEntryLine(t.console);
  typeText(t.console, t.pc.keyboard, "17");
  typeKeys(t.console, t.pc.keyboard, {kKeyAlt3});
  EXPECT_EQ(lineOf(t.console), "17") << "finished with its present content";
  EXPECT_TRUE(t.console.selection.registerEntryActive);
  // 0100u is an octal literal, 64 in decimal, because the address typed as "100/" is octal.
  EXPECT_EQ(t.console.selection.listingAddress, 0100u) << "the same word, not the next";
  EXPECT_EQ(t.pc.video.cursorColumn, 21) << "the hexadecimal value column of entry format 0";
}

TEST(CoreLineEditor, CtrlPrtScResetsAndReleasesTheStop) {
  TestConsole t;
  // Latch 1 starts at 1, so the write of 0x00 to 0xF2 checked below has a stop mode to release.
  t.console.latches.latch[1] = 0x01;
  t.console.monitor.osRunning = true;
  typeKeys(t.console, t.pc.keyboard, {kKeyCtrlPrtSc});
  EXPECT_TRUE(t.pc.port.wrote({0x03, 0xEF, 0xE9}));
  EXPECT_TRUE(t.pc.port.wrote({0x00, 0xF2}));
  EXPECT_TRUE(t.pc.port.wrote({0x08, 0xE9}));
  EXPECT_FALSE(t.console.monitor.osRunning);
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 25)), "У0+АР"_cp);
  EXPECT_EQ(t.console.dispatch.afterAction, kShowFrame) << "the key leaves the next directive's after-action alone";
}

TEST(CoreLineEditor, HotKeyStartsAndIsNotStored) {
  TestConsole t;
  // Cleared first, so that finding it set afterwards proves the key armed it.
  t.console.runClock.stopReportArmed = false;
  typeKeys(t.console, t.pc.keyboard, {'*'});
  EXPECT_EQ(t.console.line.insertionPoint, 0);
  EXPECT_TRUE(t.pc.port.wrote({0x08, 0xE9}));
  EXPECT_TRUE(t.console.runClock.stopReportArmed) << "П arms the stop report";

  TestConsole stopped;
  stopped.console.latches.latch[1] = 0x01;
  stopped.console.runClock.stopReportArmed = false;
  typeKeys(stopped.console, stopped.pc.keyboard, {'*'});
  EXPECT_TRUE(stopped.pc.port.wrote({0x08, 0xE9}));
  EXPECT_FALSE(stopped.console.runClock.stopReportArmed) << "in ОР mode only the start command goes out";

  TestConsole dos;
  typeText(dos.console, dos.pc.keyboard, " *");
  // The leading blank chooses the line mode and takes no place in the line, so two keys give an
  // insertion point of 1. No port transaction may follow, since a start command sent here would
  // set the machine going while the operator types a file pattern.
  EXPECT_EQ(dos.console.line.insertionPoint, 1) << "the asterisk is a character on a DOS line";
  EXPECT_TRUE(dos.pc.port.transactions.empty());
}

TEST(CoreLineEditor, UnlistedFunctionKeyEmptiesTheLine) {
  TestConsole t;
  typeText(t.console, t.pc.keyboard, "АБ"_cp);
  // No line was entered before, so the recall list is empty and Up has nothing to bring back; the
  // two typed letters must go all the same.
  typeKeys(t.console, t.pc.keyboard, {0x4800 /* Up */});
  EXPECT_EQ(t.console.line.insertionPoint, 0);
}

// Cursor keys carry no character: the scan code is in the high byte and the low byte is 0.
constexpr uint16_t kKeyUp = 0x4800;
constexpr uint16_t kKeyDown = 0x5000;

struct RecallCase {
  std::vector<std::string> earlier;  // lines typed and ended by Enter first (UTF-8)
  std::string typed;                 // then typed without Enter
  std::vector<uint16_t> keys;        // then these keys
  std::string line;                  // what Enter then finishes (UTF-8)
  // Checked after the recall keys and before the final Enter, so it is the mode the recall itself
  // set.
  uint16_t lineMode;
};

TEST(CoreLineEditor, UpAndDownBringBackEarlierLines) {
  // Up walks from the newest line towards the oldest and stops there; Down walks back, and one
  // step past the newest gives an empty line. After "к 7" and "к 5", the keys Up, Up, Down show "к
  // 5", "к 7", "к 5". Text typed before Up is dropped, not put back.
  const RecallCase cases[] = {
      {{"к 7", "к 5"}, "", {kKeyUp, kKeyUp}, "К 7", 0},
      {{"к 7", "к 5"}, "", {kKeyUp}, "К 5", 0},
      {{"к 7", "к 5"}, "", {kKeyUp, kKeyUp, kKeyUp}, "К 7", 0},  // the oldest stays
      {{"к 7", "к 5"}, "", {kKeyUp, kKeyUp, kKeyDown}, "К 5", 0},
      {{"к 7", "к 5"}, "", {kKeyUp, kKeyDown}, "", 0},  // past the newest the line is empty
      {{"к 7", "к 5"}, "", {kKeyDown}, "", 0},
      {{"к 7"}, "абвгд", {kKeyUp}, "К 7", 0},  // what was typed gives way
      {{"к 5", "к 7", "к 7"}, "", {kKeyUp, kKeyUp}, "К 5", 0},  // a repeated line is kept once
      {{" ls -l"}, "", {kKeyUp}, "LS -L", 2},  // a host command comes back as one
      {{"ЗАГ a.tst"}, "", {kKeyUp}, "ЗАГ A.TST", 0},
      {{}, "абв", {kKeyUp}, "", 0},  // nothing to bring back: the line is emptied as before
  };
  for (const auto& c : cases) {
    TestConsole t;
    for (const auto& line : c.earlier) {
      typeText(t.console, t.pc.keyboard, cp866FromHostText(line));
      ASSERT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1) << line;
      t.console.line.lineMode = kOrdinaryLine;  // as the dispatcher leaves it
      // The mode and the flag are reset together. If " ls -l" left them set, the mode 2 expected
      // after its recall would be there already and the check would prove nothing.
      setDosKeyboardFlag(t.console.pc.keyboard, false);
    }
    typeText(t.console, t.pc.keyboard, cp866FromHostText(c.typed));
    keyboardKeys(t, c.keys);
    EXPECT_EQ(t.console.line.lineMode, c.lineMode) << c.line;
    EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1) << c.line;
    EXPECT_EQ(lineOf(t.console), cp866FromHostText(c.line)) << c.line;
  }
}

TEST(CoreLineEditor, ARecalledLineIsEchoedInPlaceOfTheOldWithTheTerminatorItEndedWith) {
  TestConsole t;
  placeInputCursor(t.console);
  EXPECT_EQ(typeText(t.console, t.pc.keyboard, "к 5\r"_cp), 1);
  // Eight letters, longer than the three characters recalled next, so an echo that was not fully
  // erased would show behind "к 5".
  EXPECT_EQ(typeText(t.console, t.pc.keyboard, "абвгдежз"_cp), 0);
  typeKeys(t.console, t.pc.keyboard, {kKeyUp});
  // Only columns 1 to 66 are compared, which leaves out the clock columns at the right. The echo
  // keeps the lower case as typed, although the finished line is upper-cased.
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 1, 66)), "ПМ> к 5"_cp) << "echoed as typed, nothing left of the other";
  EXPECT_EQ(t.pc.video.cursorColumn, 7);

  // The "\r" ends the recalled "к 5" before "12/" is typed as a new line.
  EXPECT_EQ(typeText(t.console, t.pc.keyboard, "\r12/"), 1);
  placeInputCursor(t.console);  // as the register-entry mode leaves it
  typeKeys(t.console, t.pc.keyboard, {kKeyUp});
  EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 1, 66)), "ПМ> 12/"_cp) << "the line comes back whole";
  // The count of 3 includes the slash, which is not part of the finished text "12".
  EXPECT_EQ(t.console.line.insertionPoint, 3) << "the terminator is held, not acted on";
  const int bells = t.pc.console.bellCount();
  EXPECT_EQ(typeText(t.console, t.pc.keyboard, "3"), 0);
  EXPECT_EQ(t.pc.console.bellCount(), bells + 1) << "nothing goes behind the terminator";
  EXPECT_EQ(t.console.line.insertionPoint, 3);
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1);
  EXPECT_EQ(t.console.line.lineTerminator, '/') << "Enter ends it as the terminator did";
  EXPECT_EQ(lineOf(t.console), "12");

  // Once Backspace has taken the slash, the line is open again at 2 characters, and a different
  // terminator can end it.
  typeKeys(t.console, t.pc.keyboard, {kKeyUp, kKeyBackspace});
  EXPECT_EQ(t.console.line.insertionPoint, 2) << "erasing takes the terminator";
  EXPECT_EQ(typeText(t.console, t.pc.keyboard, ","), 1);
  EXPECT_EQ(t.console.line.lineTerminator, ',');
  EXPECT_EQ(lineOf(t.console), "12");
}

// The recall list holds each line as the log has it: the terminator that ended it, a host
// command's blank, neither the Enter nor a repeat.
TEST(CoreLineEditor, TheRecallListHoldsEachLineWhole) {
  TestConsole t;
  typeText(t.console, t.pc.keyboard, "100/"_cp);
  t.console.selection.registerEntryActive = true;  // as the register-entry mode leaves it
  typeText(t.console, t.pc.keyboard, "4444\r5+"_cp);
  t.console.selection.registerEntryActive = false;
  typeText(t.console, t.pc.keyboard, " ls\r"_cp);
  t.console.line.lineMode = kOrdinaryLine;
  // The first "\r" ends an empty line, which must not enter the list, and the second "к 5" repeats
  // the newest entry, so these three Enters add a single line.
  typeText(t.console, t.pc.keyboard, "\rк 5\rк 5\r"_cp);
  const std::deque<std::string> expected = {"100/", "4444", "5+", " ls", "к 5"_cp};
  EXPECT_EQ(t.console.line.history.lines(), expected);
}

// A line added from elsewhere (a lasting history) longer than the command line comes back cut.
TEST(CoreLineEditor, ARecalledLineLongerThanTheCommandLineIsCut) {
  TestConsole t;
  // Put into the list directly, because typing stops at 80 characters.
  t.console.line.history.add(std::string(90, 'A'));
  const int bells = t.pc.console.bellCount();
  typeKeys(t.console, t.pc.keyboard, {kKeyUp});
  EXPECT_EQ(t.console.line.insertionPoint, kCommandLineLength);
  // The cut is silent, unlike typing an 81st character, which rings the bell.
  EXPECT_EQ(t.pc.console.bellCount(), bells);
}

// While a word is open its value is typed on the line: Up and Down only empty the line there,
// as a key without a row of its own does, and recall nothing into the value.
TEST(CoreLineEditor, UpAndDownInAnOpenWordRecallNothing) {
  for (const uint16_t key : {kKeyUp, kKeyDown}) {
    TestConsole t;
    typeText(t.console, t.pc.keyboard, "100/"_cp);
    t.console.selection.registerEntryActive = true;
    // Enters one value, opens the word again and leaves "44" half typed. The list holds earlier
    // lines by then, so an Up that did recall would have something to put into the value.
    typeText(t.console, t.pc.keyboard, "4444\r100/44"_cp);
    typeKeys(t.console, t.pc.keyboard, {key});
    EXPECT_EQ(t.console.line.insertionPoint, 0) << key;
    EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1) << key;
    EXPECT_EQ(t.console.line.lineTerminator, 13) << key;
    EXPECT_EQ(lineOf(t.console), "") << key << ": Enter alone leaves the word as it is";
  }
}

// Erasing a line for the host's command processor, typed or recalled, erases its blank's echo
// too: however often it is recalled, the next line stands just after the prompt.
TEST(CoreLineEditor, RecallingAHostCommandLeavesNoBlankBehind) {
  struct Case {
    std::string typed;  // before the recall keys, without Enter
    int cycles;         // Up then Down, this many times
  };
  const Case cases[] = {{"", 1}, {"", 3}, {"", 40}, {" tr", 1}, {" ", 2}};
  for (const auto& c : cases) {
    TestConsole t;
    placeInputCursor(t.console);
    typeText(t.console, t.pc.keyboard, " true\r");
    t.console.line.lineMode = kOrdinaryLine;  // as the dispatcher leaves it
    placeInputCursor(t.console);
    typeText(t.console, t.pc.keyboard, c.typed);
    // Up brings back " true", the first Down empties the line and the second is already past the
    // newest line. If a blank stayed behind each time, "к 5" would move right by a column per
    // cycle, which 40 cycles make plain.
    for (int n = 0; n < c.cycles; ++n) keyboardKeys(t, {kKeyUp, kKeyDown, kKeyDown});
    typeText(t.console, t.pc.keyboard, "к 5"_cp);
    const std::string name = "\"" + c.typed + "\", " + std::to_string(c.cycles);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 1, 66)), "ПМ> к 5"_cp) << name;
    EXPECT_EQ(t.pc.video.cursorRow, 23) << name;
    EXPECT_EQ(t.pc.video.cursorColumn, 7) << name;
  }
}

// A line too long for row 24 goes on in row 25; the recall that replaces it erases both rows'
// echo, so the recalled line stands just after the prompt, however long the line before it was.
TEST(CoreLineEditor, RecallErasesALineThatWentOnInRow25) {
  struct Case {
    int typed;     // characters typed after the recall list got "к 5"
    int recalls;   // Up after them, the long line itself in the list
  };
  // The prompt takes 4 of the 80 columns, so 76 characters just fill row 24, 77 put one into row
  // 25 and 80 put four there.
  const Case cases[] = {{76, 1}, {77, 1}, {78, 1}, {80, 1}, {80, 3}};
  for (const auto& c : cases) {
    TestConsole t;
    placeInputCursor(t.console);
    typeText(t.console, t.pc.keyboard, "к 5\r"_cp);
    // This makes the 80-character line the newest entry, above "к 5". Each Up and Down of the loop
    // shows and erases it, and the two Ups after the loop pass over it to reach "к 5".
    t.console.line.history.add(std::string(80, 'A'));
    placeInputCursor(t.console);
    typeText(t.console, t.pc.keyboard, std::string(static_cast<size_t>(c.typed), 'B'));
    for (int n = 0; n < c.recalls; ++n) keyboardKeys(t, {kKeyUp, kKeyDown});
    keyboardKeys(t, {kKeyUp, kKeyUp});
    const std::string name = std::to_string(c.typed) + ", " + std::to_string(c.recalls);
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 24, 1, 66)), "ПМ> к 5"_cp) << name;
    EXPECT_EQ(trimmed(videoRow(t.pc.video, 25, 1, 80)), "") << name;
    EXPECT_EQ(t.pc.video.cursorRow, 23) << name;
    EXPECT_EQ(t.pc.video.cursorColumn, 7) << name;
  }
}

TEST(CoreLineEditor, TheLast500LinesAreKept) {
  TestConsole t;
  // 508 lines, numbered 0 to 507, push out the first 8, so "К 8" is the oldest one left. The 508
  // Ups are more than the list holds, and the surplus must stay on that line.
  constexpr int kTyped = static_cast<int>(kRecalledLines) + 8;
  static_assert(kRecalledLines == 500);
  for (int n = 0; n < kTyped; ++n) typeText(t.console, t.pc.keyboard, "К "_cp + std::to_string(n) + "\r");
  std::vector<uint16_t> ups(kTyped, kKeyUp);
  keyboardKeys(t, ups);
  EXPECT_EQ(typeKeys(t.console, t.pc.keyboard, {kKeyEnter}), 1);
  EXPECT_EQ(lineOf(t.console), "К 8"_cp);
}

TEST(CoreLineEditor, FirstCharacterClearsOldMessages) {
  TestConsole t;
  // The marks go into console.screen, and the checks read the video memory, so they also cover the
  // copy from one to the other. Column 10 here is column 9 there, because cellOffset counts from
  // 1.
  t.console.screen.bytes[cellOffset(25, 10)] = 'M';
  t.console.screen.bytes[cellOffset(25, 70)] = '7';
  placeInputCursor(t.console);
  typeText(t.console, t.pc.keyboard, "К"_cp);
  EXPECT_TRUE(t.console.line.lineStarted);
  EXPECT_EQ(t.pc.video.character(24, 9), ' ');
  EXPECT_EQ(t.pc.video.character(24, 69), '7') << "the clock columns stay";
  EXPECT_EQ(videoRow(t.pc.video, 24, 1, 5), "ПМ> К"_cp);
}

}  // namespace
}  // namespace velzor
