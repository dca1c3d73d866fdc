#pragma once
// An in-memory PC for console tests: keys in from a queue, cells out of VideoMemory, a clock
// that moves only when told, files in a map, and a command processor that records its lines.
// Make a TestConsole, queue keys, run the code under test, read the screen. For exact wire
// sequences use RecordingPort (tests/support/recording_port.h) directly; rows are read with
// tests/support/screen_text.h.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "frames/description.h"
#include "platform/clocks.h"
#include "platform/platform.h"
#include "programs/program_console.h"
#include "tests/support/memory_serial_ports.h"
#include "tests/support/register_port.h"
#include "tests/support/screen_text.h"

namespace velzor::test {

// Key words as the BIOS gives them: scan byte high, character byte low.
inline constexpr uint16_t kKeyEnter = 0x1C0D;
inline constexpr uint16_t kKeyEsc = 0x011B;
inline constexpr uint16_t kKeyBackspace = 0x0E08;
inline constexpr uint16_t kKeyTab = 0x0F09;
inline constexpr uint16_t kKeyHome = 0x4700;
inline constexpr uint16_t kKeyPgUp = 0x4900;
inline constexpr uint16_t kKeyPgDn = 0x5100;
inline constexpr uint16_t kKeyCtrlPrtSc = 0x7200;
inline constexpr uint16_t kKeyAlt1 = 0x7800;
inline constexpr uint16_t kKeyAlt2 = 0x7900;
inline constexpr uint16_t kKeyAlt3 = 0x7A00;
constexpr uint16_t functionKey(int n) { return static_cast<uint16_t>((0x3A + n) << 8); }  // F1-F10
constexpr uint16_t characterKey(uint8_t c) { return c; }

class FakeKeyboard : public Keyboard {
 public:
  bool keyWaiting() override {
    ++polls;
    if (keys.empty() && onIdlePoll) onIdlePoll();
    return !keys.empty();
  }
  bool keyWaitingWithin(uint32_t idleMilliseconds) override {
    offeredWaits.push_back(idleMilliseconds);
    return keyWaiting();
  }
  // An empty queue gives 0: a test that takes more keys than it queued sees a null key.
  uint16_t takeKey() override {
    if (keys.empty()) return 0;
    const uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  void type(std::initializer_list<uint16_t> words) { keys.insert(keys.end(), words); }
  // Types code page 866 bytes as character keys.
  void type(std::string_view cp866) {
    for (char c : cp866) keys.push_back(static_cast<uint8_t>(c));
  }

  std::deque<uint16_t> keys;
  long polls = 0;
  std::vector<uint32_t> offeredWaits;  // how long each keyWaitingWithin let the keyboard wait
  std::function<void()> onIdlePoll;  // e.g. advance the clock, or throw ProgramExit to end a loop
};

class FakeClock : public Clock {
 public:
  DosTime now() override { return {static_cast<int32_t>(hundredths / 100), static_cast<int>(hundredths % 100)}; }
  uint32_t biosTicks() override { return static_cast<uint32_t>(hundredths * 182 / 1000); }
  uint32_t millisecondsToNextTenth() override { return millisecondsToNextTenthAt(static_cast<uint64_t>(hundredths) * 10); }
  void advanceHundredths(long long n) { hundredths += n; }
  long long hundredths = 0;
};

class MemoryFile : public FileHandle {
 public:
  // room: bytes that may still be written before the device is full; -1 for no limit.
  MemoryFile(std::vector<uint8_t>& contents, long room = -1) : contents_(contents), room_(room) {}
  long read(void* destination, long count) override {
    const long n = std::min<long>(count, static_cast<long>(contents_.size()) - position_);
    if (n > 0) std::memcpy(destination, contents_.data() + position_, static_cast<size_t>(n));
    position_ += std::max<long>(n, 0);
    return std::max<long>(n, 0);
  }
  long write(const void* source, long count) override {
    if (room_ >= 0 && count > room_) {
      error_ = "No space left on device";
      return -1;
    }
    if (room_ >= 0) room_ -= count;
    const auto* bytes = static_cast<const uint8_t*>(source);
    contents_.insert(contents_.end(), bytes, bytes + count);
    return count;
  }
  long length() override { return static_cast<long>(contents_.size()); }
  std::string lastError() const override { return error_; }

 private:
  std::vector<uint8_t>& contents_;
  long position_ = 0;
  long room_;
  std::string error_;
};

// A replacement's bytes are kept apart and put in place of the named file only by commit().
using FileMap = std::map<std::string, std::vector<uint8_t>>;
class MemoryReplacement : public MemoryFile {
 public:
  MemoryReplacement(FileMap& files, std::string name, long room)
      : MemoryFile(pending_, room), files_(files), name_(std::move(name)) {}
  bool commit() override {
    files_[name_] = pending_;
    return true;
  }

 private:
  std::vector<uint8_t> pending_;
  FileMap& files_;
  std::string name_;
};

// Files by exact DOS name; a missing name fails with the library's text.
class MemoryFiles : public Files {
 public:
  std::unique_ptr<FileHandle> open(std::string_view dosName, FileMode mode, std::string& error) override {
    opened.emplace_back(dosName);
    auto found = files.find(std::string(dosName));
    if (mode == FileMode::CreateTruncate) {
      auto& contents = files[std::string(dosName)];
      contents.clear();
      return std::make_unique<MemoryFile>(contents, room);
    }
    if (found == files.end()) {
      error = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<MemoryFile>(found->second);
  }
  std::unique_ptr<FileHandle> replace(std::string_view dosName, std::string& error) override {
    opened.emplace_back(dosName);
    if (!createError.empty()) {
      error = createError;
      return nullptr;
    }
    return std::make_unique<MemoryReplacement>(files, std::string(dosName), room);
  }
  FileMap files;
  std::vector<std::string> opened;
  long room = -1;           // bytes a written file may take before the device is full; -1 no limit
  std::string createError;  // non-empty: no file can be created (e.g. "Read-only file system")
};

class RecordingCommandProcessor : public CommandProcessor {
 public:
  bool run(std::string_view cp866Line, ConsoleStream& output, std::string& error) override {
    lines.emplace_back(cp866Line);
    if (!startError.empty()) {
      error = startError;
      return false;
    }
    output.write(reply);
    return true;
  }
  std::vector<std::string> lines;
  std::string reply;       // what the command writes
  std::string startError;  // non-empty: the command processor cannot be started
};

struct TestPlatform {
  RegisterPort port;  // answers register reads from a script; keeps the transactions written
  VideoMemory video;
  ConsoleStream console{video};
  FakeKeyboard keyboard;
  FakeClock clock;
  MemoryFiles files;
  RecordingCommandProcessor commands;
  FormattedInput input{keyboard, console};
  MemorySerialPorts serial;

  Platform services() { return services(port); }
  // The same PC on another link (the simulator, a recording port), or with other serial ports
  // (the host's, on a pseudo-terminal).
  Platform services(PortIo& link) { return services(link, serial); }
  Platform services(PortIo& link, SerialPorts& ports) {
    return Platform{link, video, console, keyboard, clock, files, commands, input, ports};
  }
};

// A fresh console on the in-memory PC. Not copyable: the console holds references into pc.
struct TestConsole {
  TestPlatform pc;
  ProgramConsole console{pc.services()};

  TestConsole() = default;
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;
};

}  // namespace velzor::test
