// Memory image files: ЗАГ and ВВД load through the transfer buffer in chunks, a repeated load of
// the same name comes from the buffer, and a file that does not hold what its header promises
// is refused before a word reaches memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/console_services.h"
#include "platform/linux/dos_files.h"
#include "programs/image_files.h"
#include "programs/program_console.h"
#include "tests/support/simulated_console.h"
#include "tests/support/temporary_directory.h"

namespace velzor {
namespace {

using test::operator""_cp;

// Drives a simulated console through typed command lines and checks what they leave in memory, in
// files and on the screen. ЗАГ and ВВД read an image through the transfer buffer into memory, СОЗ
// writes a memory range out through the same buffer, and УПР and ВОС save a recorded display and
// play it back. Lines entered on one console share its buffer, cached image and screen, so their
// order matters; tables of cases often build a new console per case to keep these apart. The
// HostFiles tests replace the fake file store with real files in a temporary directory.
class ImageLoad : public ::testing::Test, public test::SimulatedConsole {};

// Addresses typed, shown and written as 0100 are octal, so the image starts at word 64 and row 25
// shows 100. The 64-bit constant is the eight ASCII bytes of prog.tst, first character in the top
// byte, which shows how the opened name, extension included, is packed into word 0.
TEST_F(ImageLoad, LoadPutsEveryWordIntoMemoryAndShowsWhereAndHowMany) {
  pc.files.files["prog.tst"] = imageFile(0100, 3);
  pc.clock.advanceHundredths(100);
  enter("ЗАГ prog"_cp);
  EXPECT_TRUE(holdsImage(0100, 3));
  EXPECT_EQ(row(25, 1, 66), " 1    Нач.адpес:100; Длина в словах В-Т:3  0 сек"_cp);
  EXPECT_EQ(row(24, 69), "prog.tst") << "the name as opened becomes word 0";
  EXPECT_EQ(machine.machine().memory.read(0).data, 0x70726F672E747374ULL);
}

// After ДФ16 both the start and the length print in lowercase hexadecimal: 0x1A is 26 words and
// shows as 1a. The check begins at column 7 to leave out the chunk counter in front of the
// summary.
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
  // The buffer serves a repeat only when the whole image fitted: 10 words through 10 give one file
  // read, 11 through 10 give two reads and a counter of 2. An empty second name repeats the last
  // one. Typing prog.tst after prog reads the file again, although both open the same file, and so
  // does PROG, which is a separate file in the fake store.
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
    // The buffer takes its size from transferBufferWords, so the field has to be set before this
    // call; changing it afterwards would leave the case running with the earlier buffer.
    ASSERT_TRUE(allocateTransferBuffer(t.console.transfer, t.console));
    t.pc.files.files["prog.tst"] = imageFile(0100, c.imageWords);
    t.pc.files.files["PROG.tst"] = imageFile(0100, c.imageWords);
    t.enter(std::string("ЗАГ "_cp) + c.first);
    ASSERT_TRUE(t.holdsImage(0100, c.imageWords)) << c.first;
    // Wipes what the first load wrote. Without this the check after the second ЗАГ would pass even
    // if that command had put nothing into memory.
    for (uint32_t i = 0; i < c.imageWords; ++i) t.machine.machine().memory.write(0100 + i, {});
    t.enter(std::string("ЗАГ "_cp) + c.second);
    EXPECT_EQ(static_cast<long>(t.pc.files.opened.size()), c.fileReads) << c.first << " then " << c.second;
    EXPECT_TRUE(t.holdsImage(0100, c.imageWords)) << c.first << " then " << c.second;
    // Columns 1-6 hold the chunk counter alone, because the summary starts at column 7. Its
    // ten-character label ends at column 16, which is why the address is looked for at 17-19.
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

// Used to shorten a file: a size larger than the contents would append zero bytes instead.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// The header's word count changed, the words left as they are.
std::vector<uint8_t> withLength(std::vector<uint8_t> bytes, uint32_t length) {
  encodeImageHeader(bytes.data(), {decodeImageHeader(bytes.data()).start, length});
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
  // The sizes follow from a 9-byte header and 9 bytes per word: three words need 36 bytes, so 27
  // is one word short and 35 one byte short. The last case claims 0x800001 words but holds three,
  // and the expected reason is the memory limit, so that check has to win over the one for missing
  // words.
  const Case cases[] = {
      {"missing", {}, false, "No such file or directory"},
      {"empty", {}, true, "файл короче заголовка (9 байт)"_cp},
      {"short header", cut(imageFile(0100, 2), 5), true, "файл короче заголовка (9 байт)"_cp},
      {"length 0", imageFile(0100, 0), true, "в заголовке образа 0 слов"_cp},
      {"one word short", cut(imageFile(0100, 3), 9 + 2 * 9), true, "слов меньше, чем в заголовке"_cp},
      {"one byte short", cut(imageFile(0100, 3), 9 + 3 * 9 - 1), true, "слов меньше, чем в заголовке"_cp},
      {"more words than memory", withLength(imageFile(0100, 3), 0x800001), true, "слов больше, чем в памяти"_cp},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    if (c.present) t.pc.files.files["b.tst"] = c.contents;
    // A frame number other than the default makes the two commands distinguishable: after a failed
    // ВВД no frame has been shown, while a failed ЗАГ goes on to show frame 5.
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

// A name too long for row 24 loses its beginning, so that the reason stays whole, the message
// ends before the program-name field and its line end does not scroll the screen (frame 5
// stays where it was).
TEST_F(ImageLoad, LongNameOfAFailedFileKeepsItsEndAndTheReasonOnRow24) {
  const std::string name = "dir/" + std::string(60, 'n') + "end";
  // Draws a frame first so that row 2 has a title to compare. ВВД is used for the failing load
  // because it does not redraw the frame, so a scrolled screen would stay visible to the check.
  enter("К 5"_cp);
  const std::string titleRow = row(2);
  enter("ВВД "_cp + name);
  const std::string reason = " : No such file or directory";
  const std::string file = name + ".tst";
  // Columns 20-66 give 47 places. The reason takes 28 and the dots 3, which leaves 16 for the end
  // of the name: nine n's followed by end.tst.
  EXPECT_EQ(row(24, 20), "..." + file.substr(file.size() - (47 - reason.size() - 3)) + reason);
  EXPECT_EQ(row(2), titleRow) << "the frame did not move";
  EXPECT_EQ(row(25), "");
}

// After a file message the program-name field (row 24, columns 67-80) is blank whole, and
// nothing of the message stays in it when the next line is typed.
TEST_F(ImageLoad, FileMessageLeavesTheProgramNameFieldWhole) {
  struct Case {
    std::string line;
    std::string message;  // row 24 from column 20
  };
  // The first two messages fill the 47 columns exactly: in the first, 3 dots, 11 characters of the
  // name and 33 of separator and reason. One character more would run into the program-name field.
  // The third is short and shows that the field is blanked even when the message comes nowhere
  // near it.
  const Case cases[] = {
      {"ЗАГ tests/images/short"_cp, "...s/short.tst : файл короче заголовка (9 байт)"_cp},
      {"ЗАГ tests/long/"_cp + std::string(30, 'n'), "..." + std::string(12, 'n') + ".tst : No such file or directory"},
      {"СОЗ 0 7 tests/x"_cp, "tests/x.tst : Read-only file system"},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    t.pc.files.files["prog.tst"] = imageFile(0100, 1);
    t.pc.files.files["tests/images/short.tst"] = {0, 0, 0};
    t.pc.files.createError = "Read-only file system";
    // A successful load first puts a name into the field; otherwise finding it blank after the
    // failure would prove nothing.
    t.enter("ЗАГ prog"_cp);
    ASSERT_EQ(t.row(24, 69), "prog.tst");
    t.enter(c.line);
    EXPECT_EQ(t.row(24, 20), c.message) << c.line;
    EXPECT_EQ(t.row(24, 67), "") << c.line;
    t.enter("К 5"_cp);
    EXPECT_EQ(t.row(24, 67), "") << c.line << ": after the next line";
  }
}

// Calls loadImage directly to see its result and the name it hands back through its argument. The
// load fails, yet the name has gained its extension and word 0 already holds zero.tst in ASCII, so
// the name is stored even when no image words follow.
TEST_F(ImageLoad, LengthZeroStillNamesTheProgram) {
  pc.files.files["zero.tst"] = imageFile(0100, 0);
  std::string name = "zero";
  EXPECT_FALSE(loadImage(console, console.monitor, console.transfer, console.imageFiles, name));
  EXPECT_EQ(name, "zero.tst");
  EXPECT_EQ(machine.machine().memory.read(0).data, 0x7A65726F2E747374ULL);
}

class ImageSave : public ::testing::Test, public test::SimulatedConsole {
 protected:
  void fill(uint32_t start, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) machine.machine().memory.write(start + i, imageWord(start + i));
  }
};

TEST_F(ImageSave, RangeIsCheckedThenEveryWordWrittenAfterTheHeader) {
  struct Case {
    std::string line;
    uint16_t format;
    const char* file;       // "" when nothing may be created
    uint32_t start, length;  // of the image written
    std::string row25;
  };
  // Both ends of the range are included: octal 100 to 300 is 0201 words, and 100 to 100 is one.
  // Two words of the 2100-word buffer are not available to a chunk, so 4061 octal (2098 words from
  // 0) still fits in one, and 4062 (2099 words) needs a second and raises the counter to 2. A name
  // that has a dot is kept as typed, case and backslash included.
  const Case cases[] = {
      {"СОЗ 100 77 x"_cp, kOctal, "", 0, 0, "Паpаметp 2 < паpаметp 1"_cp},
      {"СОЗ 100 100"_cp, kOctal, "", 0, 0, "Ошибка паpаметpа"_cp},
      {"СОЗ 100 100 x"_cp, kOctal, "x.tst", 0100, 1, " 1 Файл сформирован  0 сек"_cp},
      {"СОЗ 100 300 dir\\Img.B"_cp, kOctal, "dir\\Img.B", 0100, 0201, " 1 Файл сформирован  0 сек"_cp},
      {"СОЗ 1f0 1FF x"_cp, kHexadecimal, "x.tst", 0x1F0, 16, " 1 Файл сформирован  0 сек"_cp},
      {"СОЗ 0 4061 x"_cp, kOctal, "x.tst", 0, 2098, " 1 Файл сформирован  0 сек"_cp},
      {"СОЗ 0 4062 x"_cp, kOctal, "x.tst", 0, 2099, " 2 Файл сформирован  0 сек"_cp},
  };
  for (const auto& c : cases) {
    test::SimulatedConsole t;
    for (uint32_t i = 0; i < 3000; ++i) t.machine.machine().memory.write(i, imageWord(i));
    t.console.selection.displayFormat = c.format;
    t.enter(c.line);
    EXPECT_EQ(t.row(25, 1, 66), c.row25) << c.line;
    // A refused range must be turned away before any file is opened, so there is no image to
    // decode for these cases.
    if (*c.file == 0) {
      EXPECT_TRUE(t.pc.files.opened.empty()) << c.line;
      continue;
    }
    ASSERT_EQ(t.pc.files.files.count(c.file), 1u) << c.line;
    const DecodedImage image = decodeImage(t.pc.files.files[c.file]);
    EXPECT_EQ(t.pc.files.files[c.file].size(), imageFileBytes(c.length)) << c.line;
    EXPECT_EQ(image.header.start, c.start) << c.line;
    EXPECT_EQ(image.header.length, c.length) << c.line;
    EXPECT_EQ(image.fault, ImageFault::kNone) << c.line;
    EXPECT_EQ(t.pc.files.files[c.file], imageFile(c.start, c.length)) << c.line << ": words as the machine holds them";
  }
}

// The field is 13 columns wide and is read untrimmed, so the padding counts: x.tst has 5
// characters and gets 8 spaces before it. A longer name keeps its beginning here, unlike the file
// messages, which keep the end.
TEST_F(ImageSave, NameBeingSavedStandsRightAlignedAtTheEndOfRow24) {
  enter("СОЗ 100 100 x"_cp);
  EXPECT_EQ(test::videoRow(pc.video, 24, 67, 79), "        x.tst");
  enter("СОЗ 100 100 abcdefghijklmnop"_cp);
  EXPECT_EQ(test::videoRow(pc.video, 24, 67, 79), "abcdefghijklm") << "at most 13 characters";
}

// Through a small buffer every way: chunks of two words fewer than the buffer on the way out,
// of the whole buffer on the way in.
TEST_F(ImageSave, SavedImageLoadsBackWordForWordThroughAnyBufferSize) {
  // With 3 words the save moves one word at a time, the smallest chunk possible, and takes 300
  // chunks, while the load takes 100. With 10 words it is 38 chunks out and 30 in. Octal 500 to
  // 1153 is 320 to 619, the 300 words filled below.
  for (uint32_t bufferWords : {3u, 10u, 2100u}) {
    test::SimulatedConsole t;
    t.console.transfer.transferBufferWords = bufferWords;
    ASSERT_TRUE(allocateTransferBuffer(t.console.transfer, t.console));
    for (uint32_t i = 0; i < 300; ++i) t.machine.machine().memory.write(0500 + i, imageWord(0500 + i));
    t.enter("СОЗ 500 1153 round"_cp);
    EXPECT_EQ(t.pc.files.files["round.tst"], imageFile(0500, 300)) << bufferWords;
    for (uint32_t i = 0; i < 300; ++i) t.machine.machine().memory.write(0500 + i, {});
    t.enter("ЗАГ round"_cp);
    EXPECT_TRUE(t.holdsImage(0500, 300)) << bufferWords;
  }
}

// A buffer below the fewest words a save needs is refused with its reason: a chunk of no words
// would be a block read of 65536 into a buffer of two.
TEST_F(ImageSave, ABufferBelowTheMinimumIsRefusedWithItsReason) {
  for (uint32_t bufferWords : {1u, 2u}) {
    test::SimulatedConsole t;
    t.console.transfer.transferBufferWords = bufferWords;
    ASSERT_TRUE(allocateTransferBuffer(t.console.transfer, t.console));
    t.enter("СОЗ 0 7 x"_cp);
    EXPECT_EQ(t.row(24, 20, 66), "x.tst : буфер обмена меньше 3 слов"_cp) << bufferWords;
    // Looks with count because indexing a map would itself create the entry being denied.
    EXPECT_EQ(t.pc.files.files.count("x.tst"), 0u) << bufferWords;
  }
}

// A save sends its words through the buffer that held the loaded image, so the cached copy cannot
// be kept. The list of opened files proves it: prog.tst appears a second time after other.tst,
// where a cache hit would have left it out.
TEST_F(ImageSave, SaveDropsTheCachedImage) {
  pc.files.files["prog.tst"] = imageFile(0100, 3);
  enter("ЗАГ prog"_cp);
  ASSERT_TRUE(console.imageFiles.cache.valid);
  enter("СОЗ 0 7 other"_cp);
  EXPECT_FALSE(console.imageFiles.cache.valid);
  enter("ЗАГ prog"_cp);
  EXPECT_EQ(pc.files.opened, (std::vector<std::string>{"prog.tst", "other.tst", "prog.tst"}));
  EXPECT_TRUE(holdsImage(0100, 3)) << "the words come from the file, not from the saved ones";
}

// The old file stays byte for byte when the new one cannot be made or written whole.
TEST_F(ImageSave, FailedSaveLeavesThePreviousFileAsItWas) {
  struct Case {
    const char* what;
    std::string createError;
    long room;
    std::string reason;
  };
  // Octal 0 to 7777 is 4096 words, saved as 2098 and then 1998. Room for 9 + 2098 * 9 + 10 bytes
  // takes the header, the whole first chunk and 10 bytes of the second, so the failure comes after
  // much has already been written.
  const Case cases[] = {
      {"directory not writable", "Read-only file system", -1, "Read-only file system"},
      {"device full at the first chunk", "", 100, "No space left on device"},
      {"device full at the second chunk", "", 9 + 2098 * 9 + 10, "No space left on device"},
  };
  const std::vector<uint8_t> old = imageFile(07, 2);
  for (const auto& c : cases) {
    // Each failure runs with and without an earlier file, since the two outcomes differ: an
    // existing x.tst must keep its old contents, and a new one must not appear at all.
    for (bool existed : {true, false}) {
      test::SimulatedConsole t;
      if (existed) t.pc.files.files["x.tst"] = old;
      t.pc.files.createError = c.createError;
      t.pc.files.room = c.room;
      t.enter("СОЗ 0 7777 x"_cp);
      EXPECT_EQ(t.row(24, 20, 66), "x.tst : " + c.reason) << c.what;
      EXPECT_EQ(t.row(24, 67), "") << c.what << ": the program-name field is blanked";
      // The success message would stand from column 4, after the chunk counter, so its first word
      // must not be found there once the write has failed.
      EXPECT_EQ(t.row(25, 4, 20).find("Файл"_cp), std::string::npos) << c.what;
      if (existed) {
        EXPECT_EQ(t.pc.files.files["x.tst"], old) << c.what;
      } else {
        EXPECT_EQ(t.pc.files.files.count("x.tst"), 0u) << c.what << ": no partial file";
      }
    }
  }
}

class Snapshot : public ::testing::Test {
 protected:
  // Every machine register reads value, under any selector; the interface's own (0xE0 on),
  // which the display reads for itself, stay 0.
  void registersRead(uint8_t value) {
    for (int reg = 0; reg < 0xE0; ++reg) t.pc.port.script(static_cast<uint8_t>(reg), {value});
  }
  void enter(const std::string& line) { test::enterLine(t.console, t.pc.keyboard, line); }
  // Stops at row 23 because rows 24 and 25 carry names, messages and results of the commands,
  // which differ between the recorded and the replayed display. Rows are left untrimmed so that
  // whole lines are compared.
  std::vector<std::string> frameRows() {
    std::vector<std::string> rows;
    for (int r = 1; r <= 23; ++r) rows.push_back(test::videoRow(t.pc.video, r));
    return rows;
  }
  std::string row(int r, int first = 1, int last = kScreenColumns) {
    return test::trimmed(test::videoRow(t.pc.video, r, first, last));
  }

  test::TestConsole t;
};

TEST_F(Snapshot, SavedDisplayShowsAgainWithTheRecordedValues) {
  for (int frame : {0, 1, 7, 13}) {
    test::TestConsole fresh;
    // Gives the shared console an unused recording for each frame; the old one goes away with the
    // temporary console at the end of the pass.
    std::swap(t.console.recording, fresh.console.recording);
    registersRead(0x5A);
    enter("К "_cp + std::to_string(frame));
    const std::vector<std::string> recorded = frameRows();
    // Taken before УПР as the expected file size: the snapshot is the recorded bytes up to this
    // position, and its first byte is the frame number.
    const int position = t.console.recording.position;
    enter("УПР snap"_cp);
    EXPECT_EQ(row(25, 1, 4), "Есть"_cp) << frame;
    const auto& file = t.pc.files.files["snap.dmp"];
    ASSERT_EQ(static_cast<int>(file.size()), position) << frame;
    EXPECT_EQ(file[0], frame);
    registersRead(0x00);
    enter("К "_cp + std::to_string(frame));
    // Guards the comparison that follows. If the frame looked the same with registers at 0x00 as
    // at 0x5A, ВОС could redraw live values and still seem right.
    ASSERT_NE(frameRows(), recorded) << frame << ": the live values differ";
    enter("ВОС snap"_cp);
    EXPECT_EQ(frameRows(), recorded) << frame;
    EXPECT_EQ(row(25, 1, 4), "Есть"_cp) << frame;
    EXPECT_FALSE(t.console.recording.playback);
  }
}

TEST_F(Snapshot, SnapshotThatCannotBeShownIsRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> contents;
    bool present;
    std::string reason;  // "" when it is shown
  };
  // The limit lies between 1200 bytes, which are shown, and 1201, which are refused. The first
  // byte is the frame number, so both accepted files show frame 1, even the one that holds no
  // values after it.
  const Case cases[] = {
      {"missing", {}, false, "No such file or directory"},
      {"empty", {}, true, "файл снимка пуст"_cp},
      {"longer than the recording", std::vector<uint8_t>(1201, 1), true, "снимок длиннее 1200 байт"_cp},
      {"exactly the recording", std::vector<uint8_t>(1200, 1), true, ""},
      {"frame number only", {1}, true, ""},
  };
  for (const auto& c : cases) {
    test::TestConsole fresh;
    if (c.present) fresh.pc.files.files["s.dmp"] = c.contents;
    // Fills the recording with a value found in no snapshot, so that bytes left over from before
    // would be noticed past the end of a short file.
    fresh.console.recording.bytes.fill(0x77);
    test::enterLine(fresh.console, fresh.pc.keyboard, "ВОС s"_cp);
    if (c.reason.empty()) {
      EXPECT_EQ(fresh.console.frameDisplay.lastShownFrame, 1) << c.what;
      // Picks one index per accepted case: 1200 bytes give index 1, which must hold the file's 1,
      // and a single byte gives index 2, just beyond the snapshot, which must read 0 instead of
      // the 0x77 put there earlier.
      EXPECT_EQ(fresh.console.recording.bytes[c.contents.size() % 1200 + 1], c.contents.size() == 1200 ? 1 : 0)
          << c.what << ": past the snapshot the frame reads 0";
    } else {
      EXPECT_EQ(test::trimmed(test::videoRow(fresh.pc.video, 24, 20, 66)), "s.dmp : " + c.reason) << c.what;
      EXPECT_EQ(fresh.console.frameDisplay.lastShownFrame, 0) << c.what << ": the current frame, live";
    }
    EXPECT_FALSE(fresh.console.recording.playback) << c.what;
  }
}

TEST_F(Snapshot, NothingToSaveBeforeTheFirstDisplay) {
  enter("УПР snap"_cp);
  EXPECT_EQ(row(24, 20, 66), "snap.dmp : кадр ещё не показан"_cp);
  EXPECT_EQ(t.pc.files.files.count("snap.dmp"), 0u);
}

// Playback has to be switched off on this path too, even though no frame is drawn; left on, later
// displays would take their values from the recording instead of the registers.
TEST_F(Snapshot, FrameNumberOutsideTheTableEndsPlayback) {
  t.pc.files.files["s.dmp"] = {62, 1, 2, 3};
  enter("ВОС s"_cp);
  EXPECT_FALSE(t.console.recording.playback);
  EXPECT_EQ(t.console.frameDisplay.lastShownFrame, -1);
}

// The console on the host's own files, in a directory of its own.
class HostFiles : public ::testing::Test {
 protected:
  // Drive e must be mapped before any command names it, because every e: name in these tests is
  // meant to land in the temporary directory.
  void SetUp() override {
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(files.mapDrive('e', root.string()));
    startUp(console);
  }
  void enter(const std::string& line) { test::enterLine(console, pc.keyboard, line); }
  std::string row(int r, int first, int last) { return test::trimmed(test::videoRow(pc.video, r, first, last)); }

