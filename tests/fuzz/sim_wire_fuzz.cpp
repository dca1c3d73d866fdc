// Arbitrary port accesses against the simulator: nothing crashes, and afterwards a reset and
// ordinary link traffic still work and memory answers what was written.
// Input: pairs of bytes; the first picks the access (port, direction, whether the clock moves
// on), the second is the value. The clock moves at most kMachineBudgetMilliseconds an input, so
// a running machine executes at most that many thousand instructions.
#include <algorithm>
#include <array>

#include "link/link.h"
#include "link/memory.h"
#include "platform/clocks.h"
#include "platform/port_io.h"
#include "sim/simulator.h"
#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {

namespace {

constexpr uint32_t kSentinelAddress = 0x654321;
constexpr uint64_t kMachineBudgetMilliseconds = 5;

struct WireRun {
  VirtualClock clock;
  sim::Simulator simulator{clock, true};
  uint64_t budgetLeft = kMachineBudgetMilliseconds;

  void access(uint8_t kind, uint8_t value) {
    constexpr uint16_t kPorts[] = {kDataPort, kStatusPort, kControlPort, 0x37B};
    const uint16_t port = kPorts[kind & 3];
    if (kind & 4) {
      simulator.in(port);
    } else if (port == kControlPort && (kind & 8)) {
      simulator.out(port, value & 1 ? 0x05 : (value & 2 ? 0x04 : 0x00));  // mostly the link's own values
    } else {
      simulator.out(port, value);
    }
    if (kind & 0x80) {
      const uint64_t step = std::min<uint64_t>(value & 7, budgetLeft);
      clock.advance(step);
      budgetLeft -= step;
    }
  }
};

}  // namespace

int simWire(const uint8_t* data, std::size_t size) {
  WireRun run;
  for (std::size_t i = 0; i + 1 < size; i += 2) run.access(data[i], data[i + 1]);
  sim::Simulator& simulator = run.simulator;

  // A reset stops whatever the input started (in the reset group of 0x7E); then a word
  // written is the word read back.
  linkWriteRegister(simulator, 0xE9, 0x03);
  check(linkReadRegister(simulator, 0x7E) & 0x10, "a reset shows in the reset group");
  check(!simulator.machine().running(), "a reset stops the machine");
  std::array<uint8_t, 9> record = {0, 0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x23, 0x45, 0x67};
  setCheckBits(record.data());
  writeMemoryWord(simulator, record.data(), kSentinelAddress);
  std::array<uint8_t, 9> back{};
  readMemoryWord(simulator, back.data(), kSentinelAddress);
  check(back == record, "a word written over the link reads back");
  const sim::MachineWord held = simulator.machine().memory.read(kSentinelAddress);
  check(held.tag == record[0] && held.data == 0xDEADBEEF01234567u, "memory holds the word written");
  check(simulator.machine().memory.pagesInUse() <= 2048, "memory pages stay bounded");
  return 0;
}

}  // namespace velzor::fuzz
