#pragma once
// Directive Т: the machine's test programs run from a list of numbers, names and ranges, with
// parameters written to the top of memory, over and over until something ends the run. While
// a test runs the keyboard, the dispatcher and the register-entry mode stay at the operator's
// service; a new Т line skips, restarts or replaces the run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp866_text.h"

#include "core/dispatch_state.h"
#include "frames/description.h"

namespace velzor {

struct Console;
struct FrameSelection;
struct ImageFileState;
struct PathSettings;
struct ProgramConsole;
struct TestRunState;
class ConsoleStream;
class PortIo;

struct TestProgram {
  std::array<char, 8> name{};  // what the operator types, code page 866, 0-terminated
  std::string_view file;       // the image is testPathPrefix + file + ".TST"

  constexpr std::string_view typedName() const { return std::string_view(name.data()); }
};

template <std::size_t N>
consteval TestProgram testProgram(const char (&utf8)[N], std::string_view file) {
  const auto text = desc::cp866(utf8);
  if (text.size >= 8) throw "test program name too long";
  TestProgram row{{}, file};
  for (std::size_t i = 0; i < text.size; ++i) row.name[i] = static_cast<char>(text.data[i]);
  return row;
}

// Test n is row n - 1.
inline constexpr std::array<TestProgram, 20> kTestProgramTable{{
    testProgram("ПЭ", "PE"),   testProgram("СП", "SP"),   testProgram("ОП", "OP"),    testProgram("АУ", "AU"),
    testProgram("УУ", "UU"),   testProgram("ПР", "PR"),   testProgram("ЧАС", "TM"),   testProgram("ЕСК", "ESK"),
    testProgram("ЧЛ", "CHL"),  testProgram("БЛ", "BL"),   testProgram("УК", "UK"),    testProgram("ЧПК", "CPK"),
    testProgram("БПК", "BPK"), testProgram("АЦП", "ACP"), testProgram("АЦД", "ACD"),  testProgram("МЛ", "ML"),
    testProgram("МД", "MD"),   testProgram("СЕРВ", "SER"), testProgram("ПУЛЬТ", "PLT"), testProgram("ПСК", "PSK"),
}};

inline constexpr std::string_view kTestFileExtension = ".TST";
// Its last letter is a small "с", so test 20 is not continuous.
inline constexpr auto kDefaultTestList = cp866Text("1-13,20с");
// The expanded list holds at most this many characters.
inline constexpr std::size_t kExpandedListLength = 79;

// The handler of Т; always 0, the after-action "Есть" when the run ends normally.
DirectiveResult runTestList(ProgramConsole& console, int unused);

enum class TokenKind : uint8_t { kItem, kExhausted, kError };
struct TestToken {
  TokenKind kind;
  std::string item;
};
// The next item of the list in run, expanding savedList first; kError after message 08.
TestToken nextTestToken(ConsoleStream& stream, TestRunState& run, std::string_view savedList);

enum TestResult : uint16_t {
  kTestDone = 0,       // the test ended, or the operator typed Т alone
  kTestError = 1,      // a message was shown; the run stops
  kTestFileMissing = 10,
  kTestRestart = 11,   // Т0
  kTestNewList = 12,   // Т and a new list, which the command line holds
};
// The whole console, since the test's image is loaded and the machine started and then served
// by the main loop's pass until the test ends; run is the run's state, files the image cache,
// paths the settings that name the test's file.
TestResult runTest(Console& console, TestRunState& run, ImageFileState& files, const PathSettings& paths, std::string_view item);

// The parameters after an item's first "/" (up to the closing one) into the top of memory at
// run's parameterAddress; the listing address stands at the last. False for a parameter that is
// not octal digits (message 08 is the caller's, it knows the test).
bool writeTestParameters(PortIo& port, TestRunState& run, FrameSelection& selection, std::string_view text);

}  // namespace velzor
