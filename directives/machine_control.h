#pragma once
// The control directives: latch bits, one-bit commands, resets, start, the compare stops and
// their values, ПКТ, the generator, the configuration and the СОС setting.
// Handlers take the row's argument from the DirectiveTable and return the result code.
#include <cstdint>
#include <string_view>

#include "link/latches.h"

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

struct ResetDirectiveRow {
  std::string_view name;
  uint8_t value;  // long-form write to 0xE9
  bool endsOs;
  bool endsSignalWatch;
};

inline constexpr ResetDirectiveRow kResetDirectives[] = {
    {"У0", 0x03, true, true},
    {"У0Б", 0x03, true, false},
    {"У0М", 0x02, false, false},
};

// The two compare stops: АК/ВАК on the instruction address, АЧ/ВАЧ on the processor's accesses.
struct CompareStopRow {
  uint8_t loadingRegister;  // АК, АЧ load the compare address here
  uint8_t latchBit;         // latch 2: ВАК, ВАЧ switch the stop on
  int firstValue;           // StopValueTable entry of value 1; values 1-3 follow it
};

enum CompareStop : int { kAddressCompare = 0, kWordCompare = 1 };
inline constexpr CompareStopRow kCompareStops[] = {
    {kAkRegister, 0x01, 0},   // АК, ВАК
    {kAchRegister, 0x02, 4},  // АЧ, ВАЧ
};
inline constexpr int kCompareLatch = 2;
inline constexpr uint32_t kLastCompareValue = 3;

// ПКТ: values 1 to 19 (octal 23) are StopValueTable entries 8 to 26.
inline constexpr int kFirstPktValue = 8;
inline constexpr uint32_t kLastPktValue = 19;
inline constexpr uint8_t kPktCommand = 0x04;  // to 0xE9: the ПКТ value goes to РК

// Г a b: a is the generator's mode in latch 6 beside the АРБ bit, b its period in latch 5.
inline constexpr int kGeneratorPeriodLatch = 5;
inline constexpr int kGeneratorModeLatch = 6;
inline constexpr uint8_t kArbBit = 0x08;  // latch 6, kept by Г
inline constexpr uint16_t kLastGeneratorMode = 5;
inline constexpr uint32_t kLastGeneratorPeriod = 15;
inline constexpr int kGeneratorPeriodBits = 4;

// КОНФ a b: bit 0 of a and of b in latch 3 beside ФАК and ОРК.
inline constexpr int kConfigurationLatch = 3;
inline constexpr uint8_t kFakOrkBits = 0x03;
inline constexpr uint8_t kConfigurationBitA = 0x04;
inline constexpr uint8_t kConfigurationBitB = 0x08;

// СОС f: the three low bits of f, reversed, in latch 4 bits 0x02-0x08.
inline constexpr int kSosLatch = 4;
inline constexpr int kSosBits = 3;

// The row of a directive in one of the tables above, for the DirectiveTable's argument.
template <typename Row, std::size_t N>
consteval int rowOf(const Row (&table)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].name == name) return static_cast<int>(i);
  }
  throw "no such directive in the table";
}

uint16_t latchDirective(Console& console, int row);
uint16_t commandDirective(Console& console, int row);
uint16_t resetDirective(Console& console, int row);
uint16_t startDirective(Console& console, int unused);        // П
uint16_t releaseStopDirective(Console& console, int unused);  // АР
uint16_t compareAddressDirective(Console& console, int stop);  // АК n, АЧ n
uint16_t compareStopDirective(Console& console, int stop);     // ВАК [k], ВАЧ [k]
uint16_t addressCompareOff(Console& console, int unused);     // ИАК
uint16_t pktDirective(Console& console, int unused);           // ПКТ [k]
uint16_t generatorDirective(Console& console, int unused);     // Г a b
uint16_t configurationDirective(Console& console, int unused); // КОНФ a b
uint16_t sosDirective(Console& console, int unused);           // СОС f

// The low count bits of value in reverse order (bit 0 becomes bit count-1).
constexpr uint8_t reversedBits(uint32_t value, int count) {
  uint8_t out = 0;
  for (int i = 0; i < count; ++i) out = static_cast<uint8_t>(out | ((value >> i) & 1) << (count - 1 - i));
  return out;
}

// What П, АР and У0 do, without touching the dispatcher's after-action: for the keys and the
// modules that act as those directives.
void startMachine(Console& console);
// The start command alone (0x08 to 0xE9), without what П also changes in the console.
void sendStartCommand(Console& console);
// The АК stop bit on, as ВАК sets it before it reads its argument.
void addressCompareStopOn(Console& console);
void releaseStop(Console& console);
void resetMachine(Console& console, int row);

}  // namespace velzor
