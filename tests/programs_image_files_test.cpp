// Memory image files: ЗАГ and ВВД load through the transfer buffer in chunks, a repeated load of
// the same name comes from the buffer, and a file that does not hold what its header promises
// is refused before a word reaches memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/image_files.h"
#include "tests/support/simulated_console.h"

namespace velzor {
namespace {

using test::operator""_cp;

class ImageLoad : public ::testing::Test, public test::SimulatedConsole {};

TEST_F(ImageLoad, LoadPutsEveryWordIntoMemoryAndShowsWhereAndHowMany) {
  pc.files.files["prog.tst"] = imageFile(0100, 3);
  pc.clock.advanceHundredths(100);
  enter("ЗАГ prog"_cp);
  EXPECT_TRUE(holdsImage(0100, 3));
  EXPECT_EQ(row(25, 1, 66), " 1    Нач.адpес:100; Длина в словах В-Т:3  0 сек"_cp);
  EXPECT_EQ(row(24, 69), "prog.tst") << "the name as opened becomes word 0";
  EXPECT_EQ(machine.machine().memory.read(0).data, 0x70726F672E747374ULL);
}

TEST_F(ImageLoad, NumbersFollowTheDisplayFormat) {
  pc.files.files["prog.tst"] = imageFile(0x1F0, 0x1A);
  enter("ДФ16"_cp);
  enter("ЗАГ prog"_cp);
  EXPECT_EQ(row(25, 7, 66), "Нач.адpес:1f0; Длина в словах В-Т:1a  0 сек"_cp);
}

// The second load of a name: from the buffer if the first one fitted in it, else from the file.
TEST_F(ImageLoad, RepeatedLoadOfTheSameNameComesFromTheBuffer) {
  struct Case {
    const char* first;
    const char* second;
    uint32_t bufferWords;
    uint32_t imageWords;
    long fileReads;
    const char* counter;  // the last chunk counter; none from the buffer
  };
  const Case cases[] = {
      {"prog", "prog", 2100, 3, 1, ""},
      {"prog", "", 2100, 3, 1, ""},
      {"prog", "prog.tst", 2100, 3, 2, " 1"},
      {"prog", "PROG", 2100, 3, 2, " 1"},
      {"prog", "prog", 10, 10, 1, ""},
      {"prog", "prog", 10, 11, 2, " 2"},
      {"prog", "prog", 10, 25, 2, " 3"},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    t.console.transfer.transferBufferWords = c.bufferWords;
    ASSERT_TRUE(allocateTransferBuffer(t.console));
    t.pc.files.files["prog.tst"] = imageFile(0100, c.imageWords);
    t.pc.files.files["PROG.tst"] = imageFile(0100, c.imageWords);
    t.enter(std::string("ЗАГ "_cp) + c.first);
    ASSERT_TRUE(t.holdsImage(0100, c.imageWords)) << c.first;
    for (uint32_t i = 0; i < c.imageWords; ++i) t.machine.machine().memory.write(0100 + i, {});
    t.enter(std::string("ЗАГ "_cp) + c.second);
    EXPECT_EQ(static_cast<long>(t.pc.files.opened.size()), c.fileReads) << c.first << " then " << c.second;
    EXPECT_TRUE(t.holdsImage(0100, c.imageWords)) << c.first << " then " << c.second;
    EXPECT_EQ(t.row(25, 1, 6), c.counter) << c.imageWords << " words through " << c.bufferWords;
    EXPECT_EQ(t.row(25, 17, 19), "100") << "the summary, whichever way the words came";
  }
}

TEST_F(ImageLoad, NoNameAtFirstLoadsNoname) {
  pc.files.files["noname.tst"] = imageFile(5, 1);
  enter("ЗАГ"_cp);
  EXPECT_EQ(pc.files.opened, std::vector<std::string>{"noname.tst"});
  EXPECT_TRUE(holdsImage(5, 1));
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Whatever the file holds, nothing beyond word 0 (the name) reaches memory unless every word is there.
TEST_F(ImageLoad, FileThatDoesNotHoldItsWordsIsRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> contents;
    bool present;
    std::string reason;
  };
  const Case cases[] = {
      {"missing", {}, false, "No such file or directory"},
      {"empty", {}, true, "файл короче заголовка образа (9 байт)"_cp},
      {"short header", cut(imageFile(0100, 2), 5), true, "файл короче заголовка образа (9 байт)"_cp},
      {"length 0", imageFile(0100, 0), true, "в заголовке образа 0 слов"_cp},
      {"one word short", cut(imageFile(0100, 3), 9 + 2 * 9), true, "в файле меньше слов, чем в заголовке"_cp},
      {"one byte short", cut(imageFile(0100, 3), 9 + 3 * 9 - 1), true, "в файле меньше слов, чем в заголовке"_cp},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    if (c.present) t.pc.files.files["b.tst"] = c.contents;
    t.console.selection.currentFrame = 5;
    t.enter("ВВД b"_cp);
    EXPECT_EQ(t.row(24, 20, 66), "b.tst : " + c.reason) << c.what;
    EXPECT_TRUE(t.untouched(0100, 3)) << c.what;
    EXPECT_EQ(t.console.frameDisplay.lastShownFrame, -1) << c.what << ": ВВД passes the failure on";
    EXPECT_FALSE(t.console.imageFiles.cache.valid) << c.what;
    t.enter("ЗАГ b"_cp);
    EXPECT_EQ(t.console.frameDisplay.lastShownFrame, 5) << c.what << ": ЗАГ shows the frame again";
  }
}

TEST_F(ImageLoad, LengthZeroStillNamesTheProgram) {
  pc.files.files["zero.tst"] = imageFile(0100, 0);
  std::string name = "zero";
  EXPECT_EQ(loadImage(console, name), -1);
  EXPECT_EQ(name, "zero.tst");
  EXPECT_EQ(machine.machine().memory.read(0).data, 0x7A65726F2E747374ULL);
}

TEST(FileNameRule, ExtensionOnlyWithoutAnyDot) {
  struct Case {
    const char* typed;
    const char* opened;
  };
  const Case cases[] = {
      {"prog", "prog.tst"},           {"prog.", "prog."},
      {"prog.bin", "prog.bin"},       {"e:\\tests\\tm", "e:\\tests\\tm.tst"},
      {"..\\os\\serwis", "..\\os\\serwis"}, {"", ".tst"},
  };
  for (const auto& c : cases) {
    std::string name = c.typed;
    applyFileNameRule(name, kImageExtension);
    EXPECT_EQ(name, c.opened) << c.typed;
  }
}

}  // namespace
}  // namespace velzor
