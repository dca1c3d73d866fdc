// The web console's pieces that need no network: the browser's keys as key words (the same as
// the terminal's for the same key, and docs/keys.md's table row for row), the viewers' messages,
// the text of POST /keys, a viewer's screen updates, and the keyboard that publishes the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/browser_keys.h"
#include "platform/cp866.h"
#include "platform/linux/terminal_keys.h"
#include "platform/web_keyboard.h"
#include "platform/web_screen.h"

namespace velzor {
namespace {

// A key's braces read key, code, then the Ctrl, Alt and Shift flags. The expected value is a whole
// translation, not just a word, so that a row can also ask for the layout switch or, with empty
// braces, for nothing.
struct BrowserKeyCase {
  BrowserKey key;
  bool cyrillic;
  KeyTranslation gives;
};

constexpr KeyTranslation word(uint16_t w) { return {KeyTranslation::Kind::Word, w}; }

TEST(BrowserKeys, EveryKeyOfTheConsoleArrivesAsItsWord) {
  // The key text decides for plain typing, the code for chords: Ctrl with с on KeyC gives 0x0003
  // just as with c, and Alt with ¡ on Digit1 gives the word of Alt+1. Ctrl and Alt together count
  // as AltGr, so "@" keeps its character, 0x40, under the scan code of the 2 key. Text that is
  // already Cyrillic needs no layout switch: "й" gives 0x10A9 with the flag off, the same word "q"
  // gives with it on.
  const BrowserKeyCase cases[] = {
      {{"Enter", "Enter"}, false, word(0x1C0D)},
      {{"Enter", "NumpadEnter"}, false, word(0x1C0D)},
      {{"Escape", "Escape"}, false, word(0x011B)},
      {{"Backspace", "Backspace"}, false, word(0x0E08)},
      {{"Tab", "Tab", false, false, true}, false, word(0x0F09)},
      {{"F1", "F1"}, false, word(0x3B00)},
      {{"F7", "F7"}, true, word(0x4100)},
      {{"F10", "F10"}, false, word(0x4400)},
      {{"F11", "F11"}, false, word(0x7200)},
      {{"\\", "Backslash", true}, false, word(0x7200)},
      {{"F12", "F12"}, false, {KeyTranslation::Kind::ToggleLayout, 0}},
      {{"F1", "F1", false, true}, false, word(0x6800)},
      {{"F5", "F5", false, true}, false, word(0x3F00)},  // no Alt word of its own: the key itself
      {{"Home", "Home"}, false, word(0x4700)},
      {{"End", "End"}, false, word(0x4F00)},
      {{"PageUp", "PageUp"}, false, word(0x4900)},
      {{"PageDown", "PageDown"}, false, word(0x5100)},
      {{"Insert", "Insert"}, false, word(0x5200)},
      {{"Delete", "Delete"}, false, word(0x5300)},
      {{"ArrowLeft", "ArrowLeft"}, false, word(0x4B00)},
      {{"ArrowRight", "ArrowRight"}, false, word(0x4D00)},
      {{"ArrowUp", "ArrowUp"}, false, word(0x4800)},
      {{"ArrowDown", "ArrowDown"}, false, word(0x5000)},
      {{"ArrowRight", "ArrowRight", true}, false, word(0x7400)},
      {{"ArrowDown", "ArrowDown", false, true}, false, word(0xA000)},
      {{"1", "Digit1", false, true}, false, word(0x7800)},
      {{"2", "Digit2", false, true}, true, word(0x7900)},
      {{"3", "Digit3", false, true}, false, word(0x7A00)},
      {{"\xC2\xA1", "Digit1", false, true}, false, word(0x7800)},  // a Mac's Alt+1 types ¡: the key counts
      {{"a", "KeyA", false, true}, false, word(0x1E00)},
      {{"c", "KeyC", true}, false, word(0x0003)},
      {{"h", "KeyH", true}, false, word(0x0E08)},
      {{"с", "KeyC", true}, true, word(0x0003)},  // Ctrl on a Russian layout: the key's place
      {{"a", "KeyA"}, false, word(0x1E61)},
      {{"A", "KeyA", false, false, true}, false, word(0x1E41)},
      {{"*", "Digit8", false, false, true}, false, word(0x092A)},
      {{"q", "KeyQ"}, true, word(0x10A9)},                      // F12's layout: Q types Й
      {{"Q", "KeyQ", false, false, true}, true, word(0x1089)},
      {{"`", "Backquote"}, true, word(0x29F1)},
      {{"1", "Digit1"}, true, word(0x0231)},
      {{"й", "KeyQ"}, false, word(0x10A9)},                     // a Russian host layout
      {{"К", "KeyR", false, false, true}, false, word(0x138A)},
      {{"ё", "Backquote"}, true, word(0x29F1)},
      {{"@", "Digit2", true, true}, false, word(0x0340)},       // AltGr types a character
      {{"€", "KeyE", true, true}, false, {}},                   // code page 866 has none
      {{"Shift", "ShiftLeft"}, false, {}},
      {{"Dead", "Quote"}, false, {}},
      {{"Unidentified", ""}, false, {}},
      {{"", ""}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.key + " " + c.key.code);
    EXPECT_EQ(translateBrowserKey(c.key, c.cyrillic), c.gives);
  }
}

// The browser and the terminal give one word for one key: each typed character, in both layouts.
TEST(BrowserKeys, ACharacterGivesTheTerminalsWord) {
  // The codes can stay at their defaults because each terminal key built here is a plain
  // character, with its function flag false.
  constexpr TerminalKeyCodes kNoCodes{};
  for (const std::string_view typed : {"a", "Z", "7", "!", "{", " ", "~", "й", "Ж", "ё", "№"}) {
    for (const bool cyrillic : {false, true}) {
      std::size_t i = 0;
      const char32_t c = decodeUtf8(typed, i);
      SCOPED_TRACE(std::string(typed) + (cyrillic ? " РУС" : " ЛАТ"));
      // The browser's code is left empty, so the scan code has to be found from the character
      // alone, as it is for a terminal.
      EXPECT_EQ(translateBrowserKey({std::string(typed), ""}, cyrillic),
                translateTerminalKey({false, static_cast<int>(c), false}, cyrillic, kNoCodes));
    }
  }
}

// docs/keys.md shows the browser's table row for row, in its order.
TEST(BrowserKeys, DocsKeysShowsTheTable) {
  std::ifstream in(std::string(VELZOR_SOURCE_DIR) + "/docs/keys.md");
  std::vector<std::string> documented;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    // Each second-level heading sets the flag anew, so the next one ends the section; a "### "
    // heading does not match and leaves it as it is.
    if (line.starts_with("## ")) inSection = line == "## Keys in the browser";
    if (inSection && line.starts_with("| ") && !line.starts_with("| Browser key") && !line.starts_with("|---")) {
      documented.push_back(line);
    }
  }
  std::vector<std::string> table;
  for (const BrowserKeyRow& row : kBrowserKeys) table.push_back(browserKeyRowText(row));
  // Comparing whole vectors checks order, count and exact text, so a changed row in kBrowserKeys
  // needs the line browserKeyRowText gives for it in the document, at the same place.
  EXPECT_EQ(documented, table);
}

TEST(ViewerMessages, KeysAndTokensAreReadAndAnythingElseRefused) {
  struct Case {
    std::string text;
    ViewerMessage::Kind kind;
    std::string key;
    bool ctrl;
  };
  // A message is one flat object with either a key or a token; both, neither, an unknown field or
  // a wrongly typed value make it malformed. Only the key is required of a key message. Escaped
  // surrogates must come as a pair: d83d and de00 join to U+1F600, four bytes in UTF-8, while
  // either half alone is refused. The last long rows show that length is limited too: 33 letters
  // are too many for a key and 2000 for a token.
  const Case cases[] = {
      {R"({"key":"a","code":"KeyA","ctrl":false,"alt":false,"shift":false})", ViewerMessage::Kind::Key, "a", false},
      {R"( { "key" : "Enter" , "ctrl" : true } )", ViewerMessage::Kind::Key, "Enter", true},
      {R"({"key":"\u041a"})", ViewerMessage::Kind::Key, "К", false},
      {R"({"key":"\"","code":"Quote"})", ViewerMessage::Kind::Key, "\"", false},
      {R"({"key":"\ud83d\ude00"})", ViewerMessage::Kind::Key, "\xF0\x9F\x98\x80", false},
      {R"({"token":"abc"})", ViewerMessage::Kind::Token, "", false},
      {R"({"key":"\ud83d"})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":"\ude00"})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":"a"} x)", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":"a","token":"b"})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":"a","more":"b"})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":1})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":{"a":"b"}})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"ctrl":"yes","key":"a"})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":"a)", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":"\q"})", ViewerMessage::Kind::Malformed, "", false},
      {"{\"key\":\"\x01\"}", ViewerMessage::Kind::Malformed, "", false},
      {"{\"key\":\"\xFF\"}", ViewerMessage::Kind::Malformed, "", false},
      {R"({"key":")" + std::string(33, 'a') + R"("})", ViewerMessage::Kind::Malformed, "", false},
      {R"({"token":")" + std::string(2000, 'a') + R"("})", ViewerMessage::Kind::Malformed, "", false},
      {"{}", ViewerMessage::Kind::Malformed, "", false},
      {"", ViewerMessage::Kind::Malformed, "", false},
  };
  for (const auto& c : cases) {
    // Cutting the trace keeps the 2000-letter token out of a failure report.
    SCOPED_TRACE(c.text.substr(0, 60));
    const ViewerMessage m = decodeViewerMessage(c.text);
    EXPECT_EQ(m.kind, c.kind);
    // Key fields are compared for key messages only; for the other kinds the table's empty key and
    // false are mere fillers.
    if (c.kind == ViewerMessage::Kind::Key) {
      EXPECT_EQ(m.key.key, c.key);
      EXPECT_EQ(m.key.ctrl, c.ctrl);
    }
  }
  // The table has no column for the token's text, so it is checked here.
  EXPECT_EQ(decodeViewerMessage(R"({"token":"abc"})").token, "abc");
}

