#include "core/console_services.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/monitor_state.h"
#include "core/status_rows.h"
#include "frames/description.h"
#include "frames/frame_records.h"
#include "link/interface_map.h"
#include "link/link.h"
#include "link/memory.h"
#include "platform/cp866_text.h"

namespace velzor {

namespace {

using namespace desc;

constexpr uint8_t kDosKeyboardFlag = 0x02;
// The Г mark: the generator runs when a mode or period bit reads back (АРБ does not count).
constexpr uint8_t kGeneratorRunning = imap::readBackBit(imap::kGeneratorMode, imap::kGeneratorReadBack) |
                                      imap::readBackBit(imap::kGeneratorPeriod, imap::kGeneratorReadBack);
constexpr int kNameBytes = 8;

constexpr auto kPromptOnly = describe(status::keep, Y(Place::kPrompt), text("ПМ> "));
constexpr auto kUnknownName = cp866Text("Кто там?");
constexpr auto kOsNamePrefix = cp866Text("ТОРВИК");
constexpr auto kOsShownPrefix = cp866Text("ТОРВИК1");
constexpr auto kOsTag = describe(status::keep, Y(Place::kProgramName), text("ТОРВИК1"), text("53"), text("   "));
constexpr std::size_t kOsTagVersion = 1 + 3 + 7;  // after the lead byte, Y and "ТОРВИК1"
static_assert(kOsTag.data[kOsTagVersion] == '5' && kOsTag.data[kOsTagVersion + 1] == '3');

bool isControlCharacter(uint8_t c) { return c < 0x20 || c == 0x7F; }

// The old buffer is released only once the new one has been obtained.
bool obtainTransferBuffer(TransferBuffer& transfer) {
  try {
    std::vector<uint8_t> fresh(static_cast<size_t>(transfer.transferBufferWords) * kMemoryWordRecordBytes);
    transfer.bytes.swap(fresh);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

void setDosKeyboardFlag(Keyboard& keyboard, bool on) {
  uint8_t& status = keyboard.statusByte;
  status = on ? (status | kDosKeyboardFlag) : (status & static_cast<uint8_t>(~kDosKeyboardFlag));
}

bool allocateTransferBuffer(TransferBuffer& transfer, FrameRecords& console) {
  if (transfer.transferBufferWords <= kMaximumTransferWords && obtainTransferBuffer(transfer)) return true;
  transfer.transferBufferWords = transfer.fallbackWords;
  refreshStatusRows(console, status::MemoryShortDescription.bytes());
  console.pc.console.tellMessage(cp866Text(status::kMemoryShortText).view());
  return false;
}

void showProgramName(FrameRecords& console, MonitorState& monitor) {
  uint8_t* word = console.word.bytes.data();
  readMemoryWord(console.pc.port, word, 0);
  word[1 + kNameBytes] = 0;
  const std::string_view name(reinterpret_cast<const char*>(word + 1), kNameBytes);
  std::string shown;
  if (std::any_of(name.begin(), name.end(), [](char c) { return isControlCharacter(static_cast<uint8_t>(c)); })) {
    shown = kUnknownName.view();
  } else if (name.starts_with(kOsNamePrefix.view())) {
    monitor.osVersion = {static_cast<uint8_t>(name[6]), static_cast<uint8_t>(name[7])};
    shown = std::string(kOsShownPrefix.view()) + std::string(name.substr(6, 2));
  } else {
    shown = name;
  }
  // The field is blanked first: a saved file's name, right-aligned from column 67, would
  // otherwise show on behind a shorter name.
  refreshStatusRows(console, status::NameFieldBlankDescription.bytes());
  setCursor(console, placeOf(Place::kProgramName));
  console.pc.console.write(shown);
  refreshStatusRows(console, status::EmptyDescription.bytes());
  placeInputCursor(console);
}

void writeProgramName(PortIo& port, WordBuffer& buffer, std::string_view name) {
  uint8_t* word = buffer.bytes.data();
  std::fill(word + 1, word + 1 + kNameBytes, ' ');
  for (size_t i = 0; i < name.size() && i < kNameBytes && name[i] != 0; ++i) word[1 + i] = static_cast<uint8_t>(name[i]);
  setCheckBits(word);
  writeMemoryWord(port, word, 0);
}

void blankScreenImage(ScreenImage& screen, const Attributes& attributes) {
  blankCells(screen, 0, static_cast<int>(kScreenBytes), attributes.statusAttribute);
}

void showPrompt(FrameRecords& console, const MonitorState& monitor) {
  if (monitor.osRunning) drawOsTag(console, monitor);
  refreshStatusRows(console, kPromptOnly.bytes());
}

void updateGeneratorMark(FrameRecords& console) {
  const uint8_t generator = linkSelectAndRead(console.pc.port, imap::kGeneratorReadBack, 0);
  refreshStatusRows(console, (generator & kGeneratorRunning) ? status::GeneratorMarkOn.bytes() : status::GeneratorMarkOff.bytes());
}

void drawOsTag(FrameRecords& console, const MonitorState& monitor) {
  auto tag = kOsTag;
  for (int i = 0; i < 2; ++i) {
    const uint8_t c = monitor.osVersion[static_cast<size_t>(i)];
    // A version byte that the interpreter would take as a command is shown as "?".
    tag.data[kOsTagVersion + static_cast<size_t>(i)] = isCommandByte(c) ? '?' : c;
  }
  refreshStatusRows(console, tag.bytes());
}

}  // namespace velzor
