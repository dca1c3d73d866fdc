#pragma once
// The control directives: latch bits, one-bit commands, resets, start and the stop values.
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

DirectiveResult latchDirective(Console& console, int row);
DirectiveResult commandDirective(Console& console, int row);
DirectiveResult resetDirective(Console& console, int row);
DirectiveResult startDirective(Console& console, int unused);        // П
DirectiveResult releaseStopDirective(Console& console, int unused);  // АР
DirectiveResult addressCompareOn(Console& console, int unused);      // ВАК
DirectiveResult addressCompareOff(Console& console, int unused);     // ИАК

}  // namespace velzor
