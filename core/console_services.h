#pragma once
// The small services that the loop, the monitor, the stop report, the line editor and the
// directives share: the program name in memory word 0, the prompt and the OS tag, the Г mark,
// the TransferBuffer, the blank ScreenImage and the DOS keyboard flag. They call only below
// themselves (the status rows, the link), never the loop or the monitor.
#include <string_view>

#include "core/transfer_buffer.h"

namespace velzor {

class Keyboard;
class PortIo;
struct Attributes;
struct FrameRecords;
struct MonitorState;
struct ScreenImage;
struct WordBuffer;

// Obtains 9 x transferBufferWords bytes; on failure keeps the previous buffer, falls back to
// its word count and says so in the status rows. Returns false on failure.
bool allocateTransferBuffer(TransferBuffer& transfer, FrameRecords& console);
// Shows the name in memory word 0 in the name field; an OS's name sets the OsTag's version.
void showProgramName(FrameRecords& console, MonitorState& monitor);
// Writes at most 8 characters (code page 866), blank-padded, into memory word 0.
void writeProgramName(PortIo& port, WordBuffer& buffer, std::string_view name);
// The prompt, after the OsTag while the OS runs.
void showPrompt(FrameRecords& console, const MonitorState& monitor);
// The OsTag: "ТОРВИК1" and the two version characters at row 24, column 69.
void drawOsTag(FrameRecords& console, const MonitorState& monitor);
// Every cell of the ScreenImage a blank in the status attribute.
void blankScreenImage(ScreenImage& screen, const Attributes& attributes);
void updateGeneratorMark(FrameRecords& console);
void setDosKeyboardFlag(Keyboard& keyboard, bool on);

}  // namespace velzor
