#include "programs/image_files.h"

#include <algorithm>
#include <memory>

#include "core/console.h"
#include "core/line_editor.h"
#include "core/main_loop.h"
#include "core/status_rows.h"
#include "core/text.h"
#include "link/memory.h"
#include "link/memory_image_file.h"

namespace velzor {

namespace {

static_assert(kImageRecordBytes == kMemoryWordRecordBytes);

constexpr const char* kChunkCounter = "\x1b[25;1H   \b\b%d";
constexpr const char* kFailedName = "\x1b[24;20H%s";
constexpr auto kStartAddress = cp866Text("\x1b[25;7HНач.адpес:");
constexpr auto kWordCount = cp866Text("; Длина в словах В-Т:");
constexpr auto kSeconds = cp866Text("  %ld сек");

// Reasons of our own, where the C library has none: the file does not hold what it promises.
constexpr auto kShortHeader = cp866Text("файл короче заголовка образа (9 байт)");
constexpr auto kNoWords = cp866Text("в заголовке образа 0 слов");
constexpr auto kShortWords = cp866Text("в файле меньше слов, чем в заголовке");
constexpr auto kNoBuffer = cp866Text("нет буфера обмена");

constexpr uint32_t kTicksPerDay = 0x1800B0;  // the BIOS count restarts at midnight
constexpr uint32_t kMaximumBlockWords = 0xFFFF;  // one block operation moves at most this many

std::string_view faultReason(ImageFault fault) {
  switch (fault) {
    case ImageFault::kShortHeader: return kShortHeader.view();
    case ImageFault::kNoWords: return kNoWords.view();
    case ImageFault::kShortWords: return kShortWords.view();
    case ImageFault::kNone: break;
  }
  return {};
}

// The records the buffer holds, as one block operation can move them.
uint32_t bufferWords(const TransferBuffer& transfer) {
  const auto held = static_cast<uint32_t>(transfer.bytes.size() / kMemoryWordRecordBytes);
  return std::min({transfer.transferBufferWords, held, kMaximumBlockWords});
}

// count bytes or a reason: the library's text for an error, ours for a file that ends early.
bool readExactly(FileHandle& file, uint8_t* destination, long count, std::string& reason) {
  const long got = file.read(destination, count);
  if (got == count) return true;
  reason = got < 0 ? file.lastError() : std::string(kShortWords.view());
  return false;
}

int failLoad(Console& console, std::string_view name, std::string_view reason) {
  reportFileError(console, name, reason);
  console.imageFiles.cache.valid = false;
  return -1;
}

// The header is checked against the file's size before a single word goes to memory.
int loadImageFile(Console& console, const std::string& name) {
  ImageCache& cache = console.imageFiles.cache;
  std::string reason;
  const std::unique_ptr<FileHandle> file = console.pc.files.open(name, FileMode::Read, reason);
  if (!file) return failLoad(console, name, reason);
  writeProgramName(console, name);
  showProgramName(console);
  const uint32_t chunk = bufferWords(console.transfer);
  if (chunk == 0) return failLoad(console, name, kNoBuffer.view());
  uint8_t* buffer = console.transfer.bytes.data();
  const long read = file->read(buffer, kImageHeaderBytes);
  if (read < 0) return failLoad(console, name, file->lastError());
  const long size = file->length();
  if (size < 0) return failLoad(console, name, file->lastError());
  const ImageHeader header = read == kImageHeaderBytes ? decodeImageHeader(buffer) : ImageHeader{};
  if (const ImageFault fault = checkImage(read < kImageHeaderBytes ? 0 : static_cast<uint64_t>(size), header);
      fault != ImageFault::kNone) {
    return failLoad(console, name, faultReason(fault));
  }
  cache.start = header.start;
  cache.length = header.length;
  uint32_t remaining = header.length;
  uint32_t address = header.start;
  for (int counter = 1; remaining > 0; ++counter) {
    console.pc.console.print(kChunkCounter, counter);
    if (remaining > chunk) cache.valid = false;  // the image no longer fits the buffer
    const uint32_t words = std::min(remaining, chunk);
    if (!readExactly(*file, buffer, static_cast<long>(words) * kMemoryWordRecordBytes, reason)) {
      return failLoad(console, name, reason);
    }
    writeMemoryBlock(console.pc.port, buffer, address, static_cast<uint16_t>(words));
    address += words;
    remaining -= words;
  }
  showLoadSummary(console, header.start);
  return 0;
}

// The buffer still holds the image from its first record on; the file is not opened.
int reloadCachedImage(Console& console) {
  const ImageCache& cache = console.imageFiles.cache;
  writeMemoryBlock(console.pc.port, console.transfer.bytes.data(), cache.start, static_cast<uint16_t>(cache.length));
  showLoadSummary(console, cache.start);
  return 0;
}

void printAddress(Console& console, uint32_t value) {
  console.pc.console.print(console.selection.displayFormat != kOctal ? "%lx" : "%lo", static_cast<unsigned long>(value));
}

}  // namespace

std::string typedArgument(const Console& console) {
  const CommandLine& line = console.line;
  std::string argument;
  for (auto i = static_cast<size_t>(console.dispatch.argCursor); i < line.text.size() && line.text[i] != 0; ++i) {
    // A line not typed key by key (handed over whole) has only its upper-cased form.
    const bool typed = upperCase866(line.typed[i]) == line.text[i];
    argument.push_back(static_cast<char>(typed ? line.typed[i] : line.text[i]));
  }
  while (!argument.empty() && argument.back() == ' ') argument.pop_back();
  return argument;
}

void applyFileNameRule(std::string& name, std::string_view extension) {
  if (name.find('.') == std::string::npos) name += extension;
}

int loadImage(Console& console, std::string& name) {
  ImageFileState& files = console.imageFiles;
  ImageCache& cache = files.cache;
  console.monitor.osRunning = false;
  files.operationTimer = console.pc.clock.biosTicks();
  if (name.empty()) name = cache.name;
  if (cache.valid && name == cache.name) return reloadCachedImage(console);
  cache.name = name;
  cache.valid = true;
  applyFileNameRule(name, kImageExtension);
  return loadImageFile(console, name);
}

void showLoadSummary(Console& console, uint32_t start) {
  console.pc.console.write(kStartAddress.view());
  printAddress(console, start);
  console.pc.console.write(kWordCount.view());
  printAddress(console, console.imageFiles.cache.length);
  showElapsedSeconds(console);
}

void showElapsedSeconds(Console& console) {
  const uint32_t now = console.pc.clock.biosTicks();
  const uint32_t start = console.imageFiles.operationTimer;
  const uint32_t ticks = now >= start ? now - start : now + kTicksPerDay - start;
  console.pc.console.print(kSeconds.format(), static_cast<long>(static_cast<uint64_t>(ticks) * 10 / 182));
}

void reportFileError(Console& console, std::string_view name, std::string_view reason) {
  console.pc.console.print(kFailedName, std::string(name).c_str());
  console.pc.console.write(" : ");
  console.pc.console.write(reason);
  console.pc.console.write("\n");
  refreshStatusRows(console, status::NameFieldBlankDescription.bytes());
}

uint16_t loadDirective(Console& console, int passFailure) {
  std::string name = typedArgument(console);
  const int result = loadImage(console, name);
  return passFailure != 0 && result != 0 ? static_cast<uint16_t>(result) : 0;
}

}  // namespace velzor
