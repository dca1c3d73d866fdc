#include "programs/image_files.h"

#include <algorithm>
#include <array>
#include <memory>

#include "core/arguments.h"
#include "programs/program_console.h"
#include "core/line_editor.h"
#include "core/console_services.h"
#include "core/status_rows.h"
#include "platform/cp866_text.h"
#include "frames/frame_display.h"
#include "link/memory.h"
#include "link/memory_image_file.h"
#include "platform/screen_places.h"
#include "programs/settings.h"

namespace velzor {

namespace {

static_assert(kImageRecordBytes == kMemoryWordRecordBytes);

constexpr auto kChunkCounter = textAt(Place::kMessage, "   \b\b%d");
constexpr auto kFailedName = textAt(Place::kFileError, "%s");
constexpr std::size_t kFailedNameCells = 67 - 20;  // row 24, columns 20-66: the program-name field follows
constexpr std::string_view kSeparator = " : ";
constexpr std::string_view kCutMark = "...";
constexpr std::size_t kReasonCells = kFailedNameCells - kSeparator.size() - kCutMark.size() - 1;  // a name keeps a character
constexpr auto kSavedName = textAt(Place::kNameField, "%*.*s");
constexpr int kSavedNameCells = 13;
constexpr auto kSaved = cp866Text(" Файл сформирован");
constexpr auto kStartAddress = textAt(Place::kStartAddress, "Нач.адpес:");
constexpr auto kWordCount = cp866Text("; Длина в словах В-Т:");
constexpr auto kSeconds = cp866Text("  %ld сек");

// Reasons of our own, where the C library has none: the file does not hold what it promises.
constexpr auto kShortHeader = cp866Text("файл короче заголовка (9 байт)");
constexpr auto kNoWords = cp866Text("в заголовке образа 0 слов");
constexpr auto kShortWords = cp866Text("слов меньше, чем в заголовке");
constexpr auto kTooManyWords = cp866Text("слов больше, чем в памяти");
constexpr auto kNoBuffer = cp866Text("нет буфера обмена");
constexpr auto kSmallBuffer = cp866Text("буфер обмена меньше 3 слов");
static_assert(kMinimumTransferWords == 3, "kSmallBuffer names the fewest words");
constexpr auto kNothingRecorded = cp866Text("кадр ещё не показан");
constexpr auto kEmptySnapshot = cp866Text("файл снимка пуст");
constexpr auto kLongSnapshot = cp866Text("снимок длиннее 1200 байт");

constexpr uint32_t kTicksPerDay = 0x1800B0;  // the BIOS count restarts at midnight

using SnapshotBytes = std::array<uint8_t, std::tuple_size_v<decltype(FrameRecording::bytes)>>;

std::string_view faultReason(ImageFault fault) {
  switch (fault) {
    case ImageFault::kShortHeader: return kShortHeader.view();
    case ImageFault::kNoWords: return kNoWords.view();
    case ImageFault::kShortWords: return kShortWords.view();
    case ImageFault::kTooManyWords: return kTooManyWords.view();
    case ImageFault::kNone: break;
  }
  return {};
}

// The records the buffer holds, as one block operation can move them.
uint32_t bufferWords(const TransferBuffer& transfer) {
  const auto held = static_cast<uint32_t>(transfer.bytes.size() / kMemoryWordRecordBytes);
  return std::min({transfer.transferBufferWords, held, kLargestBlockCount});
}

// count bytes or a reason: the library's text for an error, ours for a file that ends early.
bool readExactly(FileHandle& file, uint8_t* destination, long count, std::string& reason) {
  const long got = file.read(destination, count);
  if (got == count) return true;
  reason = got < 0 ? file.lastError() : std::string(kShortWords.view());
  return false;
}

bool failLoad(ProgramConsole& console, std::string_view name, std::string_view reason) {
  reportFileError(console, name, reason);
  console.imageFiles.cache.valid = false;
  return false;
}

// The header, checked against the file's size before a single word goes to memory.
bool readImageHeader(FileHandle& file, uint8_t* buffer, ImageHeader& header, std::string& reason) {
  const long read = file.read(buffer, kImageHeaderBytes);
  const long size = read < 0 ? -1 : file.length();
  if (size < 0) {
    reason = file.lastError();
    return false;
  }
  header = read == kImageHeaderBytes ? decodeImageHeader(buffer) : ImageHeader{};
  const ImageFault fault = checkImage(read < kImageHeaderBytes ? 0 : static_cast<uint64_t>(size), header);
  reason = faultReason(fault);
  return fault == ImageFault::kNone;
}

// Each chunk goes to memory as soon as it is read; an image of more than one chunk is not cached.
bool loadChunks(ProgramConsole& console, FileHandle& file, ImageHeader header, uint32_t chunk, std::string& reason) {
  uint8_t* buffer = console.transfer.bytes.data();
  uint32_t remaining = header.length;
  uint32_t address = header.start;
  for (int counter = 1; remaining > 0; ++counter) {
    console.pc.console.print(kChunkCounter.format(), counter);
    console.pc.keyboard.betweenChunks();
    if (remaining > chunk) console.imageFiles.cache.valid = false;
    const uint32_t words = std::min(remaining, chunk);
    if (!readExactly(file, buffer, static_cast<long>(words) * kMemoryWordRecordBytes, reason)) return false;
    writeMemoryBlock(console.pc.port, buffer, address, static_cast<uint16_t>(words));
    address += words;
    remaining -= words;
  }
  return true;
}

bool loadImageFile(ProgramConsole& console, const std::string& name) {
  ImageCache& cache = console.imageFiles.cache;
  std::string reason;
  const std::unique_ptr<FileHandle> file = console.pc.files.open(name, FileMode::Read, reason);
  if (!file) return failLoad(console, name, reason);
  writeProgramName(console.pc.port, console.word, name);
  showProgramName(console, console.monitor);
  const uint32_t chunk = bufferWords(console.transfer);
  if (chunk == 0) return failLoad(console, name, kNoBuffer.view());
  ImageHeader header;
  if (!readImageHeader(*file, console.transfer.bytes.data(), header, reason)) return failLoad(console, name, reason);
  cache.start = header.start;
  cache.length = header.length;
  if (!loadChunks(console, *file, header, chunk, reason)) return failLoad(console, name, reason);
  showLoadSummary(console, header.start);
  return true;
}

// The buffer still holds the image from its first record on; the file is not opened.
bool reloadCachedImage(ProgramConsole& console) {
  const ImageCache& cache = console.imageFiles.cache;
  writeMemoryBlock(console.pc.port, console.transfer.bytes.data(), cache.start, static_cast<uint16_t>(cache.length));
  showLoadSummary(console, cache.start);
  return true;
}

bool failSave(ProgramConsole& console, std::string_view name, std::string_view reason) {
  reportFileError(console, name, reason);
  return false;
}

// The header and the first chunk go out in one write, later chunks from the buffer's start.
bool saveChunks(ProgramConsole& console, FileHandle& file, ImageHeader header, uint32_t chunk) {
  uint8_t* buffer = console.transfer.bytes.data();
  encodeImageHeader(buffer, header);
  uint32_t remaining = header.length;
  uint32_t address = header.start;
  long offset = kImageHeaderBytes;
  for (int counter = 1; remaining > 0; ++counter) {
    console.pc.console.print(kChunkCounter.format(), counter);
    console.pc.keyboard.betweenChunks();
    const uint32_t words = std::min(remaining, chunk);
    readMemoryBlock(console.pc.port, buffer + offset, address, static_cast<uint16_t>(words));
    const long bytes = offset + static_cast<long>(words) * kMemoryWordRecordBytes;
    if (file.write(buffer, bytes) != bytes) return false;
    address += words;
    remaining -= words;
    offset = 0;
  }
  return true;
}

// The recording as the last frame display left it: its frame number and the values it read.
bool saveSnapshot(ProgramConsole& console, const std::string& name, std::string& reason) {
  const FrameRecording& recording = console.recording;
  const long size = std::min<long>(recording.position, static_cast<long>(recording.bytes.size()));
  if (size < 1) {
    reason = kNothingRecorded.view();
    return false;
  }
  const std::unique_ptr<FileHandle> file = console.pc.files.replace(name, reason);
  if (!file) return false;
  if (file->write(recording.bytes.data(), size) == size && file->commit()) return true;
  reason = file->lastError();
  return false;
}

// Reads one byte more than a snapshot may hold, so that a longer file is seen as such.
long readSnapshot(ProgramConsole& console, const std::string& name, SnapshotBytes& snapshot, std::string& reason) {
  const std::unique_ptr<FileHandle> file = console.pc.files.open(name, FileMode::Read, reason);
  if (!file) return -1;
  std::array<uint8_t, std::tuple_size_v<SnapshotBytes> + 1> bytes{};
  const long size = file->read(bytes.data(), static_cast<long>(bytes.size()));
  if (size < 0) reason = file->lastError();
  if (size == 0) reason = kEmptySnapshot.view();
  if (size > static_cast<long>(snapshot.size())) reason = kLongSnapshot.view();
  if (!reason.empty()) return -1;
  std::copy_n(bytes.begin(), snapshot.size(), snapshot.begin());
  return size;
}

// The file name typed as the argument with the extension rule applied; "" when none was typed.
std::string fileNameArgument(const ProgramConsole& console, std::string_view extension) {
  std::string name = typedArgument(console);
  if (!name.empty()) applyFileNameRule(name, extension);
  return name;
}

// The message stands on row 24 from column 20 to 66 at most: a longer name loses its beginning,
// so that the reason stays whole, the program-name field is left to itself and the message
// never runs into row 25, where its line end would scroll the whole screen up.
std::string shownFileName(std::string_view name, std::string_view reason) {
  const std::size_t room = kFailedNameCells - kSeparator.size() - std::min(reason.size(), kReasonCells);
  if (name.size() <= room) return std::string(name);
  return std::string(kCutMark) + std::string(name.substr(name.size() - (room - kCutMark.size())));
}

void printAddress(ProgramConsole& console, uint32_t value) {
  console.pc.console.print(console.selection.displayFormat != kOctal ? "%lx" : "%lo", static_cast<unsigned long>(value));
}

// Names are one image's as the lookup finds files: whatever their case, but a name that leads to
// another file (one spelt exactly so) or that is written otherwise ("prog.tst" for "prog") is another.
bool sameImageName(const ProgramConsole& console, std::string_view typed, std::string_view cached) {
  if (!std::equal(typed.begin(), typed.end(), cached.begin(), cached.end(), [](char a, char b) {
        return upperCase866(static_cast<uint8_t>(a)) == upperCase866(static_cast<uint8_t>(b));
      })) {
    return false;
  }
  std::string typedFile(typed);
  std::string cachedFile(cached);
  applyFileNameRule(typedFile, kImageExtension);
  applyFileNameRule(cachedFile, kImageExtension);
  return console.pc.files.foundName(typedFile) == console.pc.files.foundName(cachedFile);
}

}  // namespace

std::string typedArgument(const ProgramConsole& console) { return typedArgument(console, console.dispatch.argCursor); }

std::string typedArgument(const ProgramConsole& console, int position) {
  const CommandLine& line = console.line;
  std::string argument;
  for (auto i = static_cast<size_t>(position); i < line.text.size() && line.text[i] != 0; ++i) {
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

bool loadImage(ProgramConsole& console, std::string& name) {
  ImageFileState& files = console.imageFiles;
  ImageCache& cache = files.cache;
  console.monitor.osRunning = false;
  files.operationTimer = console.pc.clock.biosTicks();
  if (name.empty()) name = cache.name;
  if (cache.valid && sameImageName(console, name, cache.name)) return reloadCachedImage(console);
  cache.name = name;
  cache.valid = true;
  applyFileNameRule(name, kImageExtension);
  return loadImageFile(console, name);
}

bool saveImage(ProgramConsole& console, int32_t start, int32_t end, std::string& name) {
  ImageFileState& files = console.imageFiles;
  files.operationTimer = console.pc.clock.biosTicks();
  files.cache.valid = false;  // the save fills the buffer with other words
  std::string reason;
  const std::unique_ptr<FileHandle> file = console.pc.files.replace(name, reason);
  if (!file) return failSave(console, name, reason);
  console.pc.console.print(kSavedName.format(), kSavedNameCells, kSavedNameCells, name.c_str());
  const uint32_t words = bufferWords(console.transfer);
  if (words < kMinimumTransferWords) return failSave(console, name, kSmallBuffer.view());
  const ImageHeader header{static_cast<uint32_t>(start), static_cast<uint32_t>(static_cast<int64_t>(end) - start + 1)};
  if (!saveChunks(console, *file, header, words - 2) || !file->commit()) {
    return failSave(console, name, file->lastError());
  }
  // The name the save showed when it began belongs to its message.
  console.pc.console.beginMessage(std::string_view(name).substr(0, static_cast<std::size_t>(kSavedNameCells)));
  console.pc.console.write(kSaved.view());
  showElapsedSeconds(console);
  console.pc.console.endMessage();
  return true;
}

void showLoadSummary(ProgramConsole& console, uint32_t start) {
  console.pc.console.beginMessage();
  console.pc.console.write(kStartAddress.view());
  printAddress(console, start);
  console.pc.console.write(kWordCount.view());
  printAddress(console, console.imageFiles.cache.length);
  showElapsedSeconds(console);
  console.pc.console.endMessage();
}

void showElapsedSeconds(ProgramConsole& console) {
  const uint32_t now = console.pc.clock.biosTicks();
  const uint32_t start = console.imageFiles.operationTimer;
  const uint32_t ticks = now >= start ? now - start : now + kTicksPerDay - start;
  console.pc.console.print(kSeconds.format(), static_cast<long>(static_cast<uint64_t>(ticks) * 10 / 182));
}

// The blanks after the message clear the echo up to the program-name field, which is then
// blanked whole (row 24, columns 67-80): no part of the message or of a name stays in it.
void reportFileError(ProgramConsole& console, std::string_view name, std::string_view reason) {
  std::string message = shownFileName(name, reason);
  message.append(kSeparator).append(reason.substr(0, kReasonCells));
  message.resize(kFailedNameCells, ' ');
  console.pc.console.printMessage(kFailedName.format(), message.c_str());
  console.pc.console.write("\n");
  refreshStatusRows(console, status::NameFieldBlankDescription.bytes());
}

// ВВД passes a failure on, so the dispatcher leaves the screen as it was; ЗАГ shows the frame.
DirectiveResult loadDirective(ProgramConsole& console, int passFailure) {
  std::string name = typedArgument(console);
  const bool loaded = loadImage(console, name);
  return passFailure != 0 && !loaded ? DirectiveResult::Silent : DirectiveResult::Done;
}

DirectiveResult saveDirective(ProgramConsole& console, int) {
  const auto start = static_cast<int32_t>(readOctalOrHex(arguments(console)));
  const auto end = static_cast<int32_t>(readOctalOrHex(arguments(console)));
  if (end < start) return DirectiveResult::SecondBelowFirst;
  skipSpaces(arguments(console));
  std::string name = fileNameArgument(console, kImageExtension);
  if (name.empty()) return DirectiveResult::ParameterError;  // no file named ".tst" by accident
  saveImage(console, start, end, name);
  return DirectiveResult::Done;
}

DirectiveResult saveSnapshotDirective(ProgramConsole& console, int) {
  const std::string name = fileNameArgument(console, kSnapshotExtension);
  if (name.empty()) return DirectiveResult::ParameterError;
  std::string reason;
  if (!saveSnapshot(console, name, reason)) {
    reportFileError(console, name, reason);
    return DirectiveResult::Done;
  }
  console.dispatch.afterAction = kConfirm;
  return DirectiveResult::Done;
}

DirectiveResult showSnapshotDirective(ProgramConsole& console, int) {
  const std::string name = fileNameArgument(console, kSnapshotExtension);
  if (name.empty()) return DirectiveResult::ParameterError;
  SnapshotBytes snapshot{};  // past the snapshot's end the frame reads 0
  std::string reason;
  if (readSnapshot(console, name, snapshot, reason) < 0) {
    reportFileError(console, name, reason);
    return DirectiveResult::Done;
  }
  FrameRecording& recording = console.recording;
  recording.bytes = snapshot;
  recording.playback = true;
  showFrame(console, snapshot[0]);
  recording.playback = false;  // a refused frame number must not leave it for the next display
  console.dispatch.afterAction = kConfirm;
  return DirectiveResult::Done;
}

}  // namespace velzor
