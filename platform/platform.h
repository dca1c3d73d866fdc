#pragma once
// The PC services the console runs on. The console holds references to these and nothing else
// of the host; tests build an in-memory set.
#include "platform/clock.h"
#include "platform/command_processor.h"
#include "platform/console_stream.h"
#include "platform/files.h"
#include "platform/formatted_input.h"
#include "platform/keyboard.h"
#include "platform/port_io.h"
#include "platform/serial_ports.h"
#include "platform/video_memory.h"

namespace velzor {

class LineHistory;
class ScreenNotes;
class SessionLog;

struct Platform {
  PortIo& port;
  VideoMemory& video;
  ConsoleStream& console;
  Keyboard& keyboard;
  Clock& clock;
  Files& files;
  CommandProcessor& commands;
  FormattedInput& input;  // over keyboard and console, as DOS standard input reads them
  SerialPorts& serial;
  SessionLog* log = nullptr;  // --log: the lines typed go there
  LineHistory* history = nullptr;  // the recalled lines kept between runs; none after --no-history
  ScreenNotes* notes = nullptr;    // the place outside the 80 x 25 screen, where there is one
};

// The program ends through this: КНЦ, the end of a script, or a malformed script token.
// main() catches it, so the terminal is restored on the way out.
struct ProgramExit {
  int status = 0;
};

// The program's exit statuses; a terminating signal N ends it with 128 + N.
inline constexpr int kExitDone = 0;            // КНЦ, or the end of a script
inline constexpr int kExitOutputFailed = 1;    // script mode's dumps could not be written
inline constexpr int kExitBadUsage = 2;        // a bad option or script, a link that cannot be opened
inline constexpr int kExitExpectNotMet = 3;    // an {expect} whose text did not appear in time
inline constexpr int kExitOutOfMemory = 4;     // the host refused memory

}  // namespace velzor
