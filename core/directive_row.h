#pragma once
// A row of the DirectiveTable: a directive's name, the handler that carries it out, its line
// of help and how a line that begins with the name is ended. The table
// itself belongs to the top of the console (programs/directive_table.cpp), which names every
// handler; the dispatcher is given it through the Console at start-up.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/dispatch_state.h"

namespace velzor {

struct Console;

// A handler reads its arguments through the ArgCursor; argument lets one handler serve several rows.
using DirectiveHandler = DirectiveResult (*)(Console& console, int argument);

inline constexpr int kDirectiveNameBytes = 8;

// What the help screen shows of a directive (UTF-8, Russian); docs/directives.md repeats it.
struct DirectiveHelp {
  std::string_view arguments;  // as the operator types them, "" for none
  std::string_view what;       // one line of what it does
};

// How the line editor ends a line that begins with the directive's name.
enum class LineEnd : uint8_t {
  Ordinary,           // Enter, or a terminator where the line may hold a register entry
  Plain,              // Enter alone: the line carries a file name or a text
  PlainOutsideEntry,  // as Plain, but Ordinary while the register-entry mode is on
};

struct DirectiveRow {
  std::array<uint8_t, kDirectiveNameBytes> name;  // code page 866, 0-terminated
  DirectiveHandler handler;
  int argument;
  DirectiveHelp help;
  LineEnd lineEnd = LineEnd::Ordinary;
};

// The row of a directive in a family's own table, for the DirectiveTable's argument.
template <typename Row, std::size_t N>
consteval int rowOf(const Row (&table)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].name == name) return static_cast<int>(i);
  }
  throw "no such directive in the table";
}

}  // namespace velzor
