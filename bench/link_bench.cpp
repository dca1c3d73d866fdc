// The link layer's own cost: each link operation beside a raw replay of the very port accesses it
// makes, on the same port, in alternating batches (so a busy host slows both alike). The ratio
// is what the link adds to the accesses themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "link/link.h"
#include "link/memory.h"
#include "platform/clocks.h"
#include "platform/linux/port_backends.h"
#include "sim/simulator.h"

namespace {

using velzor::PortIo;

struct Access {
  bool write;
  uint16_t port;
  uint8_t value;
};

// Passes accesses on and writes them down: the raw sequence an operation makes.
class TracingPort : public PortIo {
 public:
  explicit TracingPort(PortIo& target) : target_(target) {}
  void out(uint16_t port, uint8_t value) override {
    trace.push_back({true, port, value});
    target_.out(port, value);
  }
  uint8_t in(uint16_t port) override {
    trace.push_back({false, port, 0});
    return target_.in(port);
  }
  std::vector<Access> trace;

 private:
  PortIo& target_;
};

uint8_t replay(PortIo& port, const std::vector<Access>& trace) {
  uint8_t sink = 0;
  for (const Access& a : trace) {
    if (a.write) {
      port.out(a.port, a.value);
    } else {
      sink = static_cast<uint8_t>(sink ^ port.in(a.port));
    }
  }
  return sink;
}

struct LinkOperation {
  const char* name;
  std::function<void(PortIo&)> run;
};

std::array<uint8_t, 9> gRecord{0x60, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
std::array<uint8_t, 4> gBlock{};

const LinkOperation kOperations[] = {
    {"read_register", [](PortIo& p) { benchmark::DoNotOptimize(velzor::linkReadRegister(p, 0x40)); }},
    {"select_and_read", [](PortIo& p) { benchmark::DoNotOptimize(velzor::linkSelectAndRead(p, 0x4F, 2)); }},
    {"write_register", [](PortIo& p) { velzor::linkWriteRegister(p, 0x4F, 0x11); }},
    {"read_block_4", [](PortIo& p) { velzor::linkReadBlock(p, gBlock.data(), 0x70, 4, 1, 1); }},
    {"read_memory_word", [](PortIo& p) { velzor::readMemoryWord(p, gRecord.data(), 0100); }},
    {"write_memory_word", [](PortIo& p) { velzor::writeMemoryWord(p, gRecord.data(), 0101); }},
};

// The ports the link runs on in-process: the simulator, and the zero backend (no machine), whose
// accesses cost nothing but the call, so every cycle of the link's own shows.
struct PortUnderTest {
  velzor::VirtualClock clock;
  velzor::HostPortSystem system;
  std::unique_ptr<PortIo> port;

  explicit PortUnderTest(bool simulator) {
    port = simulator ? std::make_unique<velzor::sim::Simulator>(clock, true)
                     : std::move(velzor::makePortIo("zero", system, [] { return nullptr; }).port);
  }
};

double medianNanos(std::vector<std::chrono::steady_clock::duration> batches, int operations) {
  if (batches.empty()) return 0;
  auto middle = batches.begin() + static_cast<std::ptrdiff_t>(batches.size() / 2);
  std::nth_element(batches.begin(), middle, batches.end());
  return std::chrono::duration<double, std::nano>(*middle).count() / operations;
}

// Medians of the batches, so that a batch the host interrupted does not count.
void BM_LinkOverRawAccesses(benchmark::State& state, const LinkOperation& operation, bool simulator) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 64;
  PortUnderTest under(simulator);
  PortIo& port = *under.port;
  TracingPort tracing(port);
  operation.run(tracing);
  const std::vector<Access> trace = tracing.trace;
  std::vector<Clock::duration> link, raw;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) operation.run(port);
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(replay(port, trace));
    const auto t2 = Clock::now();
    link.push_back(t1 - t0);
    raw.push_back(t2 - t1);
  }
  const double linkNs = medianNanos(std::move(link), kBatch);
  const double rawNs = medianNanos(std::move(raw), kBatch);
  state.counters["accesses"] = static_cast<double>(trace.size());
  state.counters["link_ns"] = linkNs;
  state.counters["raw_ns"] = rawNs;
  state.counters["link_over_raw"] = linkNs / rawNs;
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const auto& operation : kOperations) {
    for (const bool simulator : {true, false}) {
      const std::string name = std::string("BM_LinkOverRawAccesses/") + (simulator ? "sim/" : "zero/") + operation.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_LinkOverRawAccesses, operation, simulator);
    }
  }
  return true;
}();

}  // namespace
