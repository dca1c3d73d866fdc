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
#include "link/memory.h"
#include "platform/clocks.h"
#include "sim/instruction_set.h"
#include "sim/listing.h"
#include "sim/simulator.h"
#include "tests/support/counting_port.h"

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

// The word a program polls and the console writes over the link, and the OS's request word.
constexpr uint32_t kPolledWord = 0100;
constexpr uint32_t kOsRequest = 06000005;

// A program that polls a word through a run of data words until the console writes it, then
// takes it (sets it back to 0), stops and polls again after the start.
const Image kPoll = {
    {1, op(Operation::kLoad, kPolledWord)},
    {2, op(Operation::kJumpNonZero, 010)},
    {3, 0x3333333333333333u},
    {6, 0x6666666666666666u},
    {7, op(Operation::kJump, 1)},
    {010, op(Operation::kLoad, 011)},
    {011, op(Operation::kStore, kPolledWord)},
    {012, op(Operation::kStop, 0x12)},
    {013, op(Operation::kJump, 1)},
};

struct NamedImage {
  std::string name;
  Image words;
  bool everySetting = true;  // else only the first few settings below, which differ most
};

// The twenty test programs share one pattern (load, loop ., the end-of-test halt), so they meet
// fewer of the settings than the other images.
std::vector<NamedImage> twinImages() {
  std::vector<NamedImage> images = {{"empty memory", {}}, {"scattered", kScattered}, {"around", kAround}, {"poll", kPoll}};
  for (const char* name : {"serwis.lst", "test-end.lst", "test-stop.lst", "test-forever.lst"}) {
    images.push_back({name, listing(name)});
  }
  for (const char* name : {"PE.lst", "PR.lst", "UU.lst", "ML.lst", "MD.lst", "AU.lst", "BL.lst", "UK.lst", "SP.lst", "SER.lst",
                           "ESK.lst", "CHL.lst", "BPK.lst", "CPK.lst", "ACP.lst", "ACD.lst", "PLT.lst", "TM.lst", "OP.lst",
                           "PSK.lst"}) {
    images.push_back({name, listing(name), false});
  }
  return images;
}

struct Settings {
  const char* name;
  uint8_t latch1;  // 0x01 ОР
  uint8_t latch2;  // 0x01 ВАК, 0x02 ВАЧ, 0x04 ВАЗ
  uint32_t ak;
  uint32_t ach;
};

// The OS's idle loop (serwis.lst) is at 0o1000004-0o1000006; the poll loop at 1-7.
const Settings kSettings[] = {
    {"no compare", 0, 0, 0, 0},
    {"ОР: single steps", 0x01, 0x01, 3, 0},
    {"ВАК ahead", 0, 0x01, 0123456, 0},
    {"ВАК at the OS's first stop", 0, 0x01, 01000000, 0},
    {"ВАК in the OS's idle loop", 0, 0x01, 01000005, 0},
    {"ВАК in the poll loop", 0, 0x01, 6, 0},
    {"ВАК at 0 with high bits", 0, 0x01, 0x3F800000, 0},
    {"ВАК at the last word", 0, 0x01, kAddressMask, 0},
    {"ВАЧ on the loaded word", 0, 0x02, 0, 050000},
    {"ВАЧ on the polled word", 0, 0x02, 0, kPolledWord},
    {"ВАЗ on the stored word", 0, 0x06, 0, 050001},
    {"ВАЗ on the OS's request", 0, 0x06, 0, kOsRequest},
};
constexpr std::size_t kFewSettings = 3;

// Virtual time between the looks at the machine: some within a clock look's 0.1 s, some beyond.
constexpr uint64_t kAdvanceMilliseconds[] = {1, 10, 100, 37, 250, 3, 64, 0};
constexpr int kRounds = 32;

class Twin {
 public:
  // skips: the machine passes runs and idle rounds whole, and the link's reads clock out their
  // replies in one step; otherwise every word is stepped and every access comes on its own.
  Twin(bool skips, const Image& image) : port_(skips ? static_cast<PortIo&>(simulator_) : counting_) {
    simulator_.machine().skipsNoOperations = skips;
    for (const auto& w : image) simulator_.machine().memory.write(w.address, {tagWithCheckBits(0, w.word), w.word});
  }

