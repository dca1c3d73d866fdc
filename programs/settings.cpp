#include "programs/settings.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/arguments.h"
#include "programs/program_console.h"
#include "core/console_services.h"
#include "platform/cp866_text.h"
#include "programs/image_files.h"

namespace velzor {

namespace {

constexpr auto kTestPathKeyword = cp866Text("УСТП");
constexpr auto kOsPathKeyword = cp866Text("УОС");
constexpr auto kBufferKeyword = cp866Text("ДСТП");
constexpr auto kLettersKeyword = cp866Text("АЛФ");
constexpr auto kCapitals = cp866Text("БОЛ");
constexpr auto kSmall = cp866Text("МАЛ");

constexpr std::string_view kCapitalLetters = "ABCDEF";
constexpr std::string_view kSmallLetters = "abcdef";
constexpr int kFirstLetterDigit = 10;

enum class Setting : uint8_t { TestPath, OsPath, BufferSize, HexLetters };

struct SettingRow {
  std::string_view keyword;  // code page 866; matched over its own length only
  Setting setting;
};

constexpr SettingRow kSettings[] = {
    {kTestPathKeyword.view(), Setting::TestPath},
    {kOsPathKeyword.view(), Setting::OsPath},
    {kBufferKeyword.view(), Setting::BufferSize},
    {kLettersKeyword.view(), Setting::HexLetters},
};

std::string_view lineFrom(const CommandLine& line, int position) {
  return lineText(line.text).substr(static_cast<size_t>(position));
}

// The value begins after the first blank or "=" from the keyword's end on, else right after the keyword.
int valueStart(const CommandLine& line, int keywordEnd) {
  const std::string_view rest = lineFrom(line, keywordEnd);
  const size_t separator = rest.find_first_of(" =");
  return separator == std::string_view::npos ? keywordEnd : keywordEnd + static_cast<int>(separator) + 1;
}

DirectiveResult setPathPrefix(std::string& prefix, std::string value) {
  value.resize(std::min(value.size(), kPathPrefixLength));
  prefix = std::move(value);
  return DirectiveResult::Done;
}

// A size the buffer cannot serve is refused; one it can is obtained, the old buffer kept if not.
// value: read from the value's start on; the new buffer holds no image, so the cache is dropped.
// records: the status rows, where a buffer that cannot be obtained is reported.
DirectiveResult setBufferSize(Arguments value, TransferBuffer& transfer, FrameRecords& records, ImageCache& cache) {
  const uint32_t words = readNumber(value, 10);
  if (words < kMinimumTransferWords || words > kMaximumBlockTransferWords) return DirectiveResult::ParameterError;
  transfer.fallbackWords = transfer.transferBufferWords;
  transfer.transferBufferWords = words;
  allocateTransferBuffer(transfer, records);
  cache.valid = false;
  return DirectiveResult::Done;
}

// The separator after АЛФ may be any one character; the value is БОЛ or МАЛ with nothing after it.
DirectiveResult setHexLetters(DisplaySettings& display, const CommandLine& line, int keywordEnd) {
  const std::string_view value = lineFrom(line, std::min(keywordEnd + 1, static_cast<int>(lineFrom(line, 0).size())));
  const std::string_view letters = value == kCapitals.view() ? kCapitalLetters
                                   : value == kSmall.view()  ? kSmallLetters
                                                             : std::string_view{};
  if (letters.empty()) return DirectiveResult::ParameterError;
  std::copy(letters.begin(), letters.end(), display.hexDigitTable.begin() + kFirstLetterDigit);
  return DirectiveResult::Done;
}

const SettingRow* settingNamed(std::string_view argument) {
  for (const SettingRow& row : kSettings) {
    if (argument.starts_with(row.keyword)) return &row;
  }
  return nullptr;
}

}  // namespace

// Each setting is given the records it changes.
DirectiveResult settingsDirective(ProgramConsole& console, int) {
  const int start = console.dispatch.argCursor;
  const SettingRow* row = settingNamed(lineFrom(console.line, start));
  if (row == nullptr) return DirectiveResult::ParameterError;
  const int keywordEnd = start + static_cast<int>(row->keyword.size());
  const int value = valueStart(console.line, keywordEnd);
  switch (row->setting) {
    case Setting::TestPath: return setPathPrefix(console.paths.testPathPrefix, typedArgument(console.line, value));
    case Setting::OsPath: return setPathPrefix(console.paths.osPathPrefix, typedArgument(console.line, value));
    case Setting::BufferSize:
      console.dispatch.argCursor = value;
      return setBufferSize(arguments(console), console.transfer, console, console.imageFiles.cache);
    case Setting::HexLetters: return setHexLetters(console.display, console.line, keywordEnd);
  }
  return DirectiveResult::ParameterError;
}

}  // namespace velzor