TEST(KeysText, KeysOfTheScriptLanguageOnly) {
  struct Case {
    std::string text;
    std::vector<uint16_t> words;
    std::string error;
  };
  // A line break in the text only separates and gives no word: the second row has three tokens and
  // three words. It does count for the line number in an error, hence "keys:2:" for the token
  // after it. An error leaves no words at all, not even the valid "a" before {screen}, so a faulty
  // text is never typed in part.
  const Case cases[] = {
      {"К 5{Enter}", {0x138A, 0x3920, 0x0635, 0x1C0D}, ""},
      {"{F7}{Alt2}\n{lbrace}", {0x4100, 0x7900, 0x1A7B}, ""},
      {"", {}, ""},
      {"{wait 1}", {}, "keys:1: only keys here"},
      {"a\n{screen}", {}, "keys:2: only keys here"},
      {"{expect ПМ> 1}", {}, "keys:1: only keys here"},
      {"{sim halt}", {}, "keys:1:"},
      {"{Bogus}", {}, "keys:1: unknown token {Bogus}"},
      {"a\xFF", {}, "keys:1: \"\\xFF\" is no UTF-8 character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const KeysText keys = decodeKeysText(c.text);
    EXPECT_EQ(keys.words, c.words);
    // The expected error is a prefix, which lets a row fix only the position, as for {sim halt}.
    // An empty prefix matches any error, so the next check is what catches an unexpected one.
    EXPECT_TRUE(keys.error.starts_with(c.error)) << keys.error;
    EXPECT_EQ(keys.error.empty(), c.error.empty()) << keys.error;
  }
}

ScreenState blankScreen() {
  ScreenState s;
  // Each cell takes two bytes, the character and then its attribute, hence the step of 2.
  for (std::size_t i = 0; i < s.bytes.size(); i += 2) {
    s.bytes[i] = ' ';
    s.bytes[i + 1] = 0x07;
  }
  return s;
}

// Writes one cell per byte, so the text must be in code page 866, not UTF-8. With 80 columns, row
// 24, column 77 is cell 1997, at bytes 3994 and 3995. Nothing checks the bounds, and a text too
// long for its row runs on into the next one: callers must keep within the screen.
void put(ScreenState& s, int row, int column, std::string_view cp866, uint8_t attribute) {
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    s.bytes[(row * kScreenColumns + column + i) * 2] = static_cast<uint8_t>(cp866[i]);
    s.bytes[(row * kScreenColumns + column + i) * 2 + 1] = attribute;
  }
}

