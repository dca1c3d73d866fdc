#include "programs/os_boot.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/arguments.h"
#include "programs/program_console.h"
#include "core/machine_run.h"
#include "core/console_services.h"
#include "core/status_rows.h"
#include "frames/description.h"
#include "link/latches.h"
#include "link/link.h"
#include "link/memory.h"
#include "platform/cp866_text.h"
#include "platform/screen_places.h"
#include "programs/image_files.h"

namespace velzor {

namespace {

using namespace desc;

constexpr int kGeneralReset = rowOf(kResetDirectives, "У0");

constexpr auto kBootLine = textAt(Place::kInput, "Вызов ОС ТОРВИК: NУ=%d; NМ=%d; NВ=%d;");
constexpr auto kUnknownLetterMessage = cp866Text("несуществующий паp-p:%c");
constexpr auto kProgramNameAt = textAt(Place::kProgramName, "%s");
constexpr auto kReadingOs = describe(status::keep, Y(Place::kOsReading), text(" ЧТ ОС с МД "));

constexpr char kLetterU = cp866Text("У").bytes[0];
constexpr char kLetterM = cp866Text("М").bytes[0];
constexpr char kLetterV = cp866Text("В").bytes[0];
constexpr char kLetterO = cp866Text("О").bytes[0];
constexpr char kLetterR = cp866Text("Р").bytes[0];

constexpr uint64_t kRestartFlag = uint64_t{1} << 63;  // Р
constexpr int kVShift = 40;
constexpr int kMShift = 16;

// ---- The built-in programs ----------------------------------------------------------------

constexpr uint16_t kBuiltinStartAddress = 1;
constexpr std::size_t kBuiltinProgramWords = 25;  // the longest program
constexpr std::size_t kTitleBytes = 64;

struct BuiltinProgram {
  std::array<char, kTitleBytes> title{};  // code page 866, 0-terminated
  bool startsItself = false;
  std::array<uint64_t, kBuiltinProgramWords> words{};
  uint8_t wordCount = 0;  // 0: no program in this row
};

template <std::size_t N>
consteval BuiltinProgram builtinProgram(const char (&utf8)[N], bool startsItself, std::initializer_list<uint64_t> words) {
  const auto title = desc::cp866(utf8);
  if (title.size >= kTitleBytes || words.size() > kBuiltinProgramWords) throw "built-in program too long";
  BuiltinProgram row;
  for (std::size_t i = 0; i < title.size; ++i) row.title[i] = static_cast<char>(title.data[i]);
  row.startsItself = startsItself;
  std::size_t i = 0;
  for (uint64_t w : words) row.words[i++] = w;
  row.wordCount = static_cast<uint8_t>(words.size());
  return row;
}

// ПП n is row n - 1; words in address order from 1.
constexpr BuiltinProgram kBuiltinProgramTable[] = {
    builtinProgram("Зп. 0 по физ.адpесу", true, {0x03F1F4A013C3FFFF, 0x1370000003F01000, 0x1300000003F07000}),
    builtinProgram("Зп. 1 по физ.адpесу", true,
                   {0x048FFFFF03F1F5D0, 0x13C3FFFF13700000, 0x0480000003F01000, 0x1300000013F07000}),
    builtinProgram("Пеpезапись 0: зп. 1, зп. 0", true,
                   {0x04B9FFFF03F1F5D0, 0x13C3FFFF13700000, 0x0480000003F01000, 0x03F1F52013700000,
                    0x048FFFFF03F01000, 0x1300000013F07000}),
    builtinProgram("Пеpезапись 1: зп. 0, зп. 1", true,
                   {0x03F1F52013C3FFFF, 0x13700000048FFFFF, 0x03F1F5D003F01000, 0x1370000003F01000,
                    0x0480000013000000, 0x13F0700000000000}),
    builtinProgram("Запись числа с пpипиской", true,
                   {0x0080000B03F20001, 0x03F1640A04D000FF, 0x03F1E42A00D0000B, 0x03F1641203F1E408,
                    0x03F0607F03F06022, 0x0480000103F06029, 0x048FFFFF03F1F5D0, 0x03F2000000000000,
                    0x1370000003F01000, 0x1300000013F07000, 0x00000000007FFFFF}),
    builtinProgram("Тест БРЗ ", true,
                   {0x13CFFFF903F1F5B0, 0x00B000071373FFFF, 0x10A3FFFF02900006, 0x10A3FFFF11B00002,
                    0x83D0000101800001, 0x13F0700001800001, 0xD8E58A3779C3AC57}),
    builtinProgram("Тест упpавления", true,
                   {0x23C0000011900002, 0x13DFFFFF13F24003, 0x3210000403F07001, 0x23DFFFFF23F25003,
                    0x3200000603F07002, 0x13D0000111B00002, 0x23DFFFFF22000001, 0x03F0700301800001}),
    builtinProgram("Тест умножения/деления", true,
                   {0x004000080000000A, 0x0150000A00000009, 0x00F0000900E00009, 0x0050000903F1D7CE,
                    0x0280000603F07000, 0x0080000A83D00001, 0x0180000100000000, 0x8135E5D533E5AF07}),
    builtinProgram("Топ1", true,
                   {0x0080000F13CFFFE1, 0x13F0605F00B00010, 0x11B0000203F06022, 0x048FFFFF03F1E420,
                    0x03F0602904800000, 0x13C0001103A00800, 0x03EFFFEE17F00001, 0x03F1F5D013CFFFFF,
                    0x03AFF80023C00012, 0x33C0001183D00101, 0x3300000014800000, 0x37F0000121B0000B,
                    0x1200000803F1F520, 0x13C0000001800009, 0x000000FF00000000, 0x0000010000000100}),
    builtinProgram("Топ2", true,
                   {0x0080001513CFFFE1, 0x13F0605F00B00016, 0x11B0000203F06022, 0x048FFFFF03F1E420,
                    0x03F0602900000000, 0x008000170000001A, 0x008000190000001B, 0x0080001A00B00018,
                    0x0000001A13C0001B, 0x23C0001D03F1F5F0, 0x03A0080003EFFFE2, 0x16B0000027F00001,
                    0x0080001A0000001C, 0x03AFF80033C0001F, 0x43C0001D00000000, 0x4780000100A0001C,
                    0x0290001243F07000, 0x0080001C00B0001B, 0x0000001C31B00010, 0x83D0000101800007,
                    0x000000FF00000000, 0x0000010000000100, 0xD8E58A3779C3AC57, 0x8135E5D533E5AF07,
                    0x45532B9056766362}),
    builtinProgram("Роспись ОЗУ", true,
                   {0x0080000B13CFFFE1, 0x13F0605F00B0000C, 0x11B0000203F06022, 0x048FFFFF03F1E420,
                    0x03F060290080000D, 0x03F1F5F000000000, 0x13C0000103A007FF, 0x03E00FFE17F00001,
                    0x03F0100000000000, 0x13F0700000000000, 0x000000FF00000000, 0x0000010000000100,
                    0x71C71C71C71C71C7}),
    builtinProgram("Чт.с МЛ0: ", false,
                   {0x0480000303F0649C, 0x03F0700000000000, 0x0008040000000004, 0x82CB040000000000,
                    0x823F040000000000, 0x8202804000000000}),
    builtinProgram("Чт.с МЛ0:5-канал,6-уст-во,7-файл,8-pежим(0-pеж.1)", false,
                   {0x0480000303F0649C, 0x03F070000183FC00, 0x8207040000000000, 0x820280020003FC00,
                    0x0000000000000003, 0x0000000000000002, 0x0000000000000003, 0x0000000000000001}),
    {},  // 14: none
    builtinProgram("Чт.с МЛ0: ", false,
                   {0x0480000703F0649C, 0x03E7FFFF17000000, 0x0180002A00000000, 0x82CB040000000000,
                    0x823F040000000000, 0x8202804000000000, 0x0008040000000004}),
};
static_assert(std::size(kBuiltinProgramTable) == 15);

constexpr auto kNeedsStart = cp866Text("Дай У0, АР\n");
constexpr auto kProgramBounds = cp866Text("нач.пп = %o; кон.пп = %lo; (8)");

// ---- The boot -------------------------------------------------------------------------------

struct BootFlags {
  bool skipBootStages = false;  // О
  bool restart = false;         // Р
};

// Reads the letters from the arguments' position into boot and flags; false after the message
// for one it does not know.
bool readBootLetters(Arguments args, ConsoleStream& stream, BootParameters& boot, BootFlags& flags) {
  int& cursor = args.position;
  for (char c; (c = static_cast<char>(args.text[static_cast<size_t>(cursor)])) != 0;) {
    uint8_t* value = c == kLetterU ? &boot.u : c == kLetterM ? &boot.m : c == kLetterV ? &boot.v : nullptr;
    ++cursor;
    if (value != nullptr) {
      *value = static_cast<uint8_t>(readNumber(args, 10));
    } else if (c == kLetterO) {
      flags.skipBootStages = true;
    } else if (c == kLetterR) {
      flags.restart = true;
    } else if (c != ' ') {
      stream.printMessage(kUnknownLetterMessage.format(), c);
      return false;
    }
  }
  return true;
}

void writeBootWords(PortIo& port, const BootParameters& boot, const BootFlags& flags) {
  const uint64_t bootWord = (flags.restart ? kRestartFlag : 0) | uint64_t{boot.v} << kVShift | uint64_t{boot.m} << kMShift;
  writeDataWord(port, kBootWord, bootWord);
  writeDataWord(port, kDeviceWord, boot.u);
}

// The address-compare stop at the boot's first planned stop, and the machine monitor told to
// follow the boot; АК as it stood goes to АК value 1, from where the last stage restores it.
void armBootStages(FrameRecords& console, MonitorState& monitor) {
  console.stopValues.entry[0] = linkReadField(console.pc.port, imap::kAk);
  addressCompareStopOn(console.pc.port, console.latches);
  writeLongRegister(console.pc.port, kAkRegister, kBootStopAddress);
  refreshStatusRows(console, kReadingOs.bytes());
  monitor.bootState = 1;
}

}  // namespace

DirectiveResult bootOs(ProgramConsole& console, int) {
  BootFlags flags;
  if (!readBootLetters(arguments(console), console.pc.console, console.boot, flags)) return DirectiveResult::Silent;
  console.monitor.bootDevice = console.boot.u;
  std::string name = console.paths.osPathPrefix + kOsImageName;
  if (!loadImage(console, console.monitor, console.transfer, console.imageFiles, name)) return DirectiveResult::Done;
  setLatchBit(console.pc.port, console.latches, imap::kOperatorStop);
  writeBootWords(console.pc.port, console.boot, flags);
  drawStatusRows(console, status::PromptDescription.bytes());
  console.pc.console.printMessage(kBootLine.format(), console.boot.u, console.boot.m, console.boot.v);
  resetMachine(console.pc.port, console.monitor, kGeneralReset);
  releaseStop(console.pc.port, console.latches, console.runClock, console.monitor);
  if (!flags.skipBootStages) armBootStages(console, console.monitor);
  sendStartCommand(console.pc.port);
  console.dispatch.afterAction = kNothing;
  return DirectiveResult::Done;
}

DirectiveResult loadBuiltinProgram(ProgramConsole& console, int) {
  const uint32_t n = readNumber(arguments(console), 10);
  if (n == 0 || n > std::size(kBuiltinProgramTable) || kBuiltinProgramTable[n - 1].wordCount == 0) return DirectiveResult::FirstOutOfRange;
  const BuiltinProgram& program = kBuiltinProgramTable[n - 1];
  const std::string line(lineText(console.line.text));
  refreshStatusRows(console, status::NameFieldBlankDescription.bytes());
  console.pc.console.print(kProgramNameAt.format(), line.c_str());
  refreshStatusRows(console, status::EmptyDescription.bytes());
  writeProgramName(console.pc.port, console.word, line);
  placeInputCursor(console);
  console.pc.console.beginMessage();
  console.pc.console.print("%s", program.title.data());
  console.pc.console.write(program.startsItself ? std::string_view("\n") : kNeedsStart.view());
  console.pc.console.endMessage();
  std::array<uint8_t, kBuiltinProgramWords * 8> data{};
  for (std::size_t w = 0; w < program.wordCount; ++w) {
    for (int b = 0; b < 8; ++b) data[w * 8 + static_cast<std::size_t>(b)] = static_cast<uint8_t>(program.words[w] >> (56 - 8 * b));
  }
  const uint16_t last = writeDataWords(console.pc.port, data.data(), kBuiltinStartAddress, program.wordCount);
  console.selection.listingAddress = kBuiltinStartAddress;
  if (program.startsItself) {
    resetMachine(console.pc.port, console.monitor, kGeneralReset);
    releaseStop(console.pc.port, console.latches, console.runClock, console.monitor);
  }
  console.pc.console.printMessage(kProgramBounds.format(), static_cast<unsigned>(kBuiltinStartAddress), static_cast<unsigned long>(last));
  console.monitor.osRunning = false;
  return DirectiveResult::Done;
}

}  // namespace velzor
