// Frames 40-44: the operating system's variable lists; the base (0-4) picks the list. Each row
// is one entry: its name, the address of its value and the value; the list ends at the entry
// after which the next name word has byte 6 equal to 0.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;

constexpr auto kStatic = describe();

constexpr auto kDynamic = describe(
    routine(Routine::LocateOsList),
    repeatRows(Column{22, 1, 1}, routine(Routine::WriteOsListName), text(":"), routine(Routine::LocateOsListValue), at(0), text(":"), routine(Routine::ReadOsListValue), at(4)));

constexpr FramePair kOsList{kStatic.bytes(), kDynamic.bytes()};

}  // namespace

constinit const FramePair kFrame40 = kOsList;
constinit const FramePair kFrame41 = kOsList;
constinit const FramePair kFrame42 = kOsList;
constinit const FramePair kFrame43 = kOsList;
constinit const FramePair kFrame44 = kOsList;

}  // namespace velzor
