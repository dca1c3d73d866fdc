#pragma once
// The records the frame layer draws from and keeps: the screen image, what is selected and how
// it is shown, the interpreter's and the field routines' state, and the machine's units that
// the fields show. The Console (core/console.h) is these records and the core's own; the frame
// layer sees only this part of it.
#include <memory>

#include "frames/catalogue/frames.h"
#include "frames/command_line.h"
#include "frames/display_state.h"
#include "frames/draw_state.h"
#include "frames/screen_image.h"
#include "link/machine_word.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace velzor {

struct FrameRecords {
  explicit FrameRecords(const Platform& services) : pc(services) {}

  Platform pc;

  // The screen: the off-screen image the frames and the status rows draw into, its attributes,
  // and the serial terminal that mirrors it while one is attached (directives/serial_terminal).
  ScreenImage screen;
  Attributes attributes;
  std::unique_ptr<ScreenMirror> mirror;
  // The line editor's line (the register-entry steps read how it ended) and what is shown.
  CommandLine line;
  FrameSelection selection;

  // The frame layer's own: the interpreter, the display settings, the recording of one
  // display, the frame display, the field routines, the console's copy of frame 60's fields.
  DrawState draw;
  DisplaySettings display;
  FrameRecording recording;
  FrameDisplayState frameDisplay;
  FieldRoutineState fields;
  MemoryListingDescription memoryListing = kFrame60Dynamic;  // frame 60's fields, as ПАМ sets them

  // The machine's units in the console (link/machine_word.h): the word in transit, the latch
  // copies, the stop values.
  WordBuffer word;
  ControlShadow latches;
  StopValueTable stopValues;

  // The one seam up from the frame layer. A frame display holds a running machine while it
  // reads; what that means to the machine monitor and the run clock the Console answers.
  // The machine monitor's poll, as the main loop makes it; true when the machine is halted.
  virtual bool pollHalted() = 0;
  // The machine held since start runs again: the time it was held is not running time.
  virtual void heldSince(DosTime start) = 0;
  // A frame's number was drawn: the next empty line shows the prompt again, not the hint.
  virtual void frameNumberDrawn() = 0;

 protected:
  ~FrameRecords() = default;
  FrameRecords(const FrameRecords&) = delete;
  FrameRecords& operator=(const FrameRecords&) = delete;
};

}  // namespace velzor
