// The FrameTable and the lookups into the catalogue's three tables.
#include "frames/catalogue.h"

#include <array>

#include "frames/catalogue/frames.h"
#include "frames/description.h"

namespace velzor {
namespace {

constexpr auto kEmpty = desc::describe();

constexpr uint8_t A = kAccessAind;
constexpr uint8_t W = kAccessWri;
constexpr uint8_t R = kReadWhileRunning;
constexpr uint8_t None = kAccessNone;

// A row of the FrameTable as written here: the frame's pair of descriptions, base value, flags.
struct FrameRow {
  const FramePair* pair;
  int8_t base;
  uint8_t flags;
};

constexpr FramePair kNoFrame{kEmpty.bytes(), kEmpty.bytes()};
const FramePair kFrame60{kFrame60Static, kFrame60Dynamic.data()};

constexpr FrameRow frame(const FramePair& pair, int8_t base, uint8_t flags) { return FrameRow{&pair, base, flags}; }
constexpr FrameRow absent() { return FrameRow{&kNoFrame, 0, kNotAvailable}; }

//                                                    no.  title
constexpr auto kFrameTable = std::to_array<FrameRow>({
    frame(kFrame0, 0, A),                                 //  0  ОБЩИЙ  КАДР
    frame(kFrame1, 0, A),                                 //  1  Иi,ИСi,АУ
    frame(kFrame2, 0, A),                                 //  2  БАСi,БРСi
    frame(kFrame3, 0, A),                                 //  3  БАЗi,БРЗi
    frame(kFrame4, 0, A),                                 //  4  ВЛБi,БРЧi
    frame(kFrame5, 0, A),                                 //  5  РЕГИСТР ВНУТРЕННИХ ПРЕРЫВАНИЙ
    frame(kFrame6, 0, A),                                 //  6  РЕГИСТРЫ АДРЕСА ПАМЯТИ
    frame(kFrame7, 0, A),                                 //  7  0...31РАМ0...31РАФ
    frame(kFrame8, 0, A),                                 //  8  32...63РАМ32...63РАФ
    frame(kFrame9, 0, A),                                 //  9  КАДР  ДЛЯ  ПРОГРАММИСТОВ
    frame(kFrame10, 0, W),                                // 10  УПРАВЛЯЮЩИЕ СЛОВА ПАМЯТИ
    frame(kFrame11, 0, W | R),                            // 11  КОРРЕКТИРУЕМЫЕ ОШИБКИ СЧИТЫВАНИЯ
    absent(),                                             // 12
    frame(kFrame13, 0, A),                                // 13  РЕГИСТРЫ ЧИСЛА КАНАЛОВ Ч0 И Ч2
    absent(), absent(), absent(), absent(), absent(), absent(),  // 14-19
    frame(kFrame20, 0, None),                             // 20  КАНАЛ С 0
    frame(kFrame21, 1, None),                             // 21  КАНАЛ С 1
    frame(kFrame22, 2, None),                             // 22  КАНАЛ С 2
    frame(kFrame23, 3, None),                             // 23  КАНАЛ С 3
    absent(), absent(), absent(), absent(), absent(), absent(),  // 24-29
    frame(kFrame30, 0, None),                             // 30  КАНАЛ Б 0
    frame(kFrame31, 1, None),                             // 31  КАНАЛ Б 1
    frame(kFrame32, 2, None),                             // 32  КАНАЛ Б 2
    frame(kFrame33, 3, None),                             // 33  КАНАЛ Б 3
    frame(kFrame34, 4, None),                             // 34  КАНАЛ Б 4
    frame(kFrame35, 5, None),                             // 35  КАНАЛ Б 5
    frame(kFrame36, 6, None),                             // 36  КАНАЛ Б 6
    frame(kFrame37, 7, None),                             // 37  КАНАЛ Б 7
    frame(kFrame38, 0, A),                                // 38  СОДЕРЖАНИЕ  КАДРОВ
    frame(kFrame39, 0, R),                                // 39  ПРОПУСКНАЯ СПОСОБНОСТЬ БАЙТОВЫХ КАНАЛОВ
    frame(kFrame40, 0, R),                                // 40  К40...К59  КАДРЫ ОС
    frame(kFrame41, 1, R),                                // 41
    frame(kFrame42, 2, R),                                // 42
    frame(kFrame43, 3, R),                                // 43
    frame(kFrame44, 4, R),                                // 44
    absent(), absent(), absent(), absent(), absent(),     // 45-49
    absent(), absent(), absent(), absent(), absent(),     // 50-54
    absent(), absent(), absent(), absent(), absent(),     // 55-59
    frame(kFrame60, 0, R),                                // 60  К60  КАДР  ПАМЯТИ
    frame(kFrame61, 0, A),                                // 61  the OS stop report
});
static_assert(kFrameTable.size() == kFrameCount, "one row per frame number 0-61");

// The descriptions live in other files; their addresses are taken once, at the first lookup.
std::array<FrameEntry, kFrameCount> resolvedTable() {
  std::array<FrameEntry, kFrameCount> entries{};
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const FrameRow& row = kFrameTable[n];
    entries[n] = FrameEntry{row.pair->staticDescription, row.pair->dynamicDescription, row.base, row.flags};
  }
  return entries;
}

}  // namespace

const FrameEntry& frameEntry(int frameNumber) {
  static const std::array<FrameEntry, kFrameCount> entries = resolvedTable();
  return entries[static_cast<std::size_t>(frameNumber)];
}

const uint8_t* sharedDescription(int entry) { return sharedDescriptionBytes(static_cast<Shared>(entry)); }

const uint8_t* wordFormat(int entry, int displayFormat) {
  return kWordFormats[static_cast<std::size_t>(entry)][static_cast<std::size_t>(displayFormat)];
}

}  // namespace velzor
