// The frame interpreter and the field routines on arbitrary registers, memory and
// descriptions, and the frame display of any frame number on them: nothing is written outside
// the cells drawn into (guard bytes on both sides) or outside the records (ASan and checked
// indexes), the interpreter reads no further than the description's end and the zeros after
// it, and the drawing position and depth come back.
// Input: a settings byte (display format, test display level, all-ones display, recording),
// register values (a count, then register, selector, value), memory words (a count, then a
// 3-byte address and 8 data bytes), then either 0x80 + a frame number for the frame display,
// or a starting cell (2 bytes) and the description.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "frames/frame_display.h"
#include "frames/interpreter.h"
#include "link/interface_map.h"
#include "programs/program_console.h"
#include "sim/simulator.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/test_platform.h"

namespace velzor::fuzz {

namespace {

constexpr int kCells = 2000;
constexpr std::size_t kGuardBytes = 256;
constexpr uint8_t kGuard = 0xA5;
// Zeros after the description: more than all the operands that 16 nested invocations can read
// past a description that ends in the middle of commands.
constexpr std::size_t kTrailingZeros = 1024;

struct FrameRun {
  test::TestPlatform pc;
  sim::Simulator machine{pc.clock, true};
  ProgramConsole console{pc.services(machine)};
};

void setUp(FrameRun& run, FuzzBytes& input) {
  const uint8_t settings = input.byte();
  run.console.selection.displayFormat = static_cast<uint16_t>(settings % 3);
  run.console.display.testDisplayLevel = static_cast<int16_t>((settings >> 2) & 1);
  run.console.display.allOnesDisplay = (settings & 8) ? 0xFF : 0;
  run.console.recording.recording = (settings & 16) != 0;
  run.console.recording.playback = (settings & 32) != 0;
  for (int registers = input.byte(); registers > 0 && !input.empty(); --registers) {
    const auto reg = static_cast<uint8_t>(input.byte() % (imap::kLastMachineRegister + 1));
    const uint8_t selector = input.byte();
    run.machine.machine().registers.write(selector, reg, input.byte());
  }
  for (int words = input.byte(); words > 0 && !input.empty(); --words) {
    const uint32_t address = input.bytes(3) & sim::kAddressMask;
    const uint64_t data = static_cast<uint64_t>(input.bytes(4)) << 32 | input.bytes(4);
    run.machine.machine().memory.write(address, {sim::tagWithCheckBits(0, data), data});
  }
}

void drawArbitrary(FrameRun& run, FuzzBytes& input) {
  const int startCell = static_cast<int16_t>(input.word());
  const std::string_view bytes = input.rest();
  std::vector<uint8_t> description(bytes.begin(), bytes.end());
  description.resize(bytes.size() + kTrailingZeros, 0);
  std::vector<uint8_t> cells(kGuardBytes + 2 * kCells + kGuardBytes, kGuard);
  uint8_t* const first = cells.data() + kGuardBytes;
  DrawState& d = run.console.draw;
  const uint8_t* end = drawDescription(run.console, description.data(), startCell, CellArray{first, kCells});
  check(end > description.data() && end <= description.data() + description.size(), "the reading stays in the description");
  check(std::all_of(cells.begin(), cells.begin() + kGuardBytes, [](uint8_t b) { return b == kGuard; }) &&
            std::all_of(cells.end() - kGuardBytes, cells.end(), [](uint8_t b) { return b == kGuard; }),
        "nothing is drawn outside the cells");
  check(d.depth == 0 && d.base == 0, "the drawing's depth and base come back");
}

}  // namespace

int frameDescriptions(const uint8_t* data, std::size_t size) {
  FuzzBytes input(data, size);
  FrameRun run;
  setUp(run, input);
  const uint8_t what = input.byte();
  if (what & 0x80) {
    showFrame(run.console, what & 0x7F);
    check(run.console.draw.depth == 0, "the frame display's drawing comes back");
  } else {
    drawArbitrary(run, input);
  }
  return 0;
}

}  // namespace velzor::fuzz
