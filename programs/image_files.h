#pragma once
// Mainframe memory to and from files: memory images (ЗАГ, ВВД, СОЗ, and the loads of the test
// runner and the OS boot) and frame snapshots (УПР, ВОС). Every word goes through the
// TransferBuffer; the last image loaded stays there for a repeated load of the same name.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dispatch_state.h"

namespace velzor {

struct CommandLine;
struct FrameRecords;
struct ImageFileState;
struct MonitorState;
struct TransferBuffer;
struct ProgramConsole;
class Clock;
class ConsoleStream;

inline constexpr std::string_view kImageExtension = ".tst";
inline constexpr std::string_view kSnapshotExtension = ".dmp";

// The rest of the line from position (for a directive, its ArgCursor), as it was typed (Linux
// names depend on case), without trailing blanks.
std::string typedArgument(const CommandLine& line, int position);
// Adds extension to a name without a "." anywhere (a "." of a directory, "..", counts too).
void applyFileNameRule(std::string& name, std::string_view extension);

// Through transfer into memory, the program named in word 0; the OS's run is over (monitor).
// False on failure (shown on the status rows). An empty name loads the last image name again;
// ".tst" may be added to name in place. files keeps the image cached in transfer.
bool loadImage(FrameRecords& console, MonitorState& monitor, TransferBuffer& transfer, ImageFileState& files, std::string& name);
// Words start to end (start <= end) through transfer into the file name as given; false on
// failure (shown on the status rows). The image cached in files is forgotten.
bool saveImage(FrameRecords& console, TransferBuffer& transfer, ImageFileState& files, int32_t start, int32_t end, std::string& name);

// The start address and the length of the image last loaded (files' cache), and the seconds.
void showLoadSummary(ConsoleStream& stream, Clock& clock, uint16_t displayFormat, const ImageFileState& files);
// Whole seconds since operationTimer, the BIOS ticks at the start of the last load or save.
void showElapsedSeconds(ConsoleStream& stream, Clock& clock, uint32_t operationTimer);
// The name at row 24, column 20, then " : " and the reason (code page 866 or the C library's text).
void reportFileError(FrameRecords& console, std::string_view name, std::string_view reason);

// ЗАГ (argument 0: the result is always 0) and ВВД (argument 1: a failure is passed on).
DirectiveResult loadDirective(ProgramConsole& console, int passFailure);
// СОЗ start end name: result 3 when end < start, otherwise 0 whatever the save's outcome.
DirectiveResult saveDirective(ProgramConsole& console, int);
// УПР name: the last frame display as a snapshot file.
DirectiveResult saveSnapshotDirective(ProgramConsole& console, int);
// ВОС name: a snapshot shown again from its recorded values.
DirectiveResult showSnapshotDirective(ProgramConsole& console, int);

}  // namespace velzor
