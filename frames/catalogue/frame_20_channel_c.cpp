// Frames 20-23: the С channels 0-3. The four frames share their descriptions; the base (the
// channel number) selects the channel's registers, and after the controller block the base
// times 8 selects the channel's subchannel words.
#include "frames/catalogue/channel_rows.h"
#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

using namespace desc;
using channel::kControlWord;
using channel::kDataWord;
using channel::subchannelRow;

// The С channel registers, read under selector base + 0 (the channel number 0-3).
constexpr int kCommand = 0xA4;     // ОПЗП ОПСЧ ОППВВ ОППК АДРК УПРК ИНФК ДАНК, bits 7-0
constexpr int kAdapter = 0xA5;     // АДРА УПРА ИНФА ДАНА РАБА ВБРА ОТКА МРКА, bits 7-0
constexpr int kBlocks = 0xA6;      // ВБРК БЛКК ТРБА, bits 7-5
constexpr int kBus = 0xA7;         // ШИНА, then ВХРП, ВХРВ, ВЫРП, ВЫРВ in 0xA8-0xAB
constexpr int kCheckBits = 0xAC;   // КР of ШИНА ВХРП - ВЫРП ВЫРВ, bits 4-0
constexpr int kStateCount = 0xAD;  // ССК, then К and СЧБ in 0xAE and 0xAF (bits 4-0)
constexpr int kState = 0xB0;       // ТФСПРЕ ТХОТКА РУОШЧА ТСЧТН ГВЫРПД ГВЫРПК ТОКОН ТПСВ, bits 7-0
constexpr int kStateMore = 0xB1;   // ТПС ТИНА МРКВХРП, bits 7-5
constexpr int kFlags = 0xB2;       // ФЛНПК: ВВТ КБПС ОКК ЦК, bits 7-4
constexpr int kFlagsPk = 0xB3;     // ФЛПК: ИМ 12Т ИКАК ИКАД БАО, bits 7-3
constexpr int kEnd = 0xB4;         // ХАР-КА ВУКОРК ВУДЛК ОШАМ ОШАС ОШЧМ ОШСЧ НОШП, bits 7-0
constexpr int kEndMore = 0xB5;     // ОШЧА СЧМ СЧС, bits 7-5
constexpr int kSubchannelState = 0xC9;  // СС of subchannel 0, under the subchannel selector

constexpr auto flag(int reg, int number) { return A(0, reg, bit(number)); }
constexpr auto byteDigits(int reg) { return G(0, reg, octal(7, 2, 3, 3)); }
constexpr auto smallDigits(int reg) { return G(0, reg, octal(4, 2, 3)); }

constexpr auto kStatic = describe(
    Y(1, 33), W("КАНАЛ С"), routine(Routine::WriteFrameDigit),
    Y(2, 6), text("КОП"), X(26), text("КР  СОСТОЯНИЕ АППАРАТУРЫ   ФЛНПК   ЗАВЕРШ.ОПЕРАЦИИ"),
    Y(3, 3), text("ОПЗП"), X(14), text("ШИНА"), X(35), text("ССК"), X(51), text("ВВТ"), X(64), text("ХАР-КА"),
    Y(4, 3), text("ОПСЧ"), X(14), text("ВХРП"), X(37), text("К"), X(50), text("КБПС"), X(64), text("ВУКОРК"),
    Y(5, 2), text("ОППВВ"), X(14), text("ВХРВ"), X(27), text("-"), X(35), text("СЧБ"), X(51), text("ОКК"),
        X(65), text("ВУДЛК"),
    Y(6, 3), text("ОППК"), X(14), text("ВЫРП"), X(32), text("ТФСПРЕ"), X(52), text("ЦК"), X(66), text("ОШАМ"),
    Y(7, 6), text("-"), X(14), text("ВЫРВ"), X(32), text("ТХОТКА"), X(66), text("ОШАС"),
    Y(8, 3), text("АДРК"), X(16), text("АДРА"), X(32), text("РУОШЧА"), X(53), text("ФЛПК"), X(66), text("ОШЧМ"),
    Y(9, 3), text("УПРК"), X(16), text("УПРА"), X(33), text("ТСЧТН"), X(52), text("ИМ"), X(66), text("ОШСЧ"),
    Y(10, 3), text("ИНФК"), X(16), text("ИНФА"), X(32), text("ГВЫРПД"), X(51), text("12Т"), X(66), text("НОШП"),
    Y(11, 3), text("ДАНК"), X(16), text("ДАНА"), X(32), text("ГВЫРПК"), X(50), text("ИКАК"), X(66), text("ОШЧА"),
    Y(12, 5), text("-"), X(16), text("РАБА"), X(33), text("ТОКОН"), X(50), text("ИКАД"),
    Y(13, 3), text("ВБРК"), X(16), text("ВБРА"), X(34), text("ТПСВ"), X(51), text("БАО"), X(66), text("СЧМ"),
    Y(14, 5), text("-"), X(16), text("ОТКА"), X(35), text("ТПС"), X(66), text("СЧС"),
    Y(15, 5), text("-"), X(16), text("МРКА"), X(34), text("ТИНА"),
    Y(16, 3), text("БЛКК"), X(16), text("ТРБА"), X(31), text("МРКВХРП"),
    Y(17, 4), text("j"), X(23), text("М К П"), X(45), text("ТЕГ КЛ КП"), X(58), text("СС"),
    // The subchannel numbers j within the channel, the same on every С channel's frame.
    Y(18, 4), text("0   УСК"),
    Y(19, 4), text("1   СДР"),
    Y(20, 4), text("4   АУС"),
    Y(21, 4), text("5  БУФД"),
    Y(22, 4), text("6    СС"),
    shared(Shared::ControllerLabels));

