// Key streams into the whole console on the simulator: every key word, every directive but КНЦ
// typed by name with whatever follows, function keys, register entry, the adjustment loops and
// dialogues, test runs (every test's file a short program that ends at its end stop), files
// in memory, the technician halting, starting and changing the machine, time passing. Nothing
// crashes, the console's records keep their bounds, and a host command line (a line that begins
// with a blank) reaches only a command processor that refuses it.
// Input, byte by byte: 0x0A Enter; 0x01 n the named key n (as a script names it); 0x02 h l the
// key word h l; 0x03 n a wait of n+1 looks at the keyboard, 1 ms of machine time each; 0x04 n
// a technician's action (halt, run, a register, a memory word); 0x05 n directive n of the
// DirectiveTable by name and a blank; any other byte the key of that code page 866 character.
#include <deque>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/main_loop.h"
#include "directives/display.h"
#include "link/interface_map.h"
#include "link/memory_image_file.h"
#include "platform/clocks.h"
#include "platform/key_words.h"
#include "programs/test_runner.h"
#include "programs/program_console.h"
#include "programs/directive_table.h"
#include "sim/listing.h"
#include "sim/simulator.h"
#include "tests/fuzz/fuzz_bytes.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/test_platform.h"

namespace velzor::fuzz {

namespace {

// Looks at the keyboard that find no key, in all: a running machine executes at most this
// many thousand instructions an input, and a loop that waits for a key turns at most this often.
constexpr int kWaitLooks = 100;
// What a file written by СОЗ or УПР may take, so that a save of all memory ends after its first chunk.
constexpr long kFileRoom = 1024;

struct InputEnd {};

class FuzzKeyboard : public Keyboard {
 public:
  FuzzKeyboard(FuzzBytes& input, VirtualClock& clock, sim::Simulator& machine)
      : input_(input), clock_(clock), machine_(machine) {}

  bool keyWaiting() override {
    while (keys_.empty()) {
      if (waitLeft_ > 0) {
        --waitLeft_;
        clock_.advance(1);
        return false;
      }
      if (input_.empty()) throw InputEnd{};
      decode();
    }
    return true;
  }
  uint16_t takeKey() override {
    while (!keyWaiting()) {
    }
    const uint16_t key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  void decode() {
    const uint8_t b = input_.byte();
    switch (b) {
      case 0x0A: keys_.push_back(namedKeyWord("Enter")); break;
      case 0x01: keys_.push_back(kNamedKeys[input_.byte() % kNamedKeys.size()].word); break;
      case 0x02: keys_.push_back(input_.word()); break;
      case 0x03: wait(input_.byte() % 32 + 1); break;
      case 0x04: technician(); break;
      case 0x05: typeDirective(input_.byte()); break;
      default: keys_.push_back(characterKeyWord(b)); break;
    }
  }
  void wait(int looks) {
    waitLeft_ = std::min(looks, looksLeft_);
    looksLeft_ -= waitLeft_;
  }
  void technician() {
    sim::Machine& machine = machine_.machine();
    switch (input_.byte() % 4) {
      case 0: machine.halt(); break;
      case 1: machine.start(); break;
      case 2: {
        const auto reg = static_cast<uint8_t>(input_.byte() % (imap::kLastMachineRegister + 1));
        const uint8_t selector = input_.byte();
        machine.registers.write(selector, reg, input_.byte());
        break;
      }
      case 3: {
        const uint32_t address = input_.bytes(3) & sim::kAddressMask;
        const uint64_t data = static_cast<uint64_t>(input_.bytes(4)) << 32 | input_.bytes(4);
        machine.memory.write(address, {sim::tagWithCheckBits(0, data), data});
        break;
      }
    }
  }
  // КНЦ ends the program, so its row gives the next one.
  void typeDirective(uint8_t n) {
    const auto table = directiveTable();
    std::size_t row = n % table.size();
    if (table[row].handler == endDirective) row = (row + 1) % table.size();
    for (uint8_t c : table[row].name) {
      if (c == 0) break;
      keys_.push_back(characterKeyWord(c));
    }
    keys_.push_back(characterKeyWord(' '));
  }

  FuzzBytes& input_;
  VirtualClock& clock_;
  sim::Simulator& machine_;
  std::deque<uint16_t> keys_;
  int waitLeft_ = 0;
  int looksLeft_ = kWaitLooks;
};

// A memory image of a few words and a snapshot of frame 5, for ЗАГ 1, ВВД 1, ВОС 2.
std::vector<uint8_t> smallImage() {
  std::vector<uint8_t> records(3 * kImageRecordBytes);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint64_t data = 0x0123456789ABCDEFULL * (i + 1);
    encodeWordRecord(records.data() + i * kImageRecordBytes, sim::tagWithCheckBits(0, data), data);
  }
  return encodeImage(0100, records);
}

// A test program of 2 ms of machine time that ends at the end-of-test halt, so that a Т run
// waits for it and serves the keys typed meanwhile.
const std::vector<uint8_t>& shortTest() {
  static const std::vector<uint8_t> image = sim::assembleListing(
      "org 1\n load time\n loop .\n jump 0o44\ntime: word 2000\norg 0o44\n stop 0x20\n").file;
  return image;
}

struct KeysRun {
  explicit KeysRun(FuzzBytes& input) : keyboard(input, clock, machine) {
    files.files["1.tst"] = smallImage();
    files.files["2.dmp"] = std::vector<uint8_t>(300, 5);
    for (const TestProgram& program : kTestProgramTable) {
      files.files["e:" + std::string(program.file) + std::string(kTestFileExtension)] = shortTest();
    }
    files.room = kFileRoom;
    commands.startError = "refused";
  }
  VirtualClock clock;
  sim::Simulator machine{clock, true};
  VideoMemory video;
  ConsoleStream stream{video};
  FuzzKeyboard keyboard;
  test::MemoryFiles files;
  test::RecordingCommandProcessor commands;
  FormattedInput answers{keyboard, stream};
  test::MemorySerialPorts serial;
  ProgramConsole console{Platform{machine, video, stream, keyboard, clock, files, commands, answers, serial}};
};

void checkRecords(const KeysRun& run) {
  const Console& console = run.console;
  check(console.line.insertionPoint >= 0 && console.line.insertionPoint <= kCommandLineLength, "the line keeps 80 characters");
  check(console.draw.depth == 0, "no drawing is left under way");
  check(console.recording.position >= 0 && console.recording.position <= static_cast<int>(console.recording.bytes.size()),
        "the recording stays in its buffer");
  check(run.video.cursorRow >= 0 && run.video.cursorRow < kScreenRows && run.video.cursorColumn >= 0 &&
            run.video.cursorColumn < kScreenColumns,
        "the cursor stays on the screen");
  for (const auto& line : run.commands.lines) check(!line.empty(), "only a line typed reaches the command processor");
}

}  // namespace

int consoleKeys(const uint8_t* data, std::size_t size) {
  FuzzBytes input(data, size);
  KeysRun run(input);
  try {
    runConsole(run.console);
  } catch (const InputEnd&) {
    // every key was taken
  } catch (const ProgramExit& exit) {
    check(exit.status == 0, "only КНЦ ends the console, with status 0");
  }
  checkRecords(run);
  return 0;
}

}  // namespace velzor::fuzz
