#pragma once
// Directives that change only the console's own settings: К, ДФ16, ДФ8, КФ8, КНЦ, the test
// display ОТЛ, the OS list page ИПЗ and the attributes АТР.
#include <cstdint>

namespace velzor {

struct Console;

uint16_t frameDirective(Console& console, int unused);          // К n [В1]
uint16_t displayFormatDirective(Console& console, int format);  // ДФ16, ДФ8, КФ8
[[noreturn]] uint16_t endDirective(Console& console, int unused);  // КНЦ
uint16_t testDisplayDirective(Console& console, int unused);    // ОТЛ n
uint16_t osPageDirective(Console& console, int unused);         // ИПЗ n
uint16_t attributesDirective(Console& console, int unused);     // АТР a [b]

inline constexpr int16_t kLastTestDisplayLevel = 3;
inline constexpr int16_t kOsPageFrame = 42;  // the OS list that ИПЗ pages

}  // namespace velzor
