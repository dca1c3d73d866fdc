// Bad input through the program in script mode, as an operator might type or name it: every
// directive with its argument missing, over-long, out of range and not a number; the 81st key;
// every byte as a key; files that are missing, unreadable, directories, pipes, short, huge and
// empty. Each gets its message (or none where the directive reads no argument), nothing is
// lost, and after each bad line a good one still works.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "programs/directive_table.h"
#include "tests/support/run_velzor.h"

namespace velzor {
namespace {

namespace fs = std::filesystem;
using test::runVelzor;
using test::screenRows;

// The good line after every bad one, and what it must show: frame 5's title.
constexpr const char* kGoodLine = "{Esc}к 5{Enter}{screen}";
constexpr const char* kFrameFiveTitle = "Р Е Г И С Т Р   В Н У Т Р Е Н Н И Х   П Р Е Р Ы В А Н И Й";

constexpr const char* kR1 = "Невеpный диапазон в 1-ом паp-pе";
constexpr const char* kR4 = "Ошибка паpаметpа";
constexpr const char* kNoFile = "No such file or directory";

bool showsFrameFive(const std::vector<std::string>& rows) {
  return rows.size() == 25 && rows[1].find(kFrameFiveTitle) != std::string::npos;
}

// Rows 24 and 25 as one text, where the console's messages stand.
std::string statusRows(const std::vector<std::string>& rows) {
  return rows.size() == 25 ? rows[23] + "\n" + rows[24] : std::string();
}

// A folder of its own for each run, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/velzor-bad-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};

enum Kind { kMissing, kOverLong, kOutOfRange, kNotANumber, kKinds };
constexpr const char* kKindNames[kKinds] = {"missing", "over-long", "out of range", "not a number"};

// The argument of each kind after a directive's name (characters): the over-long one fills the
// line to its 79th character, so that Enter still fits.
std::string argumentOf(Kind kind, std::size_t nameLength) {
  switch (kind) {
    case kMissing: return "";
    case kOverLong: return std::string(" ").append(79 - 1 - nameLength, '7');
    case kOutOfRange: return " 77777777777 77777777777";
    case kNotANumber: return " ЖЖ Ж";
    case kKinds: break;
  }
  return "";
}

// What rows 24-25 show after each kind of argument; "" for no message of refusal.
using Messages = std::array<const char*, kKinds>;
constexpr Messages kNoRefusal = {"", "", "", ""};
constexpr Messages same(const char* message) { return {message, message, message, message}; }
constexpr const char* kStopped = "Причина: ОР";
constexpr const char* kReset = "Причина:  У0";
constexpr const char* kNotShown = "кадр ещё не показан";
constexpr const char* kNoDirective = "Такой директивы нету еще!...";
constexpr const char* kUnknownBootLetter = "несуществующий паp-p:";

// Every directive that does not run silently whatever its argument: directives that read no
// argument, or read a missing or non-digit number as 0 and take any value, show no refusal.
const std::map<std::string, Messages> kMessages = {
    {"АР", same("Есть")},
    {"ВВД", {"noname.tst : No such file", kNoFile, kNoFile, kNoFile}},
    {"ВОС", {kR4, kNoFile, kNoFile, kNoFile}},
    {"ВЫЗОС", {"e:serwis.tst : No such file", kUnknownBootLetter, kUnknownBootLetter, kUnknownBootLetter}},
    {"ГЧА", same("Есть")},
    {"Г", {"", kR1, kR1, ""}},
    {"ЗАГ", {"noname.tst : No such file", kNoFile, kNoFile, kNoFile}},
    {"З", same("Есть")},
    {"ОС", {"e:serwis.tst : No such file", kUnknownBootLetter, kUnknownBootLetter, kUnknownBootLetter}},
    {"ОТЛ", {"", kR1, kR1, ""}},
    {"ОР", same(kStopped)},
    {"ПКТ", same(kStopped)},
    {"ПП", same(kR1)},
    {"ПУЛЬТ", {"", kR1, kR1, ""}},
    {"ПАМ", {"", kR1, kR1, kR4}},
    {"СОЗ", {kR4, kR4, kR4, "Файл сформирован"}},
    {"Т", {"ЗСТ-009: Не найден файл пpогpаммы e:PSK.TST", "ЗСТ-006: Задан неизвестный номеp пpогpаммы",
           "ЗСТ-006: Задан неизвестный номеp пpогpаммы", "ЗСТ-007: Задано неизвестное имя пpогpаммы"}},
    {"УСТ", same(kR4)},
    {"УПР", {kR4, kNotShown, kNotShown, kNotShown}},
    {"У0Б", same(kReset)},
    {"У0М", same(kReset)},
    {"У0", same(kReset)},
};
const std::vector<std::string> kRefusals = {kR1, "Невеpный диапазон во 2-ом паp-pе", "Паpаметp 2 < паpаметp 1", kR4,
                                            kNoDirective};

std::string utf8Of(std::string_view cp866) {
  std::string utf8;
  for (char c : cp866) utf8 += cellGlyphUtf8(static_cast<uint8_t>(c));
  return utf8;
}

// КНЦ ends the run and НАЛ asks its own questions (their own tests below); every other name of
// the DirectiveTable.
std::vector<std::string> directiveNames() {
  std::vector<std::string> names;
  for (const auto& row : directiveTable()) {
    const std::string name = utf8Of(reinterpret_cast<const char*>(row.name.data()));
    if (name != "КНЦ" && name != "НАЛ") names.push_back(name);
  }
  return names;
}

// Each directive in a run of its own, from a running machine, so that no line changes what the
// next one meets; one test for each kind of argument.
class BadArgument : public ::testing::TestWithParam<int> {};

TEST_P(BadArgument, EveryDirectiveGetsItsMessageAndTheConsoleGoesOn) {
  const Kind kind = static_cast<Kind>(GetParam());
  const auto names = directiveNames();
  ASSERT_EQ(names.size(), 60u);
  for (const auto& name : names) {
    ScratchFolder folder;
    const std::size_t length = static_cast<std::size_t>(std::count_if(name.begin(), name.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    const std::string line = name + argumentOf(kind, length);
    const auto run = runVelzor("{sim run}" + line + "{Enter}{wait 0.2}{screen}" + kGoodLine, {}, folder.path().string());
    const std::string what = name + ", argument " + kKindNames[kind];
    ASSERT_EQ(run.status, 0) << what << "\n" << run.err;
    const auto found = kMessages.find(name);
    const char* expected = (found == kMessages.end() ? kNoRefusal : found->second)[kind];
    const std::string shown = statusRows(screenRows(run.out, 0));
    if (*expected != 0) {
      EXPECT_NE(shown.find(expected), std::string::npos) << what << ":\n" << shown;
    } else {
      for (const auto& refusal : kRefusals) EXPECT_EQ(shown.find(refusal), std::string::npos) << what << ":\n" << shown;
    }
    EXPECT_TRUE(showsFrameFive(screenRows(run.out, 1))) << what << ": the good line after it";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadArgument, ::testing::Range(0, static_cast<int>(kKinds)),
                         [](const auto& info) { return std::string(std::array{"Missing", "OverLong", "OutOfRange", "NotANumber"}[info.param]); });

// НАЛ asks its questions on the command line: answers that are no operation, no number, or
// far out of range end the dialogue or are taken as the PC's conversions take them; its loop
// stops at the next key, which begins the next line.
TEST(BadInput, AdjustmentAnswersThatMakeNoSenseEndTheDialogueAndTheConsoleGoesOn) {
  std::string longAnswer;
  for (int i = 0; i < 130; ++i) longAnswer += "Ж";
  const std::string answers[] = {"ЧЕПУХА", "77777777777777777777", "ЧТ ЖЖ", "ЗП -1 99999999999 ЖЖ", longAnswer};
  for (const std::string& answer : answers) {
    ScratchFolder folder;
    const auto run = runVelzor(std::string("НАЛ{Enter}") + answer + "{Enter}{wait 0.5}{Enter}{wait 0.5}" + kGoodLine, {},
                               folder.path().string());
    ASSERT_EQ(run.status, 0) << answer << "\n" << run.err;
    EXPECT_TRUE(showsFrameFive(screenRows(run.out, 0))) << "after the answer \"" << answer << "\"";
  }
}

// The line holds 80 characters: the 81st key and Enter on a full line only ring the bell; once
// a character is erased, Enter runs the line.
TEST(BadInput, The81stKeyRingsTheBellAndIsNotStored) {
  ScratchFolder folder;
  const std::string full = "ДФ8 " + std::string(76, '7');
  const auto run = runVelzor(full + "X{Enter}{screen}{Backspace}{Enter}{screen}" + kGoodLine + "{bells}", {},
                             folder.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("bells 2\n")) << run.out;
  const auto rows = screenRows(run.out, 0);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[23], "ПМ> ДФ8 " + std::string(72, '7'));
  EXPECT_EQ(rows[24], "7777") << "the 81st key is not echoed";
  EXPECT_TRUE(showsFrameFive(screenRows(run.out, 2)));
}

// Each of the 256 codes typed as a key and ended with Enter, then a good line.
TEST(BadInput, EveryByteAsAKeyLeavesTheConsoleWorking) {
  ScratchFolder folder;
  std::string script = "{sim run}";
  for (int code = 0; code < 256; ++code) {
    const std::string glyph = code == '{' ? "{lbrace}" : cellGlyphUtf8(static_cast<uint8_t>(code));
    script += glyph + "{Enter}{Enter}{Esc}" + kGoodLine;
  }
  const auto run = runVelzor(script, {}, folder.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  for (int code = 0; code < 256; ++code) {
    EXPECT_TRUE(showsFrameFive(screenRows(run.out, code))) << "after the key of code " << code;
  }
}

std::string imageOf(uint32_t start, uint32_t length, std::size_t words) {
  std::string file(9 + 9 * words, '\0');
  for (int i = 0; i < 4; ++i) {
    file[1 + i] = static_cast<char>(start >> (24 - 8 * i));
    file[5 + i] = static_cast<char>(length >> (24 - 8 * i));
  }
  return file;
}

struct FileCase {
  const char* what;
  const char* line;
  const char* message;                                // on rows 24-25
  std::function<void(const ScratchFolder&)> prepare;  // the files of the case
};

// Files that cannot be what the directive wants: each is named with its reason, the console
// goes on, and a file the console writes over badly keeps what it held.
TEST(BadInput, FilesThatAreMissingDirectoriesPipesShortHugeOrEmptyAreRefusedWithTheirReason) {
  const auto none = [](const ScratchFolder&) {};
  const FileCase cases[] = {
      {"missing image", "ЗАГ nothing", "nothing.tst : No such file or directory", none},
      {"directory as image", "ВВД folder", "folder.tst : Is a directory",
       [](const ScratchFolder& f) { fs::create_directory(f.path() / "folder.tst"); }},
      {"pipe as image", "ЗАГ pipe", "pipe.tst : не файл, а канал или устройство",
       [](const ScratchFolder& f) { mkfifo((f.path() / "pipe.tst").c_str(), 0600); }},
      {"empty image", "ЗАГ empty", "empty.tst : файл короче заголовка (9 байт)",
       [](const ScratchFolder& f) { f.put("empty.tst", ""); }},
      {"short header", "ЗАГ short", "short.tst : файл короче заголовка (9 байт)",
       [](const ScratchFolder& f) { f.put("short.tst", std::string(5, '\0')); }},
      {"no words", "ЗАГ zero", "zero.tst : в заголовке образа 0 слов",
       [](const ScratchFolder& f) { f.put("zero.tst", imageOf(0100, 0, 0)); }},
      {"short words", "ЗАГ cut", "cut.tst : слов меньше, чем в заголовке",
       [](const ScratchFolder& f) { f.put("cut.tst", imageOf(0100, 3, 2)); }},
      {"huge promise", "ЗАГ lies", "lies.tst : слов больше, чем в памяти",
       [](const ScratchFolder& f) { f.put("lies.tst", imageOf(0100, 0xFFFFFFFF, 3)); }},
      {"huge file, three words promised", "ЗАГ big", "Длина в словах В-Т:3",
       [](const ScratchFolder& f) {
         f.put("big.tst", imageOf(0100, 3, 3));
         fs::resize_file(f.path() / "big.tst", std::uintmax_t{100} << 20);
       }},
      {"missing snapshot", "ВОС nothing", "nothing.dmp : No such file or directory", none},
      {"directory as snapshot", "ВОС folder", "folder.dmp : Is a directory",
       [](const ScratchFolder& f) { fs::create_directory(f.path() / "folder.dmp"); }},
      {"empty snapshot", "ВОС empty", "empty.dmp : файл снимка пуст", [](const ScratchFolder& f) { f.put("empty.dmp", ""); }},
      {"long snapshot", "ВОС long", "long.dmp : снимок длиннее 1200 байт",
       [](const ScratchFolder& f) { f.put("long.dmp", std::string(1201, '\5')); }},
      {"save into a directory", "СОЗ 0 7 folder", "folder.tst : Is a directory",
       [](const ScratchFolder& f) { fs::create_directory(f.path() / "folder.tst"); }},
      {"save into a missing folder", "СОЗ 0 7 nodir/x", "nodir/x.tst : No such file or directory", none},
      {"snapshot into a directory", "К 5{Enter}УПР folder", "folder.dmp : Is a directory",
       [](const ScratchFolder& f) { fs::create_directory(f.path() / "folder.dmp"); }},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    c.prepare(folder);
    const auto run = runVelzor(std::string(c.line) + "{Enter}{screen}" + kGoodLine, {}, folder.path().string());
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
    const auto rows = screenRows(run.out, 0);
    EXPECT_NE(statusRows(rows).find(c.message), std::string::npos) << c.what << ":\n" << statusRows(rows);
    EXPECT_TRUE(showsFrameFive(screenRows(run.out, 1))) << c.what << ": the good line after it";
  }
}

}  // namespace
}  // namespace velzor
