// Frame 2, БАСi,БРСi: the eight БАС registers and the eight БРС words with their tag and flags;
// each row reads its registers under the selector of its number.
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;
using namespace imap;

constexpr auto kStatic = describe(
    Y(2, 60), text("ТЕГ КЛ КП КЧ РС ГС ГД"),
    repeatRows(Column{8, 3, 1}, text("БАС"), S(0), text(" ")),
    repeatRows(Column{8, 3, 22}, text("БРС"), S(0)));

// The БРС row: the word as two instructions, ТЕГ of 0xA2, КЧ РС, ГС ГД of 0x4F.
constexpr auto kDynamic = describe(
    repeatRows(Column{8, 3, 6}, H(0, 0x6F, 4, 1, down(28)), at(0)),
    repeatRows(Column{8, 3, 27}, shared(Shared::Brs), G(0, 0xA2, octal(4, 2, 3)), Z,
               A(0, 0xA2, bit(6, 1), bit(5, 2), bit(7, 3)), A(0, kChannelStatus, bit(6, 2), bit(4, 2), bit(3))));

}  // namespace

constinit const FramePair kFrame2{kStatic.bytes(), kDynamic.bytes()};

}  // namespace velzor
