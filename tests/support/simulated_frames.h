#pragma once
// Frames of the real catalogue on a console whose link is the simulator: set registers under
// their selectors and memory words as a technician at the machine would, show a frame as К n
// does, read the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "frames/frame_display.h"
#include "sim/simulator.h"
#include "tests/support/test_platform.h"

namespace velzor::test {

class SimulatedFrames : public ::testing::Test {
 protected:
  // Memory word at address := value, its tag with correct check bits.
  void word(uint32_t address, uint64_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "mem 0o%o %llu", address, static_cast<unsigned long long>(value));
    ASSERT_EQ(machine.command(text), "");
  }
  // Register reg under selector := value.
  void set(int reg, int selector, int value) {
    ASSERT_EQ(machine.command("reg " + std::to_string(reg) + " " + std::to_string(selector) + " " +
                              std::to_string(value)),
              "");
  }
  // Eight bytes of text as a word, the first character most significant.
  static constexpr uint64_t characters(const char (&text)[9]) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | static_cast<uint8_t>(text[i]);
    return v;
  }
  // Shows frame n as the operator's К n does: it becomes the current frame.
  void show(int frame) {
    console.selection.currentFrame = static_cast<int16_t>(frame);
    showFrame(console, frame);
  }
  std::string at(int row, int first, int last) { return videoRow(pc.video, row, first, last); }

  TestPlatform pc;
  sim::Simulator machine{pc.clock, true};
  ProgramConsole console{pc.services(machine)};
};

}  // namespace velzor::test
