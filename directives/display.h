#pragma once
// Directives that change only the console's own settings: К, ДФ16, ДФ8, КФ8, КНЦ, ОТЛ, ИПЗ, АТР.
#include <cstdint>

#include "core/dispatch_state.h"

namespace velzor {

struct Console;

DirectiveResult frameDirective(Console& console, int unused);          // К n [В1]
DirectiveResult displayFormatDirective(Console& console, int format);  // ДФ16, ДФ8, КФ8
[[noreturn]] DirectiveResult endDirective(Console& console, int unused);  // КНЦ
DirectiveResult testDisplayDirective(Console& console, int unused);    // ОТЛ n
DirectiveResult osPageDirective(Console& console, int unused);         // ИПЗ n
DirectiveResult attributesDirective(Console& console, int unused);     // АТР a [b]

inline constexpr int16_t kLastTestDisplayLevel = 3;

}  // namespace velzor
