#pragma once
// Mainframe memory to and from files: memory images (ЗАГ, ВВД, СОЗ, and the loads of the test
// runner and the OS boot) and frame snapshots (УПР, ВОС). Every word goes through the
// TransferBuffer; the last image loaded stays there for a repeated load of the same name.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dispatch_state.h"

namespace velzor {

struct ProgramConsole;

inline constexpr std::string_view kImageExtension = ".tst";
inline constexpr std::string_view kSnapshotExtension = ".dmp";

// The rest of the command line from position (the ArgCursor unless given), as it was typed
// (Linux names depend on case), without trailing blanks.
std::string typedArgument(const ProgramConsole& console, int position);
std::string typedArgument(const ProgramConsole& console);
// Adds extension to a name without a "." anywhere (a "." of a directory, "..", counts too).
void applyFileNameRule(std::string& name, std::string_view extension);

// False on failure (shown on the status rows). An empty name loads the last image name again;
// ".tst" may be added to name in place.
bool loadImage(ProgramConsole& console, std::string& name);
// Words start to end (start <= end) into the file name as given; false on failure.
bool saveImage(ProgramConsole& console, int32_t start, int32_t end, std::string& name);

void showLoadSummary(ProgramConsole& console, uint32_t start);
// Whole seconds since the start of the last load or save.
void showElapsedSeconds(ProgramConsole& console);
// The name at row 24, column 20, then " : " and the reason (code page 866 or the C library's text).
void reportFileError(ProgramConsole& console, std::string_view name, std::string_view reason);

// ЗАГ (argument 0: the result is always 0) and ВВД (argument 1: a failure is passed on).
DirectiveResult loadDirective(ProgramConsole& console, int passFailure);
// СОЗ start end name: result 3 when end < start, otherwise 0 whatever the save's outcome.
DirectiveResult saveDirective(ProgramConsole& console, int);
// УПР name: the last frame display as a snapshot file.
DirectiveResult saveSnapshotDirective(ProgramConsole& console, int);
// ВОС name: a snapshot shown again from its recorded values.
DirectiveResult showSnapshotDirective(ProgramConsole& console, int);

}  // namespace velzor