  void begin(const Settings& settings) {
    linkWriteRegister(port_, 0xE9, 0x03);  // У0
    loadLatch(port_, shadow_, 1, settings.latch1);
    loadLatch(port_, shadow_, 2, settings.latch2);
    writeLongRegister(port_, kAkRegister, settings.ak);
    writeLongRegister(port_, kAchRegister, settings.ach);
  }

  // One round of the same traffic for either twin: what it read back, one line per look.
  std::vector<std::string> round(int round) {
    lines_.clear();
    if (!machine().running()) linkSetControl(port_, 0xE9, 0x08);
    technician(round);
    clock_.advance(kAdvanceMilliseconds[round % std::size(kAdvanceMilliseconds)]);
    for (int poll = 0; poll < 3; ++poll) linkReadRegister(port_, 0x49);
    look(round);
    return lines_;
  }

  Machine& machine() { return simulator_.machine(); }

 private:
  // A technician at the machine now and then: counter registers set by hand, a word planted
  // ahead of the running machine, a halt, a reset that keeps the address; and the console
  // writing the polled words over the link.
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
      case 17:
      case 29:
        writeDataWord(port_, kPolledWord, 1);
        writeDataWord(port_, kOsRequest, 1);
        break;
      case 21:
        linkWriteRegister(port_, 0xE9, 0x02);  // У0М
        break;
      case 25:
        simulator_.command("reg 0x00 0 0x3F");  // СМ set by hand: the loop's course may change
        std::snprintf(text, sizeof text, "mem %u 7", kPolledWord);
        simulator_.command(text);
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
      std::snprintf(text, sizeof text, " %02X", linkSelectAndRead(port_, static_cast<uint8_t>(r), 0));
      line += text;
    }
    line += " address " + std::to_string(machine().instructionAddress()) + " after " +
            std::to_string(machine().instructionCount()) + (machine().running() ? " running" : " stands");
    lines_.push_back(line);
  }

  VirtualClock clock_;
  Simulator simulator_{clock_, true};
  test::CountingPort counting_{simulator_};
  PortIo& port_;
  ControlShadow shadow_;
  std::vector<std::string> lines_;
};

TEST(SimNoOperationRunsTest, PassingRunsWholeLeavesTheMachineThatStepsEveryWord) {
  uint64_t idleRounds = 0;
  for (const auto& image : twinImages()) {
    for (std::size_t i = 0; i < (image.everySetting ? std::size(kSettings) : kFewSettings); ++i) {
      const Settings& settings = kSettings[i];
      Twin skipping(true, image.words), stepping(false, image.words);
      skipping.begin(settings);
      stepping.begin(settings);
      for (int round = 0; round < kRounds; ++round) {
        ASSERT_EQ(skipping.round(round), stepping.round(round)) << image.name << ", " << settings.name;
        ASSERT_TRUE(skipping.machine().memory == stepping.machine().memory) << image.name << ", " << settings.name
                                                                            << ", round " << round;
      }
      EXPECT_EQ(stepping.machine().idleRoundsPassed(), 0u);
      idleRounds += skipping.machine().idleRoundsPassed();
    }
  }
  EXPECT_GT(idleRounds, 0u) << "some idle loop was passed whole";
}

