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

// The chunk's number on the message row; the keyboard looks in between chunks.
void countChunk(const Platform& pc, int counter) {
  pc.console.print(kChunkCounter.format(), counter);
  pc.keyboard.betweenChunks();
}

// Each chunk goes to memory as soon as it is read.
bool loadChunks(const Platform& pc, uint8_t* buffer, FileHandle& file, ImageHeader header, uint32_t chunk, std::string& reason) {
  uint32_t remaining = header.length;
  uint32_t address = header.start;
  for (int counter = 1; remaining > 0; ++counter) {
    countChunk(pc, counter);
    const uint32_t words = std::min(remaining, chunk);
    if (!readExactly(file, buffer, static_cast<long>(words) * kMemoryWordRecordBytes, reason)) return false;
    writeMemoryBlock(pc.port, buffer, address, static_cast<uint16_t>(words));
    address += words;
    remaining -= words;
  }
  return true;
}

// As soon as the file is open the image's name goes into word 0 and the name field (an OS's
// version to the monitor's OsTag), then the words through transfer. The image's place goes into
// cache; an image of more than one chunk is not cached. False with the reason.
bool loadImageFile(FrameRecords& console, MonitorState& monitor, TransferBuffer& transfer, ImageCache& cache,
                   const std::string& name, std::string& reason) {
  const std::unique_ptr<FileHandle> file = console.pc.files.open(name, FileMode::Read, reason);
  if (!file) return false;
  writeProgramName(console.pc.port, console.word, name);
  showProgramName(console, monitor);
  const uint32_t chunk = bufferWords(transfer);
  if (chunk == 0) {
    reason = kNoBuffer.view();
    return false;
  }
  ImageHeader header;
  if (!readImageHeader(*file, transfer.bytes.data(), header, reason)) return false;
  cache.start = header.start;
  cache.length = header.length;
  if (header.length > chunk) cache.valid = false;
  return loadChunks(console.pc, transfer.bytes.data(), *file, header, chunk, reason);
}

// The buffer still holds the image from its first record on; the file is not opened.
void reloadCachedImage(PortIo& port, const TransferBuffer& transfer, const ImageCache& cache) {
  writeMemoryBlock(port, transfer.bytes.data(), cache.start, static_cast<uint16_t>(cache.length));
}

// The header and the first chunk go out in one write, later chunks from the buffer's start.
bool saveChunks(const Platform& pc, uint8_t* buffer, FileHandle& file, ImageHeader header, uint32_t chunk) {
  encodeImageHeader(buffer, header);
  uint32_t remaining = header.length;
  uint32_t address = header.start;
  long offset = kImageHeaderBytes;
  for (int counter = 1; remaining > 0; ++counter) {
    countChunk(pc, counter);
    const uint32_t words = std::min(remaining, chunk);
    readMemoryBlock(pc.port, buffer + offset, address, static_cast<uint16_t>(words));
    const long bytes = offset + static_cast<long>(words) * kMemoryWordRecordBytes;
    if (file.write(buffer, bytes) != bytes) return false;
    address += words;
    remaining -= words;
    offset = 0;
  }
  return true;
}

// The file replaced, its name shown and the header and the words written; false with the reason.
bool saveImageFile(const Platform& pc, TransferBuffer& transfer, ImageHeader header, const std::string& name, std::string& reason) {
  const std::unique_ptr<FileHandle> file = pc.files.replace(name, reason);
  if (!file) return false;
  pc.console.print(kSavedName.format(), kSavedNameCells, kSavedNameCells, name.c_str());
  const uint32_t words = bufferWords(transfer);
  if (words < kMinimumTransferWords) {
    reason = kSmallBuffer.view();
    return false;
  }
  if (saveChunks(pc, transfer.bytes.data(), *file, header, words - 2) && file->commit()) return true;
  reason = file->lastError();
  return false;
}

// The recording as the last frame display left it: its frame number and the values it read.
bool saveSnapshot(Files& files, const FrameRecording& recording, const std::string& name, std::string& reason) {
  const long size = std::min<long>(recording.position, static_cast<long>(recording.bytes.size()));
  if (size < 1) {
    reason = kNothingRecorded.view();
    return false;
  }
  const std::unique_ptr<FileHandle> file = files.replace(name, reason);
  if (!file) return false;
  if (file->write(recording.bytes.data(), size) == size && file->commit()) return true;
  reason = file->lastError();
  return false;
}

