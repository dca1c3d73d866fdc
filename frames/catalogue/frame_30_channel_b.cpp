// Frames 30-37: the Б channels 0-7. The eight frames share their descriptions; the base (the
// channel number) selects the channel's registers, and after the controller block the base
// times 4 selects the channel's four subchannel words (40-77 octal).
#include "frames/catalogue/channel_rows.h"
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;
using channel::kControlWord;
using channel::kDataWord;
using channel::numberedSubchannelRow;

// The Б channel registers, read under selector base + 8 (8-15 for the channels 0-7); the same
// register numbers serve the С channels under selectors 0-3.
constexpr int kChannel = 8;
constexpr int kSourceData = 0xA4;      // И: ДАН
constexpr int kSourceChecks = 0xA5;    // И: КР СЧЧС СЧЧМ НОШ ОШАС ОШАМ БЧД ИМ, bits 7-0
constexpr int kSourceSignals = 0xA6;   // И: БГПР ГОТ СТР ГП ЗАПРОС ТНАЧ ТГП ТПС, bits 7-0
constexpr int kSourceKbps = 0xA7;      // И: КБПС, bits 4-0
constexpr int kSourceState = 0xA8;     // И: СС, bits 4-0
constexpr int kSinkData = 0xA9;        // П: ДАН
constexpr int kSinkChecks = 0xAA;      // П: КР СЧЧС СЧЧМ ОШЧК ОШЧС ОШЧМ ОШАС ОШАМ, bits 7-0
constexpr int kSinkCounters = 0xAB;    // П: БЧС БЧМ БЧК ТОК, bits 7-4
constexpr int kSinkSignals = 0xAC;     // П: БТ12 ГОТ ЗАПРОС ГИ СТР ТНАЧ ТГИ ТПС, bits 7-0
constexpr int kSinkKbps = 0xAD;        // П: КБПС, bits 4-0
constexpr int kSinkState = 0xAE;       // П: СС, bits 4-0
constexpr int kCommandCounter = 0xB3;  // СЧАС: 0xB3-0xB0, seven bits each
constexpr int kCommandWord = 0xB7;     // РК: 0xB7-0xB4

constexpr auto flag(int reg, int number) { return A(kChannel, reg, bit(number)); }
constexpr auto byteDigits(int reg) { return G(kChannel, reg, octal(7, 2, 3, 3)); }
constexpr auto smallDigits(int reg) { return G(kChannel, reg, octal(4, 2, 3)); }

constexpr auto kStatic = describe(
    Y(1, 34), W("КАНАЛ Б"), routine(Routine::WriteFrameDigit),
    Y(2, 11), W("ИСТОЧНИК И"), X(32), routine(Routine::WriteFrameDigit), X(51), W("ПРИЕМНИК П"), X(72), routine(Routine::WriteFrameDigit),
    Y(3, 3), text("ДАН"), X(22), text("КБПС"), X(43), text("ДАН"), X(62), text("КБПС"),
    Y(4, 4), text("КР"), X(22), text("БГПР"), X(44), text("КР"), X(62), text("БТ12"),
    Y(5, 2), text("СЧЧС"), X(23), text("ГОТ"), X(42), text("СЧЧС"), X(63), text("ГОТ"),
    Y(6, 2), text("СЧЧМ"), X(23), text("СТР"), X(42), text("СЧЧМ"), X(60), text("ЗАПРОС"),
    Y(7, 3), text("НОШ"), X(24), text("ГП"), X(42), text("ОШЧК"), X(64), text("ГИ"),
    Y(8, 20), text("ЗАПРОС"), X(42), text("ОШЧС"), X(63), text("СТР"),
    Y(9, 22), text("ТНАЧ"), X(42), text("ОШЧМ"), X(62), text("ТНАЧ"),
    Y(10, 2), text("ОШАС"), X(23), text("ТГП"), X(42), text("ОШАС"), X(63), text("ТГИ"),
    Y(11, 2), text("ОШАМ"), X(23), text("ТПС"), X(42), text("ОШАМ"), X(63), text("ТПС"),
    Y(12, 3), text("БЧД"), X(24), text("ИМ"), X(43), text("БЧС"), X(63), text("ТОК"),
    Y(13, 24), text("СС"), X(43), text("БЧМ"), X(64), text("СС"),
    Y(14, 43), text("БЧК"),
    Y(15, 2), text("СЧАС"),
    Y(16, 2), text("РК"),
    Y(17, 4), text("j"), X(25), text("М К П"), X(45), text("ТЕГ КЛ КП"),
    Y(18, 7), text("И"), routine(Routine::WriteFrameDigit), X(10), text("УС"),
    Y(19, 9), text("СДР"),
    Y(21, 7), text("П"), routine(Routine::WriteFrameDigit), X(10), text("УС"),
    Y(22, 9), text("СДР"),
    shared(Shared::ControllerLabels));

