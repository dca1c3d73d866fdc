#pragma once
// The control directives: latch bits, one-bit commands, resets, start, the compare stops and
// their values, ПКТ, the generator, the configuration and the СОС setting.
// Handlers take the row's argument from the DirectiveTable and return the result code. The
// resets' rows and what П, АР and У0 do for the keys as well are in core/machine_run.h.
#include <cstdint>
#include <string_view>

#include "core/dispatch_state.h"
#include "link/interface_map.h"

namespace velzor {

struct Console;

enum class LatchOperation : uint8_t { Set, Clear };

struct LatchStep {
  LatchOperation operation;
  imap::LatchBit bit;  // mask 0: no step
};

struct LatchDirectiveRow {
  std::string_view name;
  LatchStep first;
  LatchStep second;
};

using enum LatchOperation;
inline constexpr LatchDirectiveRow kLatchDirectives[] = {
    {"АРА", {Clear, imap::kArbBit}, {}},
    {"АРБ", {Set, imap::kArbBit}, {}},
    {"АРК", {Clear, imap::kOrkBit}, {}},
    {"ОРК", {Set, imap::kOrkBit}, {}},
    {"ФАК", {Set, imap::kFakBit}, {}},
    {"НФАК", {Clear, imap::kFakBit}, {}},
    {"ОР", {Set, imap::kOperatorStop}, {}},
    {"ВОП", {Set, imap::kVopBit}, {}},
    {"ИОП", {Clear, imap::kVopBit}, {}},
    {"ВОШ", {Set, imap::kVoshBit}, {}},
    {"ИОШ", {Clear, imap::kVoshBit}, {}},
    {"ИКЧ", {Set, imap::kIkchBit}, {}},
    {"ВКЧ", {Clear, imap::kIkchBit}, {}},
    {"ИО", {Set, imap::kIoBit}, {}},
    {"ВО", {Clear, imap::kIoBit}, {}},
    {"ИАЧ", {Clear, imap::kWordCompareStop}, {}},
    {"ВАЗ", {Set, imap::kCompareOnWrites}, {Set, imap::kWordCompareStop}},
    {"ИАЗ", {Clear, imap::kCompareOnWrites}, {Clear, imap::kWordCompareStop}},
    {"СОСП", {Clear, imap::kSosHigh}, {Clear, imap::kSosMiddle}},
};

struct CommandDirectiveRow {
  std::string_view name;
  imap::Command command;  // short form
  bool confirm;           // after-action "Есть" instead of showing the frame
};

inline constexpr CommandDirectiveRow kCommandDirectives[] = {
    {"ВП", imap::kVp, false}, {"ИП", imap::kIp, false}, {"ГЧА", imap::kGcha, true}, {"СБ0", imap::kSb0, false},
    {"З", imap::kZ, true},    {"ПК", imap::kPk, false}, {"СБ2", imap::kSb2, false},
};

// The two compare stops: АК/ВАК on the instruction address, АЧ/ВАЧ on the processor's accesses.
struct CompareStopRow {
  uint8_t loadingRegister;  // АК, АЧ load the compare address here
  imap::LatchBit stopBit;   // ВАК, ВАЧ switch the stop on
  int firstValue;           // StopValueTable entry of value 1; values 1-3 follow it
};

enum CompareStop : int { kAddressCompare = 0, kWordCompare = 1 };
inline constexpr CompareStopRow kCompareStops[] = {
    {imap::kAkRegister, imap::kAddressCompareStop, 0},  // АК, ВАК
    {imap::kAchRegister, imap::kWordCompareStop, 4},    // АЧ, ВАЧ
};
inline constexpr uint32_t kLastCompareValue = 3;

// ПКТ: values 1 to 19 (octal 23) are StopValueTable entries 8 to 26.
inline constexpr int kFirstPktValue = 8;
inline constexpr uint32_t kLastPktValue = 19;

// Г a b: a is the generator's mode beside the АРБ bit, b its period, four bits reversed.
inline constexpr uint16_t kLastGeneratorMode = 5;
inline constexpr uint32_t kLastGeneratorPeriod = 15;
inline constexpr int kGeneratorPeriodBits = 4;

// СОС f: the three low bits of f, reversed, in the СОС bits of their latch.
inline constexpr int kSosBits = 3;

DirectiveResult latchDirective(Console& console, int row);
DirectiveResult commandDirective(Console& console, int row);
DirectiveResult resetDirective(Console& console, int row);
DirectiveResult startDirective(Console& console, int unused);          // П
DirectiveResult releaseStopDirective(Console& console, int unused);    // АР
DirectiveResult compareAddressDirective(Console& console, int stop);   // АК n, АЧ n
DirectiveResult compareStopDirective(Console& console, int stop);      // ВАК [k], ВАЧ [k]
DirectiveResult addressCompareOff(Console& console, int unused);       // ИАК
DirectiveResult pktDirective(Console& console, int unused);            // ПКТ [k]
DirectiveResult generatorDirective(Console& console, int unused);      // Г a b
DirectiveResult configurationDirective(Console& console, int unused);  // КОНФ a b
DirectiveResult sosDirective(Console& console, int unused);            // СОС f

// The low count bits of value in reverse order (bit 0 becomes bit count-1).
constexpr uint8_t reversedBits(uint32_t value, int count) {
  uint8_t out = 0;
  for (int i = 0; i < count; ++i) out = static_cast<uint8_t>(out | ((value >> i) & 1) << (count - 1 - i));
  return out;
}

}  // namespace velzor
