// The listing assembler and the committed images: each image, loaded as the console loads a
// MemoryImageFile, does on the simulated machine what the console waits for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames/character_tables.h"
#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"
#include "link/memory_image_file.h"
#include "platform/clocks.h"
#include "platform/cp866.h"
#include "sim/character_code.h"
#include "sim/instruction_set.h"
#include "sim/listing.h"
#include "sim/simulator.h"
#include "tests/support/sim_images.h"

namespace velzor::sim {
namespace {

using test::readListing;

uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
}

TEST(SimListingTest, AssemblesAMemoryImageFile) {
  const auto image = assembleListing("org 0o10\n word 0x0102030405060708 # data\n\norg 12\n jump .\n");
  ASSERT_EQ(image.error, "");
  ASSERT_EQ(image.file.size(), 9u + 5 * 9);
  EXPECT_EQ(image.file[0], 0);
  EXPECT_EQ(bigEndian(image.file, 1), 8u);
  EXPECT_EQ(bigEndian(image.file, 5), 5u);
  const std::vector<uint8_t> first(image.file.begin() + 9, image.file.begin() + 18);
  EXPECT_EQ(first, (std::vector<uint8_t>{tagWithCheckBits(0, 0x0102030405060708), 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(image.file[18], 0x60);  // a gap word: zero with its check bits
  const size_t jump = 9 + 4 * 9;
  EXPECT_EQ(image.file[jump + 1], 0xE5);
  EXPECT_EQ(image.file[jump + 2], 0x02);
  EXPECT_EQ(bigEndian(image.file, jump + 5), 12u);
}

TEST(SimListingTest, RefusesFaultyLines) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"org 1\nfly 2\n", "line 2: unknown word \"fly\""},
      {"stop\n", "line 1: stop takes one operand up to 0xFFF"},
      {"set 0xE9 0 1\n", "line 1: set takes a register up to 0xE8, a selector and a byte"},
      {"org 0o40000000\n", "line 1: org takes addresses up to 0o37777777 and only labels defined above it"},
      {"org 5\nword 1\norg 5\nword 2\n", "line 4: a second word for address 5"},
      {"# nothing\n", "the listing holds no word"},
      {"stop 0x1000\n", "line 1: stop takes one operand up to 0xFFF"},
      {"jump nowhere\n", "line 1: unknown name \"nowhere\""},
      {"a: word 1\na: word 2\n", "line 2: a second label \"a\""},
      {"9a: word 1\n", "line 1: \"9a\" is no label name"},
      {"org later\nlater: word 1\n", "line 1: org takes addresses up to 0o37777777 and only labels defined above it"},
      {"org 1 at\n", "line 1: org takes an address, or an address, \"at\" and the address to place it"},
      {"text \"Ъ\"\n", "line 1: a quoted text of characters the machine can hold"},
      {"text ОС\n", "line 1: a quoted text of characters the machine can hold"},
      {"text \"\"\n", "line 1: text needs at least one character"},
      {"copy 1 2\n", "line 1: copy takes two addresses and a count of words"},
      {"message \"ОШИБКА\" 12\n", "line 1: a message's width is a multiple of 8 longer than its text"},
      {"message \"12345678\" 8\n", "line 1: a message's width is a multiple of 8 longer than its text"},
      {"text \"ОС\" 8\n", "line 1: text takes no width"},
      {"org 5 at 1\nword 1\norg 1\nword 2\n", "line 4: a second word for address 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(assembleListing(c.text).error, c.error) << c.text;
}

// The data of the word at address in an assembled file.
uint64_t wordAt(const AssembledImage& image, uint32_t address) {
  const DecodedImage decoded = decodeImage(image.file);
  const size_t index = address - decoded.header.start;
  return wordRecordData(decoded.records.data() + index * kImageRecordBytes);
}

TEST(SimListingTest, LabelsExpressionsAndWordsMadeForAnotherAddress) {
  const auto image = assembleListing(
      "org 1\n"
      "        jump start          # a label used before its line\n"
      "start:  copy 0o100 0o6000000 end-0o6000000\n"
      "        stop 0x8A5\n"
      "org 0o6000000 at 0o100\n"
      "        word 0\n"
      "        word lists-0o5000000\n"
      "lists:  word .+1\n"
      "end:\n");
  ASSERT_EQ(image.error, "");
  const DecodedImage decoded = decodeImage(image.file);
  EXPECT_EQ(decoded.header.start, 1u);
  EXPECT_EQ(decoded.header.length, 0102u);  // 1 to 0102: the copied words sit at 0100 on
  EXPECT_EQ(wordAt(image, 1), instructionWord(Operation::kJump, 0, 0, 2));
  EXPECT_EQ(wordAt(image, 2), instructionWord(Operation::kCopy, 0, 0, 3));
  EXPECT_EQ(wordAt(image, 3), copyAddresses(0100, 06000000));
  EXPECT_EQ(wordAt(image, 4), instructionWord(Operation::kStop, 0, 0, 0x8A5));
  EXPECT_EQ(wordAt(image, 0101), 01000002u);
  EXPECT_EQ(wordAt(image, 0102), 06000003u);
}

TEST(SimListingTest, TextsInTheMachinesCharacterCode) {
  struct Case {
    const char* line;
    std::vector<uint64_t> words;
  };
  const Case cases[] = {
      {"text \"ТОРВИК\"", {0xF4EFF2F7E9EB2020}},
      {"text \"ab#1 2345\"  # a # inside the quotes is text", {0x6162233120323334, 0x3520202020202020}},
      {"message \"ОШИБКА\"", {0xEFFBE9E2EBE12000}},
      {"message \"12345678\"", {0x3132333435363738, 0x2020202020202000}},
      {"message \"\"", {0x2020202020202000}},
      {"message \"ОШИБКА\" 24", {0xEFFBE9E2EBE12020, 0x2020202020202020, 0x2020202020202000}},
  };
  for (const auto& c : cases) {
    const auto image = assembleListing(std::string("org 0o10\n") + c.line + "\n");
    ASSERT_EQ(image.error, "") << c.line;
    const DecodedImage decoded = decodeImage(image.file);
    ASSERT_EQ(decoded.header.length, c.words.size()) << c.line;
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(wordAt(image, 010 + static_cast<uint32_t>(i)), c.words[i]) << c.line;
  }
}

// The console shows each code of the machine's character set as the letter it stands for.
TEST(SimListingTest, TheMachinesCharacterCodeIsTheOneTheFramesShow) {
  for (size_t i = 0; i < kCyrillicLetters.size(); ++i) {
    const auto code = machineCharacterCode(kCyrillicLetters[i]);
    ASSERT_TRUE(code.has_value());
    const int shown = kKoiTable[*code - kFirstKoiCode];
    // The frames show the small р as the Latin p, as the machine's own terminals do.
    const int expected = kCyrillicLetters[i] == U'р' ? 'p' : unicodeToCp866(kCyrillicLetters[i]);
    EXPECT_EQ(shown, expected) << i;
  }
  EXPECT_EQ(machineCharacterCode(U'Ъ'), std::nullopt);
  EXPECT_EQ(machineCharacterCode(U'A'), 'A');
}

class SimImageTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  Simulator simulator{clock, true};
  ControlShadow shadow;

  void load(const std::string& name) {
    const auto image = assembleListing(readListing(name));
    ASSERT_EQ(image.error, "") << name;
    const uint32_t length = bigEndian(image.file, 5);
    writeMemoryBlock(simulator, image.file.data() + 9, bigEndian(image.file, 1), static_cast<uint16_t>(length));
  }
  void start() { linkSetControl(simulator, 0xE9, 0x08); }
  bool halted() { return linkReadRegister(simulator, 0x49) & 0x40; }
  // The console polls while virtual time passes; the boot's no-operation run needs about 0.3 s.
  void waitForHalt(int polls = 20000) {
    for (int i = 0; i < polls && !halted(); ++i) {
      if (i % 10 == 0) clock.advance(10);
    }
  }
  uint32_t schas() {
    uint32_t value = 0;
    for (uint8_t r = 0x6B; r >= 0x68; --r) value = value << 7 | (linkSelectAndRead(simulator, r, 0) & 0x7F);
    return value;
  }
  bool addressCompareStop() { return linkReadRegister(simulator, 0x4B) & 0x04; }
  void startFromReset() {
    setLatchBits(simulator, shadow, 1, 0x01);
    linkWriteRegister(simulator, 0xE9, 0x03);
    clearLatchBits(simulator, shadow, 1, 0x01);
    start();
  }
};

TEST_F(SimImageTest, OsImageStopsAtThePlannedAddressesAndRaisesС) {
  load("serwis.lst");
  startFromReset();
  setLatchBits(simulator, shadow, 2, 0x01);
  writeLongRegister(simulator, kAkRegister, 01000000);
  start();
  for (uint32_t next : {0x7001u, 0x7002u}) {
    waitForHalt();
    ASSERT_TRUE(halted());
    EXPECT_TRUE(addressCompareStop());
    writeLongRegister(simulator, kAkRegister, next);
    start();
  }
  waitForHalt();
  EXPECT_TRUE(addressCompareStop());
  EXPECT_EQ(schas(), 0x7002u);
  clearLatchBits(simulator, shadow, 2, 0x01);
  start();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(halted());
  EXPECT_EQ(linkSelectAndRead(simulator, 0x82, 0) & 0x40, 0x40);
  std::array<uint8_t, 9> version{};
  readMemoryWordForDisplay(simulator, version.data(), 06000004);
  EXPECT_EQ(version[1], 5);
  EXPECT_EQ(version[0], 3);
}

TEST_F(SimImageTest, FailingOsImageHaltsWithItsCodeAfterTheFirstStop) {
  load("fail30/serwis.lst");
  startFromReset();
  setLatchBits(simulator, shadow, 2, 0x01);
  writeLongRegister(simulator, kAkRegister, 01000000);
  start();
  waitForHalt();
  ASSERT_TRUE(addressCompareStop());
  writeLongRegister(simulator, kAkRegister, 0x7001);
  start();
  waitForHalt();
  EXPECT_TRUE(halted());
  EXPECT_FALSE(addressCompareStop());
  EXPECT_EQ(linkReadRegister(simulator, 0x50), 0x30);
}

TEST_F(SimImageTest, TestImagesEndAsTheRunnerExpects) {
  struct Case {
    const char* listing;
    bool halts;
    bool testEnd;
  };
  const Case cases[] = {{"test-end.lst", true, true}, {"test-stop.lst", true, false}, {"test-forever.lst", false, false}};
  for (const auto& c : cases) {
    load(c.listing);
    startFromReset();
    waitForHalt(500);
    EXPECT_EQ(halted(), c.halts) << c.listing;
    const bool testEnd = linkSelectAndRead(simulator, 0x50, 0) == 0x20 && linkReadRegister(simulator, 0x51) == 0x70 &&
                         (linkSelectAndRead(simulator, 0x68, 0) & 0x7F) == 0x24;
    EXPECT_EQ(testEnd, c.testEnd) << c.listing;
    simulator.command("halt");
  }
}

}  // namespace
}  // namespace velzor::sim
