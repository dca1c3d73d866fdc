#pragma once
// The fuzz targets: each takes one input of arbitrary bytes, feeds it to a part of the console
// that reads outside input, and aborts when what it checks does not hold (the sanitizers abort
// on their own findings). libFuzzer drives each through tests/fuzz/fuzz_entry.cpp; the tests
// replay every committed seed and finding through the same functions (tests/fuzz_replay_test.cpp).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velzor::fuzz {

using FuzzInput = int (*)(const uint8_t* data, std::size_t size);

int simWire(const uint8_t* data, std::size_t size);
int consoleKeys(const uint8_t* data, std::size_t size);
int argumentReaders(const uint8_t* data, std::size_t size);
int frameDescriptions(const uint8_t* data, std::size_t size);
int imageFiles(const uint8_t* data, std::size_t size);
int scriptReader(const uint8_t* data, std::size_t size);
int consoleStream(const uint8_t* data, std::size_t size);
int simCommand(const uint8_t* data, std::size_t size);
int options(const uint8_t* data, std::size_t size);
int terminalKeys(const uint8_t* data, std::size_t size);
int listing(const uint8_t* data, std::size_t size);
int webKeys(const uint8_t* data, std::size_t size);

struct FuzzTarget {
  std::string_view name;  // the file tests/fuzz/NAME_fuzz.cpp, the folder tests/fuzz/corpus/NAME/
  FuzzInput run;
};

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"sim_wire", simWire},
    {"console_keys", consoleKeys},
    {"argument_readers", argumentReaders},
    {"frame_descriptions", frameDescriptions},
    {"image_files", imageFiles},
    {"script_reader", scriptReader},
    {"console_stream", consoleStream},
    {"sim_command", simCommand},
    {"options", options},
    {"terminal_keys", terminalKeys},
    {"listing", listing},
    {"web_keys", webKeys},
};

constexpr FuzzInput targetNamed(std::string_view name) {
  for (const auto& target : kFuzzTargets) {
    if (target.name == name) return target.run;
  }
  return nullptr;
}

// What every target checks: a fault aborts, so libFuzzer keeps the input as a finding.
void check(bool condition, const char* what);

}  // namespace velzor::fuzz
