#pragma once
// УСТ: one setting of the run per call: where test programs and the OS image are found, the
// size of the TransferBuffer, and the case of the hexadecimal letters in frames.
#include <cstddef>
#include <cstdint>

#include "core/dispatch_state.h"
#include "core/transfer_buffer.h"
#include "link/machine_word.h"

namespace velzor {

struct ProgramConsole;

inline constexpr std::size_t kPathPrefixLength = 12;  // longer prefixes are cut
// A save needs the header and a word before its first chunk; the buffer goes to a file in one
// block of at most kLargestBlockCount bytes.
inline constexpr uint32_t kMinimumTransferWords = 3;
inline constexpr uint32_t kMaximumBlockTransferWords = kLargestBlockCount / kMemoryWordRecordBytes;
static_assert(kMaximumBlockTransferWords == 7281);

// Result 0, or 4 ("Ошибка паpаметpа") for a keyword, letter case or buffer size it does not know.
DirectiveResult settingsDirective(ProgramConsole& console, int);

}  // namespace velzor
