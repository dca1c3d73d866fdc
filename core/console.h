#pragma once
// The whole console: every record it keeps, each owned by one module, gathered in one object
// that a test can make afresh. Functions take the Console (or the records they use).
#include <cstdint>
#include <vector>

#include "core/command_line.h"
#include "core/dispatch_state.h"
#include "core/monitor_state.h"
#include "core/program_runs.h"
#include "core/program_settings.h"
#include "core/run_clock.h"
#include "core/screen_image.h"
#include "frames/catalogue/frames.h"
#include "frames/display_state.h"
#include "frames/draw_state.h"
#include "link/machine_word.h"
#include "platform/platform.h"

namespace velzor {

struct TransferBuffer {
  std::vector<uint8_t> bytes;            // 9 bytes (one MemoryWordRecord) per word
  uint32_t transferBufferWords = 0;
  uint32_t fallbackWords = 0;
};

struct Console {
  explicit Console(const Platform& services) : pc(services) {}

  Platform pc;

  ScreenImage screen;
  Attributes attributes;
  CommandLine line;
  FrameSelection selection;
  DispatchState dispatch;
  RunClock runClock;
  MainLoopState mainLoop;
  MonitorState monitor;

  DrawState draw;
  DisplaySettings display;
  FrameRecording recording;
  FrameDisplayState frameDisplay;
  FieldRoutineState fields;
  MemoryListingDescription memoryListing = kFrame60Dynamic;  // frame 60's fields, as ПАМ sets them

  WordBuffer word;
  ControlShadow latches;
  StopValueTable stopValues;
  TransferBuffer transfer;
  ImageFileState imageFiles;
  PathSettings paths;
  TestRunState testRun;
  BootParameters boot;
};

}  // namespace velzor
