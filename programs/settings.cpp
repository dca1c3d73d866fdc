#include "programs/settings.h"

#include <algorithm>
#include <string>
#include <string_view>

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

std::string_view lineFrom(const ProgramConsole& console, int position) {
  return lineText(console.line.text).substr(static_cast<size_t>(position));
}

// The value begins after the first blank or "=" from the keyword's end on, else right after the keyword.
int valueStart(const ProgramConsole& console, int keywordEnd) {
  const std::string_view rest = lineFrom(console, keywordEnd);
  const size_t separator = rest.find_first_of(" =");
  return separator == std::string_view::npos ? keywordEnd : keywordEnd + static_cast<int>(separator) + 1;
}

DirectiveResult setPathPrefix(ProgramConsole& console, int keywordEnd, std::string PathSettings::*prefix) {
  std::string value = typedArgument(console, valueStart(console, keywordEnd));
  value.resize(std::min(value.size(), kPathPrefixLength));
  console.paths.*prefix = value;
  return DirectiveResult::Done;
}

DirectiveResult setTestPath(ProgramConsole& console, int keywordEnd) {
  return setPathPrefix(console, keywordEnd, &PathSettings::testPathPrefix);
}
DirectiveResult setOsPath(ProgramConsole& console, int keywordEnd) {
  return setPathPrefix(console, keywordEnd, &PathSettings::osPathPrefix);
}

// A size the buffer cannot serve is refused; one it can is obtained, the old buffer kept if not.
DirectiveResult setBufferSize(ProgramConsole& console, int keywordEnd) {
  console.dispatch.argCursor = valueStart(console, keywordEnd);
  const uint32_t words = readNumber(arguments(console), 10);
  if (words < kMinimumTransferWords || words > kMaximumBlockTransferWords) return DirectiveResult::ParameterError;
  TransferBuffer& transfer = console.transfer;
  transfer.fallbackWords = transfer.transferBufferWords;
  transfer.transferBufferWords = words;
  allocateTransferBuffer(console.transfer, console);
  console.imageFiles.cache.valid = false;  // the new buffer holds no image
  return DirectiveResult::Done;
}

// The separator after АЛФ may be any one character; the value is БОЛ or МАЛ with nothing after it.
DirectiveResult setHexLetters(ProgramConsole& console, int keywordEnd) {
  const std::string_view value =
      lineFrom(console, std::min(keywordEnd + 1, static_cast<int>(lineFrom(console, 0).size())));
  const std::string_view letters = value == kCapitals.view() ? kCapitalLetters
                                   : value == kSmall.view()  ? kSmallLetters
                                                             : std::string_view{};
  if (letters.empty()) return DirectiveResult::ParameterError;
  std::copy(letters.begin(), letters.end(), console.display.hexDigitTable.begin() + kFirstLetterDigit);
  return DirectiveResult::Done;
}

struct SettingRow {
  std::string_view keyword;  // code page 866; matched over its own length only
  DirectiveResult (*set)(ProgramConsole& console, int keywordEnd);
};

constexpr SettingRow kSettings[] = {
    {kTestPathKeyword.view(), setTestPath},
    {kOsPathKeyword.view(), setOsPath},
    {kBufferKeyword.view(), setBufferSize},
    {kLettersKeyword.view(), setHexLetters},
};

}  // namespace

DirectiveResult settingsDirective(ProgramConsole& console, int) {
  const int start = console.dispatch.argCursor;
  const std::string_view argument = lineFrom(console, start);
  for (const SettingRow& row : kSettings) {
    if (argument.starts_with(row.keyword)) return row.set(console, start + static_cast<int>(row.keyword.size()));
  }
  return DirectiveResult::ParameterError;
}

}  // namespace velzor
