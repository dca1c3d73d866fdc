#pragma once
// State of the frame display and of the field routines, kept between displays.
#include <array>
#include <cstdint>

#include "frames/catalogue.h"
#include "platform/clock.h"

namespace velzor {

struct FrameDisplayState {
  int16_t lastShownFrame = -1;
  bool fullRebuildRequest = true;
  std::array<uint16_t, 2> consoleValue{};  // 0: the start register read back before the fields; 1: generator period
  uint16_t generatorMode = 0;
  DosTime stopStart{};
  // Help is over rows 2-23: a frame drawn meanwhile waits in the image until help is left.
  bool helpOver = false;
  bool drawnUnderHelp = false;
  Catalogue catalogue;  // the tables behind the frame numbers and the commands % and @
};

struct OsTableCache {
  uint32_t listPointers = 0;  // X1
  uint32_t moduleTable = 0;   // X2
  bool valid = false;
};

struct FieldRoutineState {
  uint32_t wordAddress = 0;
  std::array<uint8_t, 8> lastWordCopy{};
  std::array<uint8_t, 8> previousWordCopy{};
  OsTableCache osTableCache;
  uint32_t listBase = 0;       // T
  uint32_t pageBase = 0;       // Z
  uint32_t valueAddress = 0;   // V
  uint32_t stopCode = 0;
  uint32_t moduleAddress = 0;  // M
  bool memoryListing64 = false;  // ПАМ format Д: routine 42 skips two bytes
  uint8_t indexRegisterSelector = 0;  // routine 3: the И register that РК names, for shared 1 and 4
};

}  // namespace velzor
