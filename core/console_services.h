#pragma once
// The small services that the loop, the monitor, the stop report, the line editor and the
// directives share: the program name in memory word 0, the prompt and the OS tag, the Г mark,
// the TransferBuffer, the blank ScreenImage and the DOS keyboard flag. They call only below
// themselves (the status rows, the link), never the loop or the monitor.
#include <string_view>

#include "core/transfer_buffer.h"

namespace velzor {

struct Console;

// Obtains 9 x transferBufferWords bytes; on failure keeps the previous buffer and falls back
// to its word count. Returns false on failure.
bool allocateTransferBuffer(Console& console);
void showProgramName(Console& console);
// Writes at most 8 characters (code page 866), blank-padded, into memory word 0.
void writeProgramName(Console& console, std::string_view name);
void showPrompt(Console& console);
// The OsTag: "ТОРВИК1" and the two version characters at row 24, column 69.
void drawOsTag(Console& console);
// Every cell of the ScreenImage a blank in the status attribute.
void blankScreenImage(Console& console);
void updateGeneratorMark(Console& console);
void setDosKeyboardFlag(Console& console, bool on);

}  // namespace velzor