TEST(ScreenUpdates, AViewerIsSentTheCellsThatDiffer) {
  const ScreenState before = blankScreen();
  ScreenState clockTick = before;
  put(clockTick, 24, 77, "3", 0x26);
  ScreenState cursorMoved = before;
  cursorMoved.cursorRow = 23;
  cursorMoved.cursorColumn = 5;
  ScreenState twoNear = before;
  put(twoNear, 3, 10, "a", 0x07);
  put(twoNear, 3, 14, "\x8A", 0x07);  // К
  ScreenState twoApart = before;
  put(twoApart, 3, 10, "a", 0x07);
  put(twoApart, 3, 15, "\"", 0x07);
  ScreenState colours = before;
  put(colours, 0, 0, "ab", 0x1E);
  put(colours, 0, 2, "c", 0x8F);
  struct Case {
    const ScreenState& now;
    std::string message;
  };
  // An update is a list of runs: row, column, attribute in decimal (0x26 is 38) and text in UTF-8.
  // Changed cells at columns 10 and 14 share one run that resends the three equal cells between
  // them; at 10 and 15, with four between, they become two runs. A change of attribute also starts
  // a new run, as 0x1E and 0x8F do side by side. No difference gives an empty message.
  const Case cases[] = {
      {before, ""},
      {clockTick, R"({"u":[[24,77,38,"3"]]})"},
      {cursorMoved, R"({"c":[23,5]})"},
      {twoNear, R"({"u":[[3,10,7,"a   К"]]})"},
      {twoApart, R"({"u":[[3,10,7,"a"],[3,15,7,"\""]]})"},
      {colours, R"({"u":[[0,0,30,"ab"],[0,2,143,"c"]]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(screenUpdateMessage(&before, c.now), c.message);
  }
  // One cell's update, with the 2 bytes of its WebSocket frame's head, stays within 64 bytes.
  EXPECT_LE(screenUpdateMessage(&before, clockTick).size() + 2, 64u);
}

