#pragma once
// Directives that change only the console's own settings: К, ДФ16, ДФ8, КФ8 and КНЦ.
#include <cstdint>

namespace velzor {

struct Console;

uint16_t frameDirective(Console& console, int unused);          // К n [В1]
uint16_t displayFormatDirective(Console& console, int format);  // ДФ16, ДФ8, КФ8
[[noreturn]] uint16_t endDirective(Console& console, int unused);  // КНЦ

}  // namespace velzor
