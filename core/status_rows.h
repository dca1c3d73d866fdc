#pragma once
// The status rows 24 and 25: drawing status descriptions into the ScreenImage and onto the
// screen, the descriptions several modules share, and the input cursor (frames/screen_output.h
// is the one way to the screen).
#include <cstdint>

#include "frames/description.h"
#include "frames/screen_output.h"

namespace velzor {

struct FrameRecords;

// A status description that begins with this byte draws over the status rows as they are.
inline constexpr uint8_t kKeepStatusRows = 1;

void drawStatusRows(FrameRecords& console, const uint8_t* description);
// Takes the status rows from the screen first, so what the console output wrote there stays.
void refreshStatusRows(FrameRecords& console, const uint8_t* description);
// Takes the run-time clock's cells (row 25, columns 69-80) from the screen, where the clock was
// printed, so a redraw that keeps the status rows keeps the clock as it was last printed.
void takeClockFromScreen(FrameRecords& console);
// Row 24, column 5: just after the prompt.
void placeInputCursor(FrameRecords& console);

namespace status {

using namespace desc;
inline constexpr auto keep = command<1>({kKeepStatusRows});

inline constexpr auto EmptyDescription = describe(keep);
inline constexpr auto PromptDescription =
    describe(keep, Y(Place::kMessage), L(66, " "), X(68), text(" "), Y(Place::kPrompt), L(68, " "), Y(Place::kPrompt), text("ПМ> "));
inline constexpr auto LineStartDescription =
    describe(keep, Y(Place::kPrompt), L(66, " "), Y(Place::kMessage), L(66, " "), Y(Place::kPrompt), text("ПМ> "));
inline constexpr auto HintDescription =
    describe(keep, Y(Place::kMessage), text("  "), routine(Routine::SaveAttribute, 0x62), text(" ИНФ, ДОП/Ф1 "), routine(Routine::RestoreAttribute),
             text("-СПРАВОЧНАЯ"), text("  "), text("ИНФОРМАЦИЯ"));
inline constexpr auto DoneDescription = describe(keep, Y(Place::kMessage), text("Есть"), L(39, " "));
// These two blank both rows first.
inline constexpr auto TitleDescription = describe(Y(Place::kTitle), text("Пультовая машина Велзор-Т :1.31"));
inline constexpr auto BlankPromptDescription = describe(Y(Place::kPrompt), text("ПМ> "));
inline constexpr char kResetAndRunText[] = "У0+АР";
inline constexpr auto ResetAndRunDescription = describe(keep, Y(Place::kMessage), text(kResetAndRunText), L(63, " "));
// Row 24 from column 67 to the end: the program-name field.
inline constexpr auto NameFieldBlankDescription = describe(keep, Y(Place::kNameField), L(14, " "));
inline constexpr char kMemoryShortText[] = "Памяти недостаточно";
inline constexpr auto MemoryShortDescription = describe(keep, Y(Place::kMemoryShort), text(kMemoryShortText));
inline constexpr auto GeneratorMarkOn = describe(keep, Y(Place::kGeneratorMark), routine(Routine::SaveAttribute, 0xA6), text("Г"), routine(Routine::RestoreAttribute));
inline constexpr auto GeneratorMarkOff = describe(keep, Y(Place::kGeneratorMark), routine(Routine::SaveAttribute, 0x26), text(" "), routine(Routine::RestoreAttribute));

static_assert(EmptyDescription.size == 2 && EmptyDescription.data[1] == 0);
static_assert(DoneDescription.data[DoneDescription.size - 1] == 0);

}  // namespace status

}  // namespace velzor