TEST(ScreenUpdates, TheWholeScreenAndTheTextsForScripts) {
  ScreenState s = blankScreen();
  put(s, 23, 0, "\x8F\x8C> ", 0x26);  // ПМ>
  s.cursorRow = 23;
  s.cursorColumn = 4;
  // With no earlier screen to compare against, the message carries every cell and the cursor,
  // marked by "f":1.
  const std::string whole = screenUpdateMessage(nullptr, s);
  EXPECT_TRUE(whole.starts_with(R"({"f":1,"u":[[0,0,7,")")) << whole.substr(0, 40);
  EXPECT_NE(whole.find(R"([23,0,38,"ПМ> "])"), std::string::npos);
  EXPECT_TRUE(whole.ends_with(R"("c":[23,4]})"));
  const std::string text = screenText(s);
  // The plain text drops trailing spaces but keeps each row's line break: 23 for the blank rows 0
  // to 22, one after the prompt in row 23 and one for the empty row 24.
  EXPECT_EQ(text, std::string(23, '\n') + "ПМ>\n\n");
  const std::string json = screenJson(s);
  // The JSON keeps rows at full width instead: 4 characters and 76 spaces make 80.
  EXPECT_NE(json.find("\"ПМ> " + std::string(76, ' ') + "\""), std::string::npos);
  EXPECT_NE(json.find("\"cursor\":{\"row\":23,\"column\":4}"), std::string::npos);
  // Attributes are written as two hex digits a cell: four cells of 0x26, then the 0x07 of the
  // blank ones.
  EXPECT_NE(json.find("\"2626262607"), std::string::npos);
}

// A keyboard that offers the keys given to it and counts the questions.
class ListedKeyboard : public Keyboard {
 public:
  explicit ListedKeyboard(std::vector<uint16_t> keys) : keys_(std::move(keys)) {}
  bool keyWaiting() override {
    ++questions;
    return next_ < keys_.size();
  }
  // at() throws when more keys are taken than were listed, so a wrong extra take fails the test
  // instead of reading past the end.
  uint16_t takeKey() override { return keys_.at(next_++); }
  int questions = 0;

 private:
  std::vector<uint16_t> keys_;
  std::size_t next_ = 0;
};

TEST(WebKeyboard, PublishesAtEachQuestionAndOffersTheViewersKeysFirst) {
  ListedKeyboard terminal({0x1E61});
  VideoMemory video;
  WebChannel channel;
  std::vector<std::string> notes;
  WebKeyboard keyboard(terminal, video, channel, [&notes](std::string_view line) { notes.emplace_back(line); });
  int changes = 0;
  // The counter is attached before the first question, so the first publication is counted too.
  channel.screen.onChange([&changes] { ++changes; });
  video.bytes[0] = 'X';
  ASSERT_TRUE(channel.keys.push({0x3F00, 0x1C0D}));
  channel.notes.add("viewer 127.0.0.1:5 connected");
  // This one question does three things: it publishes the changed screen, passes the waiting note
  // to the callback and finds the viewer's keys. The screen, keys and note must therefore all be
  // in place before it.
  EXPECT_TRUE(keyboard.keyWaitingWithin(100));
  EXPECT_EQ(changes, 1);
  uint64_t version = 0;
  EXPECT_EQ(channel.screen.latest(version).bytes[0], 'X');
  EXPECT_EQ(notes, std::vector<std::string>{"viewer 127.0.0.1:5 connected"});
  EXPECT_EQ(keyboard.takeKey(), 0x3F00);
  EXPECT_EQ(keyboard.takeKey(), 0x1C0D);
  EXPECT_EQ(terminal.questions, 0) << "the terminal is not asked while a viewer's key waits";
  // Both viewer's words are taken by now, so the question reaches the terminal, which offers its
  // own key.
  EXPECT_TRUE(keyboard.keyWaitingAtFullSpeed());
  EXPECT_EQ(keyboard.takeKey(), 0x1E61);
  EXPECT_EQ(changes, 1) << "an unchanged screen is not published again";
  video.setCursor(3, 4);
  // No key is left on either side, yet the question still publishes the moved cursor: publishing
  // does not depend on a key being there.
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(changes, 2) << "a cursor moved is a change";
}

TEST(WebKeyQueue, TakesAllTheWordsOrNone) {
  WebKeyQueue queue;
  EXPECT_TRUE(queue.push(std::vector<uint16_t>(kMostWaitingWebKeys - 1, 0x1E61)));
  // One place is free and two words are offered. The next push shows that the refusal kept
  // neither: had the first word stayed, the queue would be full and 0x1C0D refused as well.
  EXPECT_FALSE(queue.push({1, 2}));
  EXPECT_TRUE(queue.push({0x1C0D}));
  EXPECT_FALSE(queue.push({1}));
}

}  // namespace
}  // namespace velzor
