#include "programs/test_runner.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/arguments.h"
#include "programs/program_console.h"
#include "core/line_editor.h"
#include "core/machine_monitor.h"
#include "core/machine_run.h"
#include "core/main_loop.h"
#include "frames/frame_display.h"
#include "link/latches.h"
#include "link/memory.h"
#include "platform/screen_notes.h"
#include "platform/screen_places.h"
#include "programs/image_files.h"

namespace velzor {

namespace {

constexpr auto kPrefix = textAt(Place::kMessage, "         ЗСТ-0");
constexpr auto kTrailer = cp866Text("        \n   ") + textAt(Place::kPrompt, "ПМ> ");
constexpr auto kStarted = cp866Text("%s00: Выполняется пpогpамма %d=%s%s");
constexpr auto kNumberedMessage = cp866Text("%s%s%s");
constexpr auto kUnknownNumber = cp866Text("06: Задан неизвестный номеp пpогpаммы");
constexpr auto kUnknownName = cp866Text("07: Задано неизвестное имя пpогpаммы");
constexpr auto kParameterError = cp866Text("08: Ошибка в паpаметpе пpогpаммы:");
constexpr auto kBadParameter = cp866Text("%s%s %d=%s%s");
constexpr auto kListError = cp866Text("%s%s%s");
constexpr auto kFirstOutOfRange = cp866Text("N теста пеpед '-' > допуст.");
constexpr auto kSecondOutOfRange = cp866Text("N теста после '-' > допуст.");
constexpr auto kReversedRange = cp866Text(" невеpный диапазон");
constexpr auto kOddSlashes = cp866Text("нечетное кол-во'/'");
constexpr auto kListTooLong = cp866Text(" список > 79 знаков");  // ends at column 66, before the marks
constexpr auto kFileMissing = cp866Text("%s09: Не найден файл пpогpаммы %s%s");
constexpr auto kAccumulatedTime = kSaveCursor + textAt(Place::kTestTime, "%ld:%02ld:%02ld") + kRestoreCursor;

constexpr char kContinuousLetter = cp866Text("С").bytes[0];
constexpr char kTestLetter = cp866Text("Т").bytes[0];
constexpr char kTumLetter = cp866Text("У").bytes[0];  // ТУМ is a directive, no new list
constexpr auto kRestartLine = cp866Text("Т0");
constexpr int kLastTest = 20;
constexpr int kThroughputFrame = 39;
constexpr int kGeneralReset = rowOf(kResetDirectives, "У0");

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }

// A test number or range end: a number too long for 32 bits stays too large, never wraps into range.
int leadingNumber(std::string_view text) { return readLeadingDecimal(text, DecimalOverflow::Saturate); }

// The mark outside the PC's screen: the test that runs, "" once the list has ended.
void markTestList(ScreenNotes* notes, std::string_view cp866) {
  if (notes != nullptr) notes->testListMark(cp866);
}

void showMessage(ConsoleStream& stream, std::string_view text) {
  stream.printMessage(kNumberedMessage.format(), kPrefix.format(), std::string(text).c_str(), kTrailer.format());
}

void showListError(ConsoleStream& stream, std::string_view reason) {
  stream.printMessage(kListError.format(), kPrefix.format(), kParameterError.format(), std::string(reason).c_str());
}

// Message 08 for a parameter of the test of row index that is not all octal digits.
void showParameterError(ConsoleStream& stream, int index) {
  stream.printMessage(kBadParameter.format(), kPrefix.format(), kParameterError.format(), index + 1,
                      kTestProgramTable[static_cast<size_t>(index)].name.data(), kTrailer.format());
}

// ---- The list -------------------------------------------------------------------------------

// Writes the range a-b in place of its "-": a comma, a+1 ... b-1 each with a comma; b itself
// is copied after. The reason for message 08 when the range is refused, otherwise "".
std::string_view expandRange(std::string& expanded, size_t itemStart, std::string_view after) {
  const int a = leadingNumber(std::string_view(expanded).substr(itemStart));
  const int b = leadingNumber(after);
  std::string_view reason;
  if (a < 0 || a > kLastTest) {
    reason = kFirstOutOfRange.view();
  } else if (b < 0 || b > kLastTest) {
    reason = kSecondOutOfRange.view();
  } else if (a > b) {
    reason = kReversedRange.view();
  }
  if (!reason.empty()) return reason;
  expanded += ',';
  for (int n = a + 1; n < b; ++n) expanded += std::to_string(n) + ',';
  return {};
}

// savedList with its ranges written out and the commas between parameters made ";". The reason
// for message 08 when it is refused (a list that would not fit the expanded list too), otherwise "".
std::string_view expandList(std::string_view saved, std::string& expanded) {
  expanded.clear();
  bool inPair = false;
  size_t itemStart = 0;
  for (size_t i = 0; i < saved.size(); ++i) {
    const char c = saved[i];
    if (c == '/') {
      inPair = !inPair;
      expanded += c;
    } else if (c == ',') {
      expanded += inPair ? ';' : ',';
      if (!inPair) itemStart = expanded.size();
    } else if (c == '-' && !inPair) {
      const std::string_view refused = expandRange(expanded, itemStart, saved.substr(i + 1));
      if (!refused.empty()) return refused;
      itemStart = expanded.rfind(',') + 1;
    } else {
      expanded += c;
    }
    if (expanded.size() > kExpandedListLength) return kListTooLong.view();
  }
  return inPair ? kOddSlashes.view() : std::string_view{};
}

// ---- One test -----------------------------------------------------------------------------

// The row of a named item: without parameters the item is the whole name; with them the part
// before the "/" is the name's beginning (Ч/1/ is ЧАС, the first that begins so). An empty
// part names no test.
int findNamedTest(std::string_view item, size_t slash) {
  const std::string_view name = item.substr(0, slash);
  for (size_t i = 0; i < kTestProgramTable.size(); ++i) {
    const std::string_view row = kTestProgramTable[i].typedName();
    if (slash == std::string_view::npos ? row == name : !name.empty() && row.starts_with(name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The row of the test an item names by number or by name, or -1 after message 06 or 07; a
// named test makes the run one pass, a number with "С" makes the test continuous.
int testIndex(ConsoleStream& stream, TestRunState& run, std::string_view item, size_t slash) {
  run.continuous = false;
  if (!isDigit(item[0])) {
    run.stopAfterPass = true;
    const int index = findNamedTest(item, slash);
    if (index < 0) showMessage(stream, kUnknownName.view());
    return index;
  }
  run.continuous = item.back() == kContinuousLetter;
  const int number = leadingNumber(item);
  if (number >= 1 && number <= kLastTest) return number - 1;
  showMessage(stream, kUnknownNumber.view());
  return -1;
}

void startTestProgram(FrameRecords& console, MonitorState& monitor, RunClock& runClock) {
  setLatchBit(console.pc.port, console.latches, imap::kOperatorStop);
  resetMachine(console.pc.port, monitor, kGeneralReset);
  clearLatchBit(console.pc.port, console.latches, imap::kOperatorStop);
  pollMachine(console, monitor, runClock);
  startMachine(console.pc.port, runClock, monitor);
}

// kEnded and kSkipped both let the pass go on, but only kEnded adds to the accumulated time.
enum class WaitEnd : uint8_t { kEnded, kSkipped, kRestart, kNewList };

// A Т line typed during a test acts on the run; any other line is none of the runner's.
std::optional<WaitEnd> testRunLine(const CommandLine& finished) {
  const std::string_view line = lineText(finished.text);
  if (line.empty() || line[0] != kTestLetter) return std::nullopt;
  if (line.size() == 1) return WaitEnd::kSkipped;
  if (line == kRestartLine.view()) return WaitEnd::kRestart;
  if (line[1] != kTumLetter) return WaitEnd::kNewList;
  return std::nullopt;
}

// Keys, lines and the machine are served until the test's end stop (for a continuous test,
// until a Т line). A directive's message stays until the next key, as outside a test. The
// whole console, since the main loop's pass and the dispatcher serve it.
WaitEnd waitForTestEnd(Console& console, const TestRunState& run) {
  for (bool endReported = false;;) {
    if (endReported && !run.continuous) return WaitEnd::kEnded;
    switch (loopPass(console)) {
      case PassEvent::kKeyTaken:
        if (!console.line.lineStarted) startLine(console);
        break;
      case PassEvent::kLineFinished:
        if (const auto end = testRunLine(console.line)) return *end;
        handleFinishedLine(console);
        break;
      case PassEvent::kHalted:
        endReported = isTestEndHalt(console.pc.port);
        break;
      case PassEvent::kRunning:
        break;
    }
  }
}

void addTestTime(ConsoleStream& stream, Clock& clock, TestRunState& run) {
  run.accumulatedSeconds += clock.now().seconds - run.testStartSeconds;
  const long total = run.accumulatedSeconds;
  stream.print(kAccumulatedTime.format(), total / 3600, (total % 3600) / 60, total % 60);
}

}  // namespace

bool writeTestParameters(PortIo& port, TestRunState& run, FrameSelection& selection, std::string_view text) {
  for (size_t i = 0; i < text.size() && text[i] != '/';) {
    if (text[i] == ';') {
      writeDataWord(port, run.parameterAddress, 0);
      run.parameterAddress -= 2;
      ++i;
      continue;
    }
    const size_t end = text.find_first_of(";/", i);
    if (end == std::string_view::npos) break;
    const std::string_view digits = text.substr(i, end - i);
    if (!std::all_of(digits.begin(), digits.end(), isOctalDigit)) return false;
    uint64_t value = 0;  // the last 22 digits count, the 22nd from the right with its lowest bit only
    for (char d : digits) value = value << 3 | static_cast<uint64_t>(d - '0');
    writeDataWord(port, run.parameterAddress--, 1);
    writeDataWord(port, run.parameterAddress, value);
    selection.listingAddress = run.parameterAddress--;
    i = text[end] == ';' ? end + 1 : end;
  }
  return true;
}

TestToken nextTestToken(ConsoleStream& stream, TestRunState& run, std::string_view savedList) {
  if (!run.listExpanded) {
    std::string expanded;
    const std::string_view refused = expandList(savedList, expanded);
    if (!refused.empty()) {
      showListError(stream, refused);
      return {TokenKind::kError, {}};
    }
    run.expandedList = std::move(expanded);
    run.nextItem = 0;
    run.listExpanded = true;
    run.defaultListAvailable = false;
  }
  // Items are split at ","; an empty one between two commas is no item.
  const std::string& list = run.expandedList;
  while (run.nextItem < list.size() && list[run.nextItem] == ',') ++run.nextItem;
  if (run.nextItem >= list.size()) return {TokenKind::kExhausted, {}};
  const size_t end = std::min(list.find(',', run.nextItem), list.size());
  std::string item = list.substr(run.nextItem, end - run.nextItem);
  run.nextItem = end;
  return {TokenKind::kItem, std::move(item)};
}

TestResult runTest(Console& console, TestRunState& run, ImageFileState& files, const PathSettings& paths, std::string_view item) {
  ConsoleStream& stream = console.pc.console;
  run.parameterAddress = kFirstParameterAddress;
  const size_t slash = item.find('/');
  const int index = testIndex(stream, run, item, slash);
  if (index < 0) return kTestError;
  if (slash != std::string_view::npos && !writeTestParameters(console.pc.port, run, console.selection, item.substr(slash + 1))) {
    showParameterError(stream, index);
    return kTestError;
  }
  run.currentTest = index + 1;
  writeDataWord(console.pc.port, kParameterCountAddress, ((kFirstParameterAddress - run.parameterAddress) / 2) & 0xFF);
  const TestProgram& program = kTestProgramTable[static_cast<size_t>(index)];
  std::string file = paths.testPathPrefix + std::string(program.file) + std::string(kTestFileExtension);
  const std::string built = file;
  if (!loadImage(console, console.monitor, console.transfer, files, file)) {
    stream.printMessage(kFileMissing.format(), kPrefix.format(), built.c_str(), kTrailer.format());
    return kTestFileMissing;
  }
  startTestProgram(console, console.monitor, console.runClock);
  if (run.resetTime) {
    run.accumulatedSeconds = 0;
    run.resetTime = false;
  }
  run.testStartSeconds = console.pc.clock.now().seconds;
  stream.printMessage(kStarted.format(), kPrefix.format(), run.currentTest, program.name.data(), kTrailer.format());
  markTestList(console.pc.notes, std::to_string(run.currentTest) + "=" + std::string(program.typedName()));
  switch (waitForTestEnd(console, run)) {
    case WaitEnd::kEnded:
      addTestTime(stream, console.pc.clock, run);
      return kTestDone;
    case WaitEnd::kSkipped:
      run.stopAfterPass = false;
      return kTestDone;
    case WaitEnd::kRestart:
      run.stopAfterPass = false;
      return kTestRestart;
    case WaitEnd::kNewList:
      return kTestNewList;
  }
  return kTestDone;
}

namespace {

// One pass over the list; true when another pass follows. The whole console, as for runTest,
// and the after-action and the finished line that a new list came in.
bool runPass(Console& console, TestRunState& run, ImageFileState& files, const PathSettings& paths) {
  run.listExpanded = false;
  run.stopAfterPass = false;
  for (bool anyItem = false;; anyItem = true) {
    const TestToken token = nextTestToken(console.pc.console, run, run.savedList);
    if (token.kind == TokenKind::kError) return false;
    if (token.kind == TokenKind::kExhausted) {
      if (!run.stopAfterPass && anyItem) return true;
      console.dispatch.afterAction = kConfirm;
      return false;
    }
    switch (runTest(console, run, files, paths, token.item)) {
      case kTestError:
        return false;
      case kTestNewList:
        run.savedList = std::string(lineText(console.line.text).substr(1));
        run.resetTime = true;
        return true;
      case kTestRestart:
        run.resetTime = true;
        return true;
      case kTestFileMissing:
        run.resetTime = true;
        run.stopAfterPass = true;
        break;
      default:
        if (run.currentTest == kLastTest) {
          showFrame(console, kThroughputFrame);
          console.dispatch.afterAction = kConfirm;
          return false;
        }
    }
  }
}

}  // namespace

DirectiveResult runTestList(ProgramConsole& console, int) {
  TestRunState& run = console.testRun;
  run.resetTime = true;
  const std::string_view argument = lineText(console.line.text).substr(static_cast<size_t>(console.dispatch.argCursor));
  if (!argument.empty() && argument[0] != '0') {
    run.savedList = std::string(argument);
  } else if (run.defaultListAvailable) {
    run.savedList = std::string(kDefaultTestList.view());
  }
  while (runPass(console, run, console.imageFiles, console.paths)) {
  }
  markTestList(console.pc.notes, "");
  return DirectiveResult::Done;
}

}  // namespace velzor
