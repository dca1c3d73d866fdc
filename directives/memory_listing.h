#pragma once
// The memory directives ПАМ and ТУМ: they set up frame 60, the memory listing (its address, its
// format and its page length), and make it the current frame; the dispatcher then shows it.
// Neither sends anything over the link.
#include <cstdint>

#include "core/dispatch_state.h"

namespace velzor {

struct DirectiveConsole;

// The highest address ПАМ accepts (octal 37777777).
inline constexpr uint32_t kLastListingAddress = 0x7FFFFF;
// The page the paging keys count with, and the page of format Д's 64-digit rows.
inline constexpr uint16_t kListingPage = 22;
inline constexpr uint16_t kBitRowPage = 20;

DirectiveResult memoryDirective(DirectiveConsole& console, int unused);      // ПАМ [address] [letters]
DirectiveResult topOfMemoryDirective(DirectiveConsole& console, int unused);  // ТУМ

}  // namespace velzor
