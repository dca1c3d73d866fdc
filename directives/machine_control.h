#pragma once
// The control directives: latch bits, one-bit commands, resets, start and the stop values.
// Handlers take the row's argument from the DirectiveTable and return the result code. The
// resets' rows and what П, АР and У0 do for the keys as well are in core/machine_run.h.
#include <cstdint>
#include <string_view>

namespace velzor {

struct Console;

enum class LatchOperation : uint8_t { Set, Clear };

struct LatchStep {
  LatchOperation operation;
  int latch;
  uint8_t mask;
};

struct LatchDirectiveRow {
  std::string_view name;
  LatchStep first;
  LatchStep second;  // mask 0: none
};

using enum LatchOperation;
inline constexpr LatchDirectiveRow kLatchDirectives[] = {
    {"АРА", {Clear, 6, 0x08}, {}},
    {"АРБ", {Set, 6, 0x08}, {}},
    {"АРК", {Clear, 3, 0x02}, {}},
    {"ОРК", {Set, 3, 0x02}, {}},
    {"ФАК", {Set, 3, 0x01}, {}},
    {"НФАК", {Clear, 3, 0x01}, {}},
    {"ОР", {Set, 1, 0x01}, {}},
    {"ВОП", {Set, 0, 0x01}, {}},
    {"ИОП", {Clear, 0, 0x01}, {}},
    {"ВОШ", {Set, 0, 0x02}, {}},
    {"ИОШ", {Clear, 0, 0x02}, {}},
    {"ИКЧ", {Set, 0, 0x04}, {}},
    {"ВКЧ", {Clear, 0, 0x04}, {}},
    {"ИО", {Set, 2, 0x08}, {}},
    {"ВО", {Clear, 2, 0x08}, {}},
    {"ИАЧ", {Clear, 2, 0x02}, {}},
    {"ВАЗ", {Set, 2, 0x04}, {Set, 2, 0x02}},
    {"ИАЗ", {Clear, 2, 0x04}, {Clear, 2, 0x02}},
    {"СОСП", {Clear, 4, 0x08}, {Clear, 4, 0x04}},
};

struct CommandDirectiveRow {
  std::string_view name;
  uint8_t controlRegister;
  uint8_t command;
  bool confirm;  // after-action "Есть" instead of showing the frame
};

inline constexpr CommandDirectiveRow kCommandDirectives[] = {
    {"ВП", 0xEA, 0x01, false},  {"ИП", 0xEA, 0x02, false}, {"ГЧА", 0xEA, 0x04, true},
    {"СБ0", 0xEA, 0x08, false}, {"З", 0xEB, 0x02, true},   {"ПК", 0xEB, 0x04, false},
    {"СБ2", 0xEB, 0x08, false},
};

uint16_t latchDirective(Console& console, int row);
uint16_t commandDirective(Console& console, int row);
uint16_t resetDirective(Console& console, int row);
uint16_t startDirective(Console& console, int unused);        // П
uint16_t releaseStopDirective(Console& console, int unused);  // АР
uint16_t addressCompareOn(Console& console, int unused);      // ВАК
uint16_t addressCompareOff(Console& console, int unused);     // ИАК

}  // namespace velzor
