#pragma once
// Help on the screen (Shift+F1, a key the PC console never used): the directives with their
// arguments and a line of what each does, from the DirectiveTable's help column, then the keys,
// over rows 2-23. PgUp and PgDn page it; any other key puts the rows back as they were, or the
// frame drawn meanwhile. Nothing goes to the machine, and the status rows stay. While it is shown
// the loop goes on: the keys go to the help, the machine, the clock and the stop report as ever.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velzor {

struct Attributes;
struct DirectiveRow;
struct FrameRecords;
struct VideoMemory;

struct HelpState {
  bool shown = false;
  int page = 0;
  std::vector<uint8_t> savedRows;  // rows 2-23 as they were under the help
  std::vector<std::string> lines;  // made when the help is shown, so paging needs no table
};

// The help's lines (UTF-8), the directives in alphabetical order, then the keys.
std::vector<std::string> helpLines(std::span<const DirectiveRow> directives);
// Shows the help's first page over the frame; the keys go to helpKey until the help is left.
void showHelp(HelpState& help, FrameRecords& console, std::span<const DirectiveRow> directives);
// A key while the help is shown: PgUp and PgDn page it, any other leaves it.
void helpKey(HelpState& help, FrameRecords& console, uint16_t key);
// The console's own output may scroll the whole screen (the test runner's messages end in a
// line feed): while the help is shown, its rows are drawn again before each key is looked for.
void keepHelpOver(const HelpState& help, VideoMemory& video, const Attributes& attributes);

}  // namespace velzor