// Reads one byte more than a snapshot may hold, so that a longer file is seen as such.
long readSnapshot(Files& files, const std::string& name, SnapshotBytes& snapshot, std::string& reason) {
  const std::unique_ptr<FileHandle> file = files.open(name, FileMode::Read, reason);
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

// The file name typed from position with the extension rule applied; "" when none was typed.
std::string fileNameArgument(const CommandLine& line, int position, std::string_view extension) {
  std::string name = typedArgument(line, position);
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

void printAddress(ConsoleStream& stream, uint16_t displayFormat, uint32_t value) {
  stream.print(displayFormat != kOctal ? "%lx" : "%lo", static_cast<unsigned long>(value));
}

// Names are one image's as the lookup finds files: whatever their case, but a name that leads to
// another file (one spelt exactly so) or that is written otherwise ("prog.tst" for "prog") is another.
bool sameImageName(const Files& files, std::string_view typed, std::string_view cached) {
  if (!std::equal(typed.begin(), typed.end(), cached.begin(), cached.end(), [](char a, char b) {
        return upperCase866(static_cast<uint8_t>(a)) == upperCase866(static_cast<uint8_t>(b));
      })) {
    return false;
  }
  std::string typedFile(typed);
  std::string cachedFile(cached);
  applyFileNameRule(typedFile, kImageExtension);
  applyFileNameRule(cachedFile, kImageExtension);
  return files.foundName(typedFile) == files.foundName(cachedFile);
}

}  // namespace

std::string typedArgument(const CommandLine& line, int position) {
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

bool loadImage(FrameRecords& console, MonitorState& monitor, TransferBuffer& transfer, ImageFileState& files, std::string& name) {
  ImageCache& cache = files.cache;
  monitor.osRunning = false;
  files.operationTimer = console.pc.clock.biosTicks();
  if (name.empty()) name = cache.name;
  if (cache.valid && sameImageName(console.pc.files, name, cache.name)) {
    reloadCachedImage(console.pc.port, transfer, cache);
  } else {
    cache.name = name;
    cache.valid = true;
    applyFileNameRule(name, kImageExtension);
    std::string reason;
    if (!loadImageFile(console, monitor, transfer, cache, name, reason)) {
      reportFileError(console, name, reason);
      cache.valid = false;
      return false;
    }
  }
  showLoadSummary(console.pc.console, console.pc.clock, console.selection.displayFormat, files);
  return true;
}

bool saveImage(FrameRecords& console, TransferBuffer& transfer, ImageFileState& files, int32_t start, int32_t end, std::string& name) {
  files.operationTimer = console.pc.clock.biosTicks();
  files.cache.valid = false;  // the save fills the buffer with other words
  const ImageHeader header{static_cast<uint32_t>(start), static_cast<uint32_t>(static_cast<int64_t>(end) - start + 1)};
  std::string reason;
  if (!saveImageFile(console.pc, transfer, header, name, reason)) {
    reportFileError(console, name, reason);
    return false;
  }
  // The name the save showed when it began belongs to its message.
  ConsoleStream& stream = console.pc.console;
  stream.beginMessage(std::string_view(name).substr(0, static_cast<std::size_t>(kSavedNameCells)));
  stream.write(kSaved.view());
  showElapsedSeconds(stream, console.pc.clock, files.operationTimer);
  stream.endMessage();
  return true;
}

void showLoadSummary(ConsoleStream& stream, Clock& clock, uint16_t displayFormat, const ImageFileState& files) {
  stream.beginMessage();
  stream.write(kStartAddress.view());
  printAddress(stream, displayFormat, files.cache.start);
  stream.write(kWordCount.view());
  printAddress(stream, displayFormat, files.cache.length);
  showElapsedSeconds(stream, clock, files.operationTimer);
  stream.endMessage();
}

void showElapsedSeconds(ConsoleStream& stream, Clock& clock, uint32_t operationTimer) {
  const uint32_t now = clock.biosTicks();
  const uint32_t ticks = now >= operationTimer ? now - operationTimer : now + kTicksPerDay - operationTimer;
  stream.print(kSeconds.format(), static_cast<long>(static_cast<uint64_t>(ticks) * 10 / 182));
}

// The blanks after the message clear the echo up to the program-name field, which is then
// blanked whole (row 24, columns 67-80): no part of the message or of a name stays in it.
void reportFileError(FrameRecords& console, std::string_view name, std::string_view reason) {
  std::string message = shownFileName(name, reason);
  message.append(kSeparator).append(reason.substr(0, kReasonCells));
  message.resize(kFailedNameCells, ' ');
  console.pc.console.printMessage(kFailedName.format(), message.c_str());
  console.pc.console.write("\n");
  refreshStatusRows(console, status::NameFieldBlankDescription.bytes());
}

// ВВД passes a failure on, so the dispatcher leaves the screen as it was; ЗАГ shows the frame.
DirectiveResult loadDirective(ProgramConsole& console, int passFailure) {
  std::string name = typedArgument(console.line, console.dispatch.argCursor);
  const bool loaded = loadImage(console, console.monitor, console.transfer, console.imageFiles, name);
  return passFailure != 0 && !loaded ? DirectiveResult::Silent : DirectiveResult::Done;
}

DirectiveResult saveDirective(ProgramConsole& console, int) {
  const auto start = static_cast<int32_t>(readOctalOrHex(arguments(console)));
  const auto end = static_cast<int32_t>(readOctalOrHex(arguments(console)));
  if (end < start) return DirectiveResult::SecondBelowFirst;
  skipSpaces(arguments(console));
  std::string name = fileNameArgument(console.line, console.dispatch.argCursor, kImageExtension);
  if (name.empty()) return DirectiveResult::ParameterError;  // no file named ".tst" by accident
  saveImage(console, console.transfer, console.imageFiles, start, end, name);
  return DirectiveResult::Done;
}

DirectiveResult saveSnapshotDirective(ProgramConsole& console, int) {
  const std::string name = fileNameArgument(console.line, console.dispatch.argCursor, kSnapshotExtension);
  if (name.empty()) return DirectiveResult::ParameterError;
  std::string reason;
  if (!saveSnapshot(console.pc.files, console.recording, name, reason)) {
    reportFileError(console, name, reason);
    return DirectiveResult::Done;
  }
  console.dispatch.afterAction = kConfirm;
  return DirectiveResult::Done;
}

DirectiveResult showSnapshotDirective(ProgramConsole& console, int) {
  const std::string name = fileNameArgument(console.line, console.dispatch.argCursor, kSnapshotExtension);
  if (name.empty()) return DirectiveResult::ParameterError;
  SnapshotBytes snapshot{};  // past the snapshot's end the frame reads 0
  std::string reason;
  if (readSnapshot(console.pc.files, name, snapshot, reason) < 0) {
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