TEST(SimNoOperationRunsTest, TheMachineMovesAndStopsInTheTraffic) {
  // The comparison above means something only if the machines ran far, stopped on the way, and
  // passed the idle loops of the OS and of the poll whole.
  for (const NamedImage& image : {NamedImage{"scattered", kScattered}, NamedImage{"poll", kPoll},
                                  NamedImage{"serwis.lst", listing("serwis.lst")}}) {
    Twin twin(true, image.words);
    twin.begin(kSettings[0]);
    int stands = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (const auto& line : twin.round(round)) stands += line.ends_with(" stands") ? 1 : 0;
    }
    EXPECT_GT(stands, 2) << image.name;
    EXPECT_LT(stands, kRounds) << image.name;
    EXPECT_GT(twin.machine().instructionCount(), 300'000u) << image.name;
    if (image.name != "scattered") {
      EXPECT_GT(twin.machine().idleRoundsPassed(), 10'000u) << image.name;
    }
  }
}

// What comes from outside while the poll loop idles, and how the machine meets it.
struct OutsideChange {
  const char* name;
  void (*change)(Simulator&, PortIo&, ControlShadow&);
  bool stops;  // halts the machine at once or within the next round
};

const OutsideChange kOutsideChanges[] = {
    {"the polled word written over the link", [](Simulator&, PortIo& p, ControlShadow&) { writeDataWord(p, kPolledWord, 1); },
     true},
    {"the polled word written by the technician",
     [](Simulator& s, PortIo&, ControlShadow&) { s.command("mem 0o100 5"); }, true},
    {"an address-compare stop set in the loop",
     [](Simulator&, PortIo& p, ControlShadow& shadow) {
       writeLongRegister(p, kAkRegister, 6);
       loadLatch(p, shadow, 2, 0x01);
     },
     true},
    {"a word-compare stop on the polled word",
     [](Simulator&, PortIo& p, ControlShadow& shadow) {
       writeLongRegister(p, kAchRegister, kPolledWord);
       loadLatch(p, shadow, 2, 0x02);
     },
     true},
    {"the technician's halt", [](Simulator& s, PortIo&, ControlShadow&) { s.command("halt"); }, true},
    {"an address compare set outside the loop",
     [](Simulator&, PortIo& p, ControlShadow& shadow) {
       writeLongRegister(p, kAkRegister, 0123);
       loadLatch(p, shadow, 2, 0x01);
     },
     false},
};

// The instruction count, the address and every register after each of a few accesses.
std::vector<std::string> accessesAfter(Simulator& simulator, PortIo& port, int count) {
  std::vector<std::string> states;
  for (int i = 0; i < count; ++i) {
    const uint8_t status = linkReadRegister(port, 0x49);
    Machine& machine = simulator.machine();
    std::string state = std::to_string(machine.instructionCount()) + " " + std::to_string(machine.instructionAddress()) +
                        " " + std::to_string(status);
    for (int r = 0; r <= 0xE8; ++r) state.append(" ").append(std::to_string(machine.registers.read(0, static_cast<uint8_t>(r))));
    states.push_back(state);
  }
  return states;
}

TEST(SimNoOperationRunsTest, AnIdleLoopPassedWholeMeetsAChangeFromOutsideOnTheSameInstant) {
  for (const auto& outside : kOutsideChanges) {
    std::vector<std::string> seen[2];
    for (const bool skips : {true, false}) {
      VirtualClock clock;
      Simulator simulator{clock, true};
      ControlShadow shadow;
      test::CountingPort counting{simulator};
      PortIo& port = skips ? static_cast<PortIo&>(simulator) : counting;  // one by one beside the skipping
      simulator.machine().skipsNoOperations = skips;
      for (const auto& w : kPoll) simulator.machine().memory.write(w.address, {tagWithCheckBits(0, w.word), w.word});
      linkWriteRegister(port, 0xE9, 0x03);  // У0
      linkSetControl(port, 0xE9, 0x08);     // start
      for (int look = 0; look < 7; ++look) {
        clock.advance(30);
        linkReadRegister(port, 0x49);
      }
      ASSERT_TRUE(simulator.machine().running()) << outside.name;
      if (skips) {
        ASSERT_GT(simulator.machine().idleRoundsPassed(), 10'000u) << "idling, " << outside.name;
      }
      const uint64_t before = simulator.machine().instructionCount();
      outside.change(simulator, port, shadow);
      clock.advance(30);
      seen[skips ? 0 : 1] = accessesAfter(simulator, port, 40);
      EXPECT_EQ(simulator.machine().running(), !outside.stops) << outside.name;
      if (outside.stops) {
        EXPECT_LT(simulator.machine().instructionCount(), before + 1000) << outside.name;
      }
    }
    ASSERT_EQ(seen[0], seen[1]) << outside.name;
  }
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
