#pragma once
// The whole console: every record it keeps, each owned by one module, gathered in one object
// that a test can make afresh. The frame layer's records are its FrameRecords part; the core's
// own follow, each declared beside the module that owns it. Functions take the Console (or the
// records they use).
#include <span>

#include "core/adjustment_values.h"
#include "core/directive_row.h"
#include "core/dispatch_state.h"
#include "core/help_screen.h"
#include "core/monitor_state.h"
#include "core/program_runs.h"
#include "core/program_settings.h"
#include "core/run_clock.h"
#include "core/transfer_buffer.h"
#include "frames/frame_records.h"

namespace velzor {

struct Console;

// What the core calls above itself, given by the top of the console when the Console is made
// (programs/upper_layers.h): the DirectiveTable the dispatcher searches and the register-entry
// mode that takes each line ended by a terminator and shows its open word again after a change
// of DisplayFormat. So no core file includes a header above it.
struct UpperLayers {
  std::span<const DirectiveRow> directives;
  void (*registerEntryLine)(Console& console);
  void (*redrawOpenEntry)(Console& console);
};

struct Console final : FrameRecords {
  Console(const Platform& services, const UpperLayers& upperLayers) : FrameRecords(services), upper(upperLayers) {}

  UpperLayers upper;

  DispatchState dispatch;    // core/dispatcher
  RunClock runClock;         // core/main_loop
  MainLoopState mainLoop;    // core/main_loop
  MonitorState monitor;      // core/machine_monitor
  HelpState help;            // core/help_screen
  TransferBuffer transfer;   // core/main_loop, resized by УСТ
  RegisterEntryState registerEntry;  // programs/register_entry; ПАМ starts from its format
  ImageFileState imageFiles; // programs/image_files
  PathSettings paths;        // programs/settings
  AdjustmentValues adjustment;  // directives/adjustment: what one НАЛ leaves for the next
  TestRunState testRun;      // programs/test_runner
  BootParameters boot;       // programs/os_boot

  bool pollHalted() override;
  void heldSince(DosTime start) override;
  void frameNumberDrawn() override;
};

}  // namespace velzor
