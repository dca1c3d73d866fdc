#pragma once
// The whole console: every record it keeps, each owned by one module, gathered in one object
// that a test can make afresh. The frame layer's records are its FrameRecords part; the core's
// own follow. Functions take the Console (or the records they use).
#include <cstdint>
#include <span>
#include <vector>

#include "core/directive_row.h"
#include "core/dispatch_state.h"
#include "core/monitor_state.h"
#include "core/run_clock.h"
#include "frames/frame_records.h"

namespace velzor {

struct TransferBuffer {
  std::vector<uint8_t> bytes;            // 9 bytes (one MemoryWordRecord) per word
  uint32_t transferBufferWords = 0;
  uint32_t fallbackWords = 0;
};

struct Console final : FrameRecords {
  // directives: the DirectiveTable the dispatcher searches, given by the layer that holds it.
  explicit Console(const Platform& services, std::span<const DirectiveRow> directives = {})
      : FrameRecords(services) {
    dispatch.directives = directives;
  }

  DispatchState dispatch;
  RunClock runClock;
  MainLoopState mainLoop;
  MonitorState monitor;
  TransferBuffer transfer;

  bool pollHalted() override;
  void heldSince(DosTime start) override;
  void frameNumberDrawn() override;
};

}  // namespace velzor
