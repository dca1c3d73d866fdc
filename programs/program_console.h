#pragma once
// The whole console, the one that is made: the directives' console and the records that only
// the programs read. It gives the core what the core calls above itself (UpperLayers), and
// that is the one seam where a Console the core holds is taken back as the ProgramConsole it is.
#include "directives/directive_console.h"
#include "platform/platform.h"
#include "programs/program_runs.h"
#include "programs/program_settings.h"
#include "programs/register_entry.h"

namespace velzor {

struct ProgramConsole final : DirectiveConsole {
  explicit ProgramConsole(const Platform& services);

  RegisterEntryState registerEntry;  // programs/register_entry
  ImageFileState imageFiles;         // programs/image_files
  PathSettings paths;                // programs/settings
  TestRunState testRun;              // programs/test_runner
  BootParameters boot;               // programs/os_boot
};

// A Console handed up through UpperLayers or the DirectiveTable: every Console is a
// ProgramConsole, since no other is ever made (Console's constructor is protected).
ProgramConsole& programConsole(Console& console);

}  // namespace velzor