  // Declaration order matters from here on: root refers into scratch, machine uses the clock in
  // pc, and console uses machine, pc and files. Members are destroyed in reverse, so the console
  // goes before everything it refers to.
  test::TemporaryDirectory scratch{"velzor-images"};
  const std::filesystem::path& root = scratch.path;
  DosFiles files;
  test::TestPlatform pc;
  sim::Simulator machine{pc.clock, true};
  ProgramConsole console{Platform{machine, pc.video, pc.console, pc.keyboard, pc.clock, files, pc.commands, pc.input, pc.serial}};
};

TEST_F(HostFiles, ImageSavedToAFileLoadsBackWordForWord) {
  for (uint32_t i = 0; i < 5000; ++i) machine.machine().memory.write(0100 + i, test::SimulatedConsole::imageWord(0100 + i));
  // Octal 100 to 11707 is 64 to 5063, which makes 5000 words. Loading them back takes chunks of
  // 2100, 2100 and 800, hence the counter of 3.
  enter("СОЗ 100 11707 e:round"_cp);
  EXPECT_EQ(std::filesystem::file_size(root / "round.tst"), imageFileBytes(5000));
  for (uint32_t i = 0; i < 5000; ++i) machine.machine().memory.write(0100 + i, {});
  enter("ЗАГ e:round"_cp);
  EXPECT_EQ(row(25, 1, 3), " 3") << "three chunks of 2100 words";
  for (uint32_t i = 0; i < 5000; ++i) {
    ASSERT_EQ(machine.machine().memory.read(0100 + i), test::SimulatedConsole::imageWord(0100 + i)) << i;
  }
}

// A name finds the cached image's file whatever its case, so the image comes from the buffer and
// keeps the name typed first; a name spelt as another file is that file's image.
TEST_F(HostFiles, RepeatedLoadInAnotherCaseOfTheSameFileComesFromTheBuffer) {
  struct Case {
    const char* what;
    bool twoFiles;         // PROG.tst (words at 200) beside prog.tst (words at 100)
    std::string first, second;
    const char* start;  // of the second load's words
    const char* shown;  // the program name after it
  };
  // Needs a file system that tells case apart: otherwise PROG.tst and prog.tst would be one file
  // and the second case could not hold two start addresses. The shown name is cut to the eight
  // characters that fit in word 0, so e:PROG.tst appears as e:PROG.t.
  const Case cases[] = {
      {"one file", false, "ЗАГ e:PROG"_cp, "ЗАГ e:prog"_cp, "100", "e:PROG.t"},
      {"two files", true, "ЗАГ e:prog"_cp, "ЗАГ e:PROG"_cp, "200", "e:PROG.t"},
  };
  // Writes a one-word image straight to disk, behind the console's back. The stream is a
  // temporary, so it is closed when the statement ends and the next command finds the whole file.
  const auto put = [&](const char* name, uint32_t start) {
    const std::vector<uint8_t> bytes = test::SimulatedConsole::imageFile(start, 1);
    std::ofstream(root / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  for (const auto& c : cases) {
    // Both cases use one directory and one console, so the files are put back to a known state
    // first. Removing a file that does not exist is no error here.
    std::filesystem::remove(root / "PROG.tst");
    put("prog.tst", 0100);
    if (c.twoFiles) put("PROG.tst", 0200);
    enter(c.first);
    ASSERT_EQ(row(25, 7, 19), "Нач.адpес:100"_cp) << c.what;
    if (!c.twoFiles) put("prog.tst", 0300);  // read again, it would give other words
    machine.machine().memory.write(0100, {});
    enter(c.second);
    EXPECT_EQ(row(25, 7, 19), "Нач.адpес:"_cp + c.start) << c.what;
    const uint32_t start = c.twoFiles ? 0200 : 0100;
    EXPECT_EQ(machine.machine().memory.read(start), test::SimulatedConsole::imageWord(start)) << c.what;
    EXPECT_EQ(row(24, 69, 76), c.shown) << c.what;
  }
}

// A directory where a file is expected: refused with the library's text whichever way it is used.
TEST_F(HostFiles, DirectoryIsNoImageAndNoSnapshot) {
  std::filesystem::create_directories(root / "d.tst");
  std::filesystem::create_directories(root / "d.dmp");
  const std::string lines[] = {"ЗАГ e:d"_cp, "ВВД e:d"_cp, "СОЗ 0 7 e:d"_cp, "ВОС e:d"_cp, "УПР e:d"_cp};
  for (const auto& line : lines) {
    // A frame must have been shown before УПР has anything to save; otherwise it could be refused
    // for that reason and not for the directory.
    enter("К 0"_cp);
    enter(line);
    const std::string extension = line.find("ВОС"_cp) == 0 || line.find("УПР"_cp) == 0 ? ".dmp" : ".tst";
    EXPECT_EQ(row(24, 20, 66), "e:d" + extension + " : Is a directory") << line << "\n" << row(24, 1, 80) << "\n" << row(25, 1, 80);
    EXPECT_TRUE(std::filesystem::is_directory(root / ("d" + extension))) << line;
  }
}

TEST(ElapsedSeconds, WholeSecondsOfBiosTicksAlsoAcrossMidnight) {
  constexpr uint32_t kTicksPerDay = 0x1800B0;
  struct Case {
    uint32_t startTicks;
    long long nowHundredths;  // the fake clock's 18.2 ticks per second
    std::string shown;
  };
  // 1000 hundredths are 182 ticks, or 10 seconds, and 99 hundredths round down to 0. In the last
  // case the count has restarted at midnight: 182 ticks before it and 182 after make 364, shown as
  // 20 seconds, where a plain subtraction would go below zero.
  const Case cases[] = {
      {0, 0, "  0 сек"_cp},
      {0, 1000, "  10 сек"_cp},
      {0, 99, "  0 сек"_cp},
      {kTicksPerDay - 182, 1000, "  20 сек"_cp},
  };
  for (const auto& c : cases) {
    test::TestConsole t;
    t.console.imageFiles.operationTimer = c.startTicks;
    t.pc.clock.hundredths = c.nowHundredths;
    // The seconds are written wherever the cursor stands, so it is moved to the start of row 25
    // first.
    t.pc.console.write("\x1b[25;1H");
    showElapsedSeconds(t.console.pc.console, t.console.pc.clock, t.console.imageFiles.operationTimer);
    EXPECT_EQ(test::trimmed(test::videoRow(t.pc.video, 25)), c.shown) << c.startTicks << " " << c.nowHundredths;
  }
}

TEST(FileNameRule, ExtensionOnlyWithoutAnyDot) {
  struct Case {
    const char* typed;
    const char* opened;
  };
  // A dot anywhere in the name counts, not just in its last part: the leading .. of a relative
  // path is enough to keep the extension off serwis, and a trailing dot is a way to open a file
  // that has none.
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