constexpr auto kDynamic = describe(
    Y(3, 10), flag(kCommand, 7), X(21), byteDigits(kBus), X(27), flag(kCheckBits, 4), X(41), smallDigits(kStateCount),
        X(57), flag(kFlags, 7), X(73), flag(kEnd, 7),
    Y(4, 10), flag(kCommand, 6), X(21), byteDigits(kBus + 1), X(27), flag(kCheckBits, 3), X(41),
        smallDigits(kStateCount + 1), X(57), flag(kFlags, 6), X(73), flag(kEnd, 6),
    Y(5, 10), flag(kCommand, 5), X(21), byteDigits(kBus + 2), X(41), smallDigits(kStateCount + 2), X(57),
        flag(kFlags, 5), X(73), flag(kEnd, 5),
    Y(6, 10), flag(kCommand, 4), X(21), byteDigits(kBus + 3), X(27), flag(kCheckBits, 1), X(42), flag(kState, 7),
        X(57), flag(kFlags, 4), X(73), flag(kEnd, 4),
    Y(7, 21), byteDigits(kBus + 4), X(27), flag(kCheckBits, 0), X(42), flag(kState, 6), X(73), flag(kEnd, 3),
    Y(8, 10), flag(kCommand, 3), X(23), flag(kAdapter, 7), X(42), flag(kState, 5), X(73), flag(kEnd, 2),
    Y(9, 10), flag(kCommand, 2), X(23), flag(kAdapter, 6), X(42), flag(kState, 4), X(57), flag(kFlagsPk, 7),
        X(73), flag(kEnd, 1),
    Y(10, 10), flag(kCommand, 1), X(23), flag(kAdapter, 5), X(42), flag(kState, 3), X(57), flag(kFlagsPk, 6),
        X(73), flag(kEnd, 0),
    Y(11, 10), flag(kCommand, 0), X(23), flag(kAdapter, 4), X(42), flag(kState, 2), X(57), flag(kFlagsPk, 5),
        X(73), flag(kEndMore, 7),
    Y(12, 23), flag(kAdapter, 3), X(42), flag(kState, 1), X(57), flag(kFlagsPk, 4),
    Y(13, 10), flag(kBlocks, 7), X(23), flag(kAdapter, 2), X(42), flag(kState, 0), X(57), flag(kFlagsPk, 3),
        X(73), flag(kEndMore, 6),
    Y(14, 23), flag(kAdapter, 1), X(42), flag(kStateMore, 7), X(73), flag(kEndMore, 5),
    Y(15, 23), flag(kAdapter, 0), X(42), flag(kStateMore, 6),
    Y(16, 10), flag(kBlocks, 6), X(23), flag(kBlocks, 5), X(42), flag(kStateMore, 5),
    shared(Shared::ControllerFields),   // the controller; switches AIND on for the subchannel words
    routine(Routine::MultiplyBaseBy8),   // base = channel x 8: the first subchannel word of this channel
    Y(18, 1), subchannelRow(0, 12, kControlWord), X(58), smallDigits(kSubchannelState),
    Y(19, 1), subchannelRow(1, 12, kDataWord),
    Y(20, 1), subchannelRow(4, 12, kControlWord),
    Y(21, 1), subchannelRow(5, 12, kDataWord),
    Y(22, 1), subchannelRow(6, 12, kDataWord));

constexpr FramePair kChannelC{kStatic.bytes(), kDynamic.bytes()};

}  // namespace

constinit const FramePair kFrame20 = kChannelC;
constinit const FramePair kFrame21 = kChannelC;
constinit const FramePair kFrame22 = kChannelC;
constinit const FramePair kFrame23 = kChannelC;

}  // namespace velzor
