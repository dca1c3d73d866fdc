#pragma once
// УСТ: one setting of the run per call: where test programs and the OS image are found, the
// size of the TransferBuffer, and the case of the hexadecimal letters in frames.
#include <cstddef>
#include <cstdint>

#include "core/dispatch_state.h"

namespace velzor {

struct Console;

inline constexpr std::size_t kPathPrefixLength = 12;  // longer prefixes are cut
// The most words УСТ ДСТП takes: one block holds at most 65535 bytes.
inline constexpr uint32_t kMaximumBlockTransferWords = 7281;

// Result 0, or 4 ("Ошибка паpаметpа") for a keyword, letter case or buffer size it does not know.
DirectiveResult settingsDirective(Console& console, int);

}  // namespace velzor
