#pragma once
// ВЫЗОС and ОС boot the operating system ТОРВИК: the OS image is loaded, the boot parameters
// written to words 10 and 11, and the machine started with the address-compare stop at octal
// 1000000, after which the machine monitor follows the planned stops to the greeting.
// ПП writes one of the console's built-in programs from address 1 and, for most, starts it.
#include <cstdint>

#include "core/dispatch_state.h"

namespace velzor {

struct ProgramConsole;

// The boot parameters' words (decimal addresses).
inline constexpr uint32_t kBootWord = 10;    // NВ bits 47-40, NМ bits 23-16, the Р flag bit 63
inline constexpr uint32_t kDeviceWord = 11;  // NУ bits 7-0
inline constexpr uint32_t kBootStopAddress = 01000000;
inline constexpr const char* kOsImageName = "serwis";

// Letters У, М, В with their numbers, О and Р; 0, or 5 after "несуществующий паp-p:%c".
DirectiveResult bootOs(ProgramConsole& console, int unused);
// ПП n: 0, or 1 for a number that names no program (0, 14, above 15).
DirectiveResult loadBuiltinProgram(ProgramConsole& console, int unused);

}  // namespace velzor
