// Arbitrary command lines: the options are taken or refused with one line naming the option
// and status 2's message; a --link that is taken makes its backend or says why not, on a host
// that pretends every device is there (nothing real is opened). The same bytes as a settings
// file's text are taken or refused with one line naming the file and the line.
// Input: the arguments, separated by NUL bytes.
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/linux/port_backends.h"
#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {

namespace {

constexpr std::size_t kMostArguments = 32;

class PretendPortSystem : public PortSystem {
 public:
  int open(const char*) override { return 3; }
  int ioctl(int, unsigned long, unsigned char*) override { return 0; }
  int close(int) override { return 0; }
  int ioperm(unsigned long, unsigned long, bool) override { return 0; }
  void outb(uint8_t, uint16_t) override {}
  uint8_t inb(uint16_t) override { return 0; }
};

class NoPort : public PortIo {
 public:
  void out(uint16_t, uint8_t) override {}
  uint8_t in(uint16_t) override { return 0; }
};

// The same bytes as a settings file's text.
void settingsText(const uint8_t* data, std::size_t size) {
  Options options;
  const std::string error = applySettingsText(std::string(reinterpret_cast<const char*>(data), size), "f", options);
  check(error.empty() || error.starts_with("velzor: f:"), "a bad settings line names the file and the line");
  check(error.find('\n') == std::string::npos, "a bad settings line's message is one line");
}

}  // namespace

int options(const uint8_t* data, std::size_t size) {
  settingsText(data, size);
  std::vector<std::string> arguments{"velzor"};
  std::string current;
  for (std::size_t i = 0; i < size && arguments.size() < kMostArguments; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) arguments.push_back(current);
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  const OptionsResult parsed = parseOptions(static_cast<int>(argv.size()), argv.data());
  if (!parsed.error.empty()) {
    check(parsed.error.starts_with("velzor: "), "a bad option's message names the program");
    return 0;
  }
  PretendPortSystem system;
  const PortIoChoice choice = makePortIo(parsed.options.link, system, [] { return std::make_unique<NoPort>(); });
  check((choice.port != nullptr) == choice.error.empty(), "a link is made or refused with a reason");
  return 0;
}

}  // namespace velzor::fuzz
