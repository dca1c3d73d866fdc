#pragma once
// The texts that field routines 2, 9 and 21 choose by a register value: pieces of description,
// each 5 or 6 cells wide.
#include <array>
#include <cstdint>

#include "frames/description.h"

namespace velzor::texts {

using namespace desc;

inline constexpr auto kPeriodPm = describe(text("ПМ"), Q);
inline constexpr auto kPeriod16us = describe(text("16МКС "));
inline constexpr auto kPeriod256us = describe(text("256МКС"));
inline constexpr auto kPeriod4ms = describe(text("4МС"), F);
inline constexpr auto kPeriod64ms = describe(text("64МЛ"), Z);
inline constexpr auto kPeriod1s = describe(text("1СЕК"), Z);
inline constexpr auto kPeriodNonsense = describe(text("ЧУШЬ!!"));

inline constexpr auto kStateReset = describe(text("СБРВУ"));
inline constexpr auto kStateStop = describe(text("СТРП "));
inline constexpr auto kStateU0 = describe(text("У0С"), Z);
inline constexpr auto kStatePkt = describe(text("ПКТ"), Z);
inline constexpr auto kStateRun = describe(text("ПУСК "));
inline constexpr auto kStateAk = describe(text("АКП"), Z);
inline constexpr auto kStateAch = describe(text("АЧП"), Z);
inline constexpr auto kStateMemory = describe(text("ПЗЗТМ"));

inline constexpr auto kSize1K = describe(text("1К"), Z);
inline constexpr auto kSize2K = describe(text("2К"), Z);
inline constexpr auto kSize4K = describe(text("4К"), Z);
inline constexpr auto kSize8K = describe(text("8К"), Z);
inline constexpr auto kSize16K = describe(text("16К "));
inline constexpr auto kSize32K = describe(text("32К "));
inline constexpr auto kSize64K = describe(text("64К "));
inline constexpr auto kSize128K = describe(text("128К"));
inline constexpr auto kSize256K = describe(text("256К"));

}  // namespace velzor::texts

namespace velzor {

// Routine 2: by the generator's mode (0 when it was not running).
inline constexpr std::array<const uint8_t*, 8> kGeneratorPeriodText{
    texts::kPeriodPm.bytes(),   texts::kPeriod16us.bytes(),     texts::kPeriod256us.bytes(),
    texts::kPeriod4ms.bytes(),  texts::kPeriod64ms.bytes(),     texts::kPeriod1s.bytes(),
    texts::kPeriodNonsense.bytes(), texts::kPeriodNonsense.bytes()};

// Routine 9: by the СОС latch as the cycle register reads it back.
inline constexpr std::array<const uint8_t*, 8> kMachineStateText{
    texts::kStateReset.bytes(), texts::kStateStop.bytes(), texts::kStateU0.bytes(),  texts::kStatePkt.bytes(),
    texts::kStateRun.bytes(),   texts::kStateAk.bytes(),   texts::kStateAch.bytes(), texts::kStateMemory.bytes()};

// Routine 21: entry 0, or (saved value AND 7) + 1 when bit 3 of the saved value is set.
inline constexpr std::array<const uint8_t*, 9> kMemorySizeText{
    texts::kSize1K.bytes(),  texts::kSize2K.bytes(),  texts::kSize4K.bytes(),   texts::kSize8K.bytes(),
    texts::kSize16K.bytes(), texts::kSize32K.bytes(), texts::kSize64K.bytes(), texts::kSize128K.bytes(),
    texts::kSize256K.bytes()};

}  // namespace velzor
