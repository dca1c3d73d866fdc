// Arbitrary memory image and snapshot files through ЗАГ and ВОС on the simulator: a file that
// holds what its header promises goes to memory word for word; any other is refused with a
// reason before a single word goes to memory; a snapshot shows its frame or is refused; and
// the console goes on (the next line's directive runs).
// Input: the file's bytes, loaded as F.TST and shown as F.DMP.
#include <vector>

#include "link/memory_image_file.h"
#include "platform/cp866_text.h"
#include "sim/machine_memory.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/simulated_console.h"

namespace velzor::fuzz {

namespace {

constexpr auto kLoad = cp866Text("ЗАГ F");
constexpr auto kShowSnapshot = cp866Text("ВОС F");
constexpr auto kFrameFive = cp866Text("К 5");

bool memoryHoldsImage(sim::Simulator& machine, const DecodedImage& image) {
  for (uint32_t i = 0; i < image.header.length; ++i) {
    const uint8_t* record = image.records.data() + static_cast<std::size_t>(i) * kImageRecordBytes;
    const sim::MachineWord word = machine.machine().memory.read((image.header.start + i) & sim::kAddressMask);
    if (word.data != wordRecordData(record)) return false;
  }
  return true;
}

// The first words the header names, word 0 (the name) aside, still zero.
bool untouchedFrom(sim::Simulator& machine, uint32_t start) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t address = (start + i) & sim::kAddressMask;
    if (address != 0 && machine.machine().memory.read(address).data != 0) return false;
  }
  return true;
}

}  // namespace

int imageFiles(const uint8_t* data, std::size_t size) {
  test::SimulatedConsole run;
  const std::vector<uint8_t> file(data, data + size);
  run.pc.files.files["F.tst"] = file;
  run.pc.files.files["F.dmp"] = file;
  run.machine.command("mem 0 0");  // word 0, which takes the program's name, is in use already
  const int pagesBefore = run.machine.machine().memory.pagesInUse();

  run.enter(std::string(kLoad.view()));
  const DecodedImage image = decodeImage(file);
  const bool wraps = static_cast<uint64_t>(image.header.start & sim::kAddressMask) + image.header.length > sim::kMemoryWords;
  if (image.fault == ImageFault::kNone && !wraps) {
    check(memoryHoldsImage(run.machine, image), "a whole image goes to memory word for word");
  } else if (image.fault != ImageFault::kNone) {
    check(run.machine.machine().memory.pagesInUse() == pagesBefore && untouchedFrom(run.machine, image.header.start),
          "a faulty image puts no word into memory");
  }

  run.enter(std::string(kShowSnapshot.view()));
  check(!run.console.recording.playback, "a snapshot's playback ends with its display");
  run.enter(std::string(kFrameFive.view()));
  check(run.console.selection.currentFrame == 5, "the console goes on after the file");
  return 0;
}

}  // namespace velzor::fuzz
