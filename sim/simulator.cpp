#include "sim/simulator.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "link/interface_map.h"
#include "sim/numbers.h"

namespace velzor::sim {

namespace {

// The numbers after the command word, each at most limit; nullopt when one is missing or bad.
std::optional<std::vector<uint64_t>> numbers(const std::vector<std::string_view>& args,
                                             std::initializer_list<uint64_t> limits) {
  if (args.size() != limits.size() + 1) return std::nullopt;
  std::vector<uint64_t> values;
  auto limit = limits.begin();
  for (size_t i = 1; i < args.size(); ++i, ++limit) {
    const auto value = parseNumber(args[i]);
    if (!value || *value > *limit) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

}  // namespace

Simulator::Simulator(Clock& clock, bool deterministic)
    : clock_(clock), deterministic_(deterministic), lastClockHundredths_(hundredthsOf(clock.now())) {}

// A register read: the data byte and its strobe (the reply latched at the strobe's release, the
// third access), then the status read of bit 0 and seven strobes each with its status read.
constexpr int kReadAccessesToLatch = 3;
constexpr int kReadAccessesAfterLatch = 1 + 7 * 3;
static_assert(kReadAccessesAfterLatch <= kClockCheckAccesses, "one clock look at most in each part");

bool Simulator::readRegisterAtOnce(uint8_t reg, uint8_t& reply) {
  if (!wire_.readsAtOnce()) return false;
  advance(kReadAccessesToLatch);
  reply = wire_.readAtOnce(reg);
  advance(kReadAccessesAfterLatch);
  return true;
}


// The machine time of an access and of a clock step is whole instructions: none is left over.
static_assert(kAccessNanos % kInstructionNanos == 0 && 10'000'000 % kInstructionNanos == 0);

uint64_t Simulator::clockCatchUpNanos() {
  const int64_t hundredths = hundredthsOf(clock_.now());
  const int64_t elapsed = hundredths - lastClockHundredths_;
  lastClockHundredths_ = hundredths;
  if (elapsed <= 0) return 0;
  const uint64_t bound = deterministic_ ? kScriptCatchUpNanos : kInteractiveCatchUpNanos;
  return std::min(static_cast<uint64_t>(elapsed) * 10'000'000, bound);
}

std::string Simulator::command(std::string_view text) {
  settle();
  const auto args = splitWords(text);
  if (args.empty()) return "sim: empty command";
  const std::string_view verb = args[0];
  if (verb == "reg") {
    const auto v = numbers(args, {imap::kLastMachineRegister, 0xFF, 0xFF});
    if (!v) return "sim: reg R S V, with R up to 0xE8 and S, V up to 0xFF";
    machine_.registers.write(static_cast<uint8_t>((*v)[1]), static_cast<uint8_t>((*v)[0]),
                             static_cast<uint8_t>((*v)[2]));
  } else if (verb == "mem") {
    const auto v = numbers(args, {kAddressMask, UINT64_MAX});
    if (!v) return "sim: mem A V, with A up to 0o37777777";
    machine_.memory.write(static_cast<uint32_t>((*v)[0]), {tagWithCheckBits(0, (*v)[1]), (*v)[1]});
  } else if (verb == "halt" && args.size() == 1) {
    machine_.halt();
  } else if (verb == "run" && args.size() == 1) {
    machine_.start();
  } else {
    return "sim: unknown command: " + std::string(text);
  }
  return "";
}

}  // namespace velzor::sim
