#pragma once
// The console as the core sees it: the frame layer's records (its FrameRecords part) and the
// core's own, each declared beside the module that owns it. The layers above add theirs
// (directives/directive_console.h, programs/program_console.h); only the whole ProgramConsole is
// ever made. Functions take the records they use; the whole Console goes only where a function
// reads many of them.
#include <span>

#include "core/directive_row.h"
#include "core/dispatch_state.h"
#include "core/help_screen.h"
#include "core/monitor_state.h"
#include "core/run_clock.h"
#include "core/transfer_buffer.h"
#include "frames/frame_records.h"

namespace velzor {

struct Console;

// What the core calls above itself, given by the top of the console when the Console is made
// (programs/program_console.h): the DirectiveTable the dispatcher searches and the register-entry
// mode that takes each line ended by a terminator and shows its open word again after a change
// of DisplayFormat. So no core file includes a header above it.
struct UpperLayers {
  std::span<const DirectiveRow> directives;
  void (*registerEntryLine)(Console& console);
  void (*redrawOpenEntry)(Console& console);
};

struct Console : FrameRecords {
  UpperLayers upper;

  DispatchState dispatch;    // core/dispatcher
  RunClock runClock;         // core/main_loop
  MainLoopState mainLoop;    // core/main_loop
  MonitorState monitor;      // core/machine_monitor
  HelpState help;            // core/help_screen
  TransferBuffer transfer;   // core/main_loop, resized by УСТ

  bool pollHalted() override;
  void heldSince(DosTime start) override;
  void frameNumberDrawn() override;

 protected:
  Console(const Platform& services, const UpperLayers& upperLayers) : FrameRecords(services), upper(upperLayers) {}
  ~Console() = default;
};

}  // namespace velzor
