// Runs of no-operations passed in one step: the machine they leave is the machine that steps
// through them word by word. Two simulators get the same traffic, one passing runs whole and one
// stepping every word; at every point they read back the same registers and stop alike. Also the
// memory's search for the next instruction word and the counters published at the next access.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "link/latches.h"
#include "link/link.h"
#include "platform/clocks.h"
#include "sim/instruction_set.h"
#include "sim/listing.h"
#include "sim/simulator.h"

namespace velzor::sim {
namespace {

struct PlacedWord {
  uint32_t address;
  uint64_t word;
};
using Image = std::vector<PlacedWord>;

uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
}

// The words of a committed listing, as loading its MemoryImageFile puts them.
Image listing(const std::string& name) {
  std::ifstream in(std::string(VELZOR_SOURCE_DIR) + "/sim/images/" + name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const AssembledImage assembled = assembleListing(text);
  EXPECT_EQ(assembled.error, "") << name;
  Image image;
  if (!assembled.error.empty()) return image;
  const uint32_t start = bigEndian(assembled.file, 1);
  const uint32_t length = bigEndian(assembled.file, 5);
  for (uint32_t i = 0; i < length; ++i) {
    uint64_t word = 0;
    for (int b = 1; b <= 8; ++b) word = word << 8 | assembled.file[9 + 9 * i + static_cast<size_t>(b)];
    image.push_back({start + i, word});
  }
  return image;
}

uint64_t op(Operation operation, uint32_t n = 0, uint8_t a = 0, uint8_t b = 0) {
  return instructionWord(operation, a, b, n);
}

// Instructions on several pages among data words that run as no-operations (one with the
// instruction mark and no operation of its own), a run to the last word of memory and around.
const Image kScattered = {
    {1, 0x0123456789ABCDEFu},
    {07777, 0xE4FFFFFFFFFFFFFFu},
    {010000, op(Operation::kLoad, 050000)},
    {010001, 0xE5FF000000000000u},
    {023456, op(Operation::kSet, 0x33, 0x4F, 0)},
    {050000, 0x1111111111111111u},
    {060000, op(Operation::kStore, 050001)},
    {070000, op(Operation::kStop, 0x11)},
    {0100000, op(Operation::kJump, 037770000)},
    {037776543, 0x2222222222222222u},
    {037777777, 0x7777777777777777u},
};

// A name in word 0, as the console writes it, and a jump into untouched memory: round and round
// through pages never written and back into the first.
const Image kAround = {
    {0, 0xA2E0E5E2A0A0A0A0u},
    {1, op(Operation::kJump, 037777000)},
};

struct NamedImage {
  const char* name;
  Image words;
};

struct Settings {
  const char* name;
  uint8_t latch1;  // 0x01 ОР
  uint8_t latch2;  // 0x01 ВАК, 0x02 ВАЧ, 0x04 ВАЗ
  uint32_t ak;
  uint32_t ach;
};

const Settings kSettings[] = {
    {"no compare", 0, 0, 0, 0},
    {"ВАК ahead", 0, 0x01, 0123456, 0},
    {"ВАК at the OS's first stop", 0, 0x01, 01000000, 0},
    {"ВАК at 0 with high bits", 0, 0x01, 0x3F800000, 0},
    {"ВАК at the last word", 0, 0x01, kAddressMask, 0},
    {"ВАЧ on the loaded word", 0, 0x02, 0, 050000},
    {"ВАЗ on the stored word", 0, 0x06, 0, 050001},
    {"ОР: single steps", 0x01, 0x01, 3, 0},
};

// Virtual time between the looks at the machine: some within a clock look's 0.1 s, some beyond.
constexpr uint64_t kAdvanceMilliseconds[] = {1, 10, 100, 37, 250, 3, 64, 0};
constexpr int kRounds = 32;

class Twin {
 public:
  Twin(bool skips, const Image& image) {
    simulator_.machine().skipsNoOperations = skips;
    for (const auto& w : image) simulator_.machine().memory.write(w.address, {tagWithCheckBits(0, w.word), w.word});
  }

  // The same traffic for either twin: what it read back, one line per look.
  std::vector<std::string> traffic(const Settings& settings) {
    linkWriteRegister(simulator_, 0xE9, 0x03);  // У0
    loadLatch(simulator_, shadow_, 1, settings.latch1);
    loadLatch(simulator_, shadow_, 2, settings.latch2);
    writeLongRegister(simulator_, kAkRegister, settings.ak);
    writeLongRegister(simulator_, kAchRegister, settings.ach);
    for (int round = 0; round < kRounds; ++round) {
      if (!machine().running()) linkSetControl(simulator_, 0xE9, 0x08);
      technician(round);
      clock_.advance(kAdvanceMilliseconds[round % std::size(kAdvanceMilliseconds)]);
      for (int poll = 0; poll < 3; ++poll) linkReadRegister(simulator_, 0x49);
      look(round);
    }
    return lines_;
  }

 private:
  Machine& machine() { return simulator_.machine(); }

  // A technician at the machine now and then: counter registers set by hand, a word planted
  // ahead of the running machine, a halt, a reset that keeps the address.
  void technician(int round) {
    char text[64];
    switch (round) {
      case 5:
        simulator_.command("reg 0x68 0 0x7F");
        simulator_.command("reg 0x40 0 0x5A");
        look(round);
        break;
      case 9:
        std::snprintf(text, sizeof text, "mem %u %llu", (machine().instructionAddress() + 3000) & kAddressMask,
                      static_cast<unsigned long long>(op(Operation::kStop, 0x22)));
        simulator_.command(text);
        break;
      case 13:
        simulator_.command("halt");
        simulator_.command("reg 0x70 0 0x15");
        simulator_.command("reg 0x53 0 0x99");
        look(round);
        break;
      case 21:
        linkWriteRegister(simulator_, 0xE9, 0x02);  // У0М
        break;
      default:
        break;
    }
  }

  // Every register the console reads, under selector 0, then the processor's own state.
  void look(int round) {
    std::string line = "round " + std::to_string(round) + ":";
    char text[16];
    for (int r = 0; r <= 0xEC; ++r) {
      std::snprintf(text, sizeof text, " %02X", linkSelectAndRead(simulator_, static_cast<uint8_t>(r), 0));
      line += text;
    }
    line += " address " + std::to_string(machine().instructionAddress()) + (machine().running() ? " running" : " stands");
    lines_.push_back(line);
  }

  VirtualClock clock_;
  Simulator simulator_{clock_, true};
  ControlShadow shadow_;
  std::vector<std::string> lines_;
};

TEST(SimNoOperationRunsTest, PassingRunsWholeLeavesTheMachineThatStepsEveryWord) {
  const NamedImage images[] = {
      {"empty memory", {}},
      {"serwis.lst", listing("serwis.lst")},
      {"test-end.lst", listing("test-end.lst")},
      {"test-stop.lst", listing("test-stop.lst")},
      {"test-forever.lst", listing("test-forever.lst")},
      {"scattered", kScattered},
      {"around", kAround},
  };
  for (const auto& image : images) {
    for (const auto& settings : kSettings) {
      const auto skipped = Twin(true, image.words).traffic(settings);
      const auto stepped = Twin(false, image.words).traffic(settings);
      ASSERT_EQ(skipped.size(), stepped.size());
      for (size_t i = 0; i < skipped.size(); ++i) {
        ASSERT_EQ(skipped[i], stepped[i]) << image.name << ", " << settings.name;
      }
    }
  }
}

TEST(SimNoOperationRunsTest, TheMachineMovesAndStopsInTheTraffic) {
  // The comparison above means something only if the machine ran far and stopped on the way.
  const auto lines = Twin(true, kScattered).traffic(kSettings[0]);
  int stands = 0;
  for (const auto& line : lines) stands += line.ends_with(" stands") ? 1 : 0;
  EXPECT_GT(stands, 2);
  EXPECT_LT(stands, static_cast<int>(lines.size()));
}

TEST(SimMemoryTest, FindsTheNextDataWordItIsAskedFor) {
  MachineMemory memory;
  memory.write(5, {0x60, 0});                   // a zero word with its check bits: no match
  memory.write(0x1234, {0, 0xE5});              // not wanted
  memory.write(0x5000, {0, 0xE500000000000000});
  memory.write(0x5001, {0, 0xE500000000000000});
  memory.write(0x5001, {0, 0});                 // overwritten with 0
  memory.write(0x7FFFFF, {0, 0xE500000000000000});
  const auto wanted = [](uint64_t word) { return isInstructionWord(word); };
  struct Case {
    uint32_t from;
    uint32_t end;
    uint32_t found;
  };
  const Case cases[] = {
      {0, kMemoryWords, 0x5000}, {0x5000, kMemoryWords, 0x5000}, {0x5001, kMemoryWords, 0x7FFFFF},
      {0, 0x5000, 0x5000},       {0x6000, 0x7FFFFF, 0x7FFFFF},  {0x7FFFFF, kMemoryWords, 0x7FFFFF},
      {7, 7, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(memory.findData(c.from, c.end, wanted), c.found) << c.from << " " << c.end;
}

TEST(SimMemoryTest, FetchesFromPagesWrittenBeforeAndAfterIt) {
  MachineMemory memory;
  memory.write(0x10, {0, 0x1111});
  struct Case {
    uint32_t address;
    uint64_t data;
    uint32_t writeFirst;  // 0: nothing written before the fetch
  };
  const Case cases[] = {
      {0x10, 0x1111, 0}, {0x2000, 0, 0},      {0x10, 0x1111, 0},
      {0x2001, 0x2222, 0x2001}, {0x11, 0, 0}, {0x2001, 0x2222, 0},
  };
  for (const auto& c : cases) {
    if (c.writeFirst != 0) memory.write(c.writeFirst, {0, c.data});
    EXPECT_EQ(memory.fetch(c.address), c.data) << std::hex << c.address;
    EXPECT_EQ(memory.fetch(c.address), memory.read(c.address).data);
  }
}

TEST(SimRegistersTest, CountersShowAtTheNextAccessInTheOrderTheyWereSet) {
  MachineRegisters registers;
  registers.setCounter(Counter::kSchas, 0x1234567);
  registers.setCounter(Counter::kRk, 0x03F07020);
  EXPECT_EQ(registers.readField(imap::kSchas), 0x1234567u);
  EXPECT_EQ(registers.read(9, 0x50), 0x20) << "the counters read alike under every selector";
  registers.setCounter(Counter::kRr, 0x1FF);
  registers.write(0, 0x70, 0x05);  // set by hand after the counter: the hand wins
  EXPECT_EQ(registers.read(0, 0x70), 0x05);
  EXPECT_EQ(registers.read(0, 0x71), 0x03);
  registers.setCounter(Counter::kActivity, 0xAB);
  registers.setCounter(Counter::kActivity, 0xCD);
  EXPECT_EQ(registers.read(0, 0x40), 0xCD);
  EXPECT_EQ(registers.readField(imap::kRr), 0x185u) << "publishing the activity leaves РР as set by hand";
}

}  // namespace
}  // namespace velzor::sim
