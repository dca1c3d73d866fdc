#pragma once
// The operands of the adjustment procedures (НАЛ). They start at 0 and live as long as the
// console: a value that a procedure does not ask for keeps what an earlier НАЛ left in it.
#include <array>
#include <cstdint>

#include "link/machine_word.h"

namespace velzor {

struct AdjustmentValues {
  uint16_t selector = 0;        // ИА; its low 8 bits are sent
  bool selectorInUse = false;   // set unless ИА was answered 0777
  uint16_t registerNumber = 0;  // ИБ; its low 8 bits are sent
  uint16_t data = 0;            // ДАННЫЕ; its low 8 bits are used
  uint32_t address = 0;         // ЗПП's memory address
  int16_t delay = 0;            // ЗАДЕРЖКА: the pause after each repetition is delay / 2 units
  std::array<uint8_t, kMemoryWordRecordBytes> word{};  // ЗПП's MemoryWordRecord, as read back last
  std::array<uint8_t, 4> loadBytes{};                  // ЗПАК's bytes 1 to 4, byte 4 the most significant
};

}  // namespace velzor