constexpr auto kDynamic = describe(
    Y(3, 7), byteDigits(kSourceData), X(28), smallDigits(kSourceKbps), X(47), byteDigits(kSinkData), X(68),
        smallDigits(kSinkKbps),
    Y(4, 9), flag(kSourceChecks, 7), X(29), flag(kSourceSignals, 7), X(49), flag(kSinkChecks, 7), X(69),
        flag(kSinkSignals, 7),
    Y(5, 9), flag(kSourceChecks, 6), X(29), flag(kSourceSignals, 6), X(49), flag(kSinkChecks, 6), X(69),
        flag(kSinkSignals, 6),
    Y(6, 9), flag(kSourceChecks, 5), X(29), flag(kSourceSignals, 5), X(49), flag(kSinkChecks, 5), X(69),
        flag(kSinkSignals, 5),
    Y(7, 9), flag(kSourceChecks, 4), X(29), flag(kSourceSignals, 4), X(49), flag(kSinkChecks, 4), X(69),
        flag(kSinkSignals, 4),
    Y(8, 29), flag(kSourceSignals, 3), X(49), flag(kSinkChecks, 3), X(69), flag(kSinkSignals, 3),
    Y(9, 29), flag(kSourceSignals, 2), X(49), flag(kSinkChecks, 2), X(69), flag(kSinkSignals, 2),
    Y(10, 9), flag(kSourceChecks, 3), X(29), flag(kSourceSignals, 1), X(49), flag(kSinkChecks, 1), X(69),
        flag(kSinkSignals, 1),
    Y(11, 9), flag(kSourceChecks, 2), X(29), flag(kSourceSignals, 0), X(49), flag(kSinkChecks, 0), X(69),
        flag(kSinkSignals, 0),
    Y(12, 9), flag(kSourceChecks, 1), X(29), flag(kSourceChecks, 0), X(49), flag(kSinkCounters, 7), X(69),
        flag(kSinkCounters, 4),
    Y(13, 28), smallDigits(kSourceState), X(49), flag(kSinkCounters, 6), X(68), smallDigits(kSinkState),
    Y(14, 49), flag(kSinkCounters, 5),
    Y(15, 9), H(kChannel, kCommandCounter, 4, 1, down(28)), at(0),
    Y(16, 9), H(kChannel, kCommandWord, 4, 0, down(72)), at(16),
    shared(Shared::ControllerFields),   // the controller; switches AIND on for the subchannel words
    routine(Routine::MultiplyBaseBy4),   // base = channel x 4: the first subchannel word of this channel is 32 + base
    Y(18, 1), numberedSubchannelRow(32, 13, kControlWord),
    Y(19, 1), numberedSubchannelRow(33, 13, kDataWord),
    Y(21, 1), numberedSubchannelRow(34, 13, kControlWord),
    Y(22, 1), numberedSubchannelRow(35, 13, kDataWord));

constexpr FramePair kChannelB{kStatic.bytes(), kDynamic.bytes()};

}  // namespace

constinit const FramePair kFrame30 = kChannelB;
constinit const FramePair kFrame31 = kChannelB;
constinit const FramePair kFrame32 = kChannelB;
constinit const FramePair kFrame33 = kChannelB;
constinit const FramePair kFrame34 = kChannelB;
constinit const FramePair kFrame35 = kChannelB;
constinit const FramePair kFrame36 = kChannelB;
constinit const FramePair kFrame37 = kChannelB;

}  // namespace velzor
