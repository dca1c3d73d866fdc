#pragma once
// A console started up on the in-memory PC, its link wired to the simulator, driven by lines
// typed at the keyboard: for directives that move memory to and from files.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/main_loop.h"
#include "link/memory_image_file.h"
#include "programs/program_console.h"
#include "sim/simulator.h"
#include "tests/support/test_platform.h"

namespace velzor::test {

// A line typed (code page 866) and ended by Enter; the main loop runs until it is done.
inline void enterLine(Console& console, FakeKeyboard& keyboard, const std::string& line) {
  keyboard.type(line);
  keyboard.type({kKeyEnter});
  while (!keyboard.keys.empty()) mainLoopPass(console);
}

struct SimulatedConsole {
  SimulatedConsole() { startUp(console); }
  SimulatedConsole(const SimulatedConsole&) = delete;
  SimulatedConsole& operator=(const SimulatedConsole&) = delete;

  void enter(const std::string& line) { enterLine(console, pc.keyboard, line); }
  std::string row(int r, int first = 1, int last = kScreenColumns) { return trimmed(videoRow(pc.video, r, first, last)); }

  // The word a test image holds at address: a tag with its check bits and data made from it.
  static sim::MachineWord imageWord(uint32_t address) {
    const uint64_t data = 0x0123456789000000ULL ^ (static_cast<uint64_t>(address) * 0x9E3779B97F4A7C15ULL);
    return {sim::tagWithCheckBits(static_cast<uint8_t>(address & 0x1F), data), data};
  }
  static std::vector<uint8_t> imageFile(uint32_t start, uint32_t length) {
    std::vector<uint8_t> records(static_cast<size_t>(length) * kImageRecordBytes);
    for (uint32_t i = 0; i < length; ++i) {
      const sim::MachineWord word = imageWord(start + i);
      encodeWordRecord(records.data() + static_cast<size_t>(i) * kImageRecordBytes, word.tag, word.data);
    }
    return encodeImage(start, records);
  }
  // Whether memory holds the test image's words from start on.
  bool holdsImage(uint32_t start, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
      if (!(machine.machine().memory.read(start + i) == imageWord(start + i))) return false;
    }
    return true;
  }
  bool untouched(uint32_t start, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
      if (!(machine.machine().memory.read(start + i) == sim::MachineWord{})) return false;
    }
    return true;
  }
  TestPlatform pc;
  sim::Simulator machine{pc.clock, true};
  ProgramConsole console{pc.services(machine)};
};

}  // namespace velzor::test
