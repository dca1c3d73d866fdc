#pragma once
// The register-entry mode: the lines ended by a terminator (",", ":", ";", ".", "/", "\").

namespace velzor {

struct Console;

// Takes the finished line. The mode is not carried yet: the line is dropped, as before it.
void registerEntryLine(Console& console);

}  // namespace velzor
