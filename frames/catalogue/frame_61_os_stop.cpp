// Frame 61: the operating system's stop report, shown by the stop report at a СТОП halt while
// the OS runs: the stop code and module from РК, the module's name and its message.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr int kBoxAttribute = 0x62;

constexpr auto kStatic = describe(
    routine(Routine::SaveAttribute, kBoxAttribute),
    Y(1, 18), text("╔"), L(46, "═"), text("╗"),
    Y(2, 18), text("║ ОСТАНОВ  ХХ  В МОДУЛЕ \"ХХХХХХХХХХ\" ОС ТОРВИК ║"),
    Y(3, 18), text("╚"), L(46, "═"), text("╝"),
    routine(Routine::RestoreAttribute),
    Y(6, 1), text("┌"), L(78, "─"), text("┐"),
    repeatRows(Column{14, 7, 1}, text("│"), L(78, " "), text("│")),
    Y(17, 2), L(78, "─"),
    Y(18, 3), text("ДЕЙСТВИЯ ОПЕРАТОРА:"),
    Y(21, 1), text("└"), L(78, "─"), text("┘"));

// The code and the name go into the box in its attribute; the message runs on from row 8.
constexpr auto kDynamic = describe(
    routine(Routine::SaveAttribute, kBoxAttribute),
    Y(2, 28), shared(Shared::RkRead), text(" "), routine(Routine::WriteOsStopCode), text(" "),
    X(43), text(" "), routine(Routine::WriteModuleName), text(" "),
    routine(Routine::RestoreAttribute),
    Y(7, 3), routine(Routine::WriteOsStopMessage));

}  // namespace

constinit const FramePair kFrame61{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
