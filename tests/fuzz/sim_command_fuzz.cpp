// Arbitrary technician's commands ({sim ...}): each is done or refused with a message, and
// the machine still answers the link afterwards.
// Input: commands separated by line feeds.
#include <string_view>

#include "link/link.h"
#include "platform/clocks.h"
#include "sim/simulator.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_bytes.h"

namespace velzor::fuzz {

int simCommand(const uint8_t* data, std::size_t size) {
  VirtualClock clock;
  sim::Simulator simulator(clock, true);
  std::string_view commands(reinterpret_cast<const char*>(data), size);
  while (!commands.empty()) {
    const std::size_t end = commands.find('\n');
    const std::string_view command = commands.substr(0, end);
    commands = end == std::string_view::npos ? std::string_view() : commands.substr(end + 1);
    const std::string answer = simulator.command(command);
    check(answer.empty() || answer.starts_with("sim: "), "a refused command says why");
    clock.advance(1);
  }
  simulator.command("halt");
  simulator.command("reg 0x40 0 0x5A");
  check(linkReadRegister(simulator, 0x40) == 0x5A, "a register set by a command reads back over the link");
  return 0;
}

}  // namespace velzor::fuzz
