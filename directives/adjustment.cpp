#include "directives/adjustment.h"

#include "directives/directive_console.h"
#include "core/line_editor.h"
#include "platform/cp866_text.h"
#include "link/link.h"
#include "link/memory.h"

namespace velzor {

namespace {

constexpr auto kOperationQuestion = cp866Text("\nВид опеpации:(СБРОС,ЧТ,ЗП,ЗПП,ЗПАК): ");
constexpr auto kDelayQuestion = cp866Text("Давать задеpжку после окончания %s:  ");
constexpr auto kSelectorQuestion = cp866Text("Задайте ИА(8). Если ИА не нужно - 0777 :  ");
constexpr auto kRegisterQuestion = cp866Text("Задайте ИБ(8) :  ");
constexpr auto kDataQuestion = cp866Text("Задайте байт данных (8) :  ");
constexpr auto kAddressQuestion = cp866Text("Задайте адpес памяти (8) :  ");
constexpr auto kLoadByteQuestion = cp866Text("Задайте %d байт (8) :  ");

constexpr auto kResetBanner = cp866Text("\nпpогpамма %s зациклена\n см. СБРОС_ВУ на А1.04 яч-ки ПУД");
constexpr auto kReadBanner = cp866Text("Пpогpамма %s зациклена. ИА=%o; ИБ=%o; ЗАДЕРЖКА=%d");
constexpr auto kReadBannerWithoutSelector = cp866Text("Пpогpамма %s зациклена. ИБ=%o; ЗАДЕРЖКА=%d");
constexpr auto kWriteBanner = cp866Text("Пpогpамма %s зациклена.  ИБ=%o; ДАННЫЕ=%o; ЗАДЕРЖКА=%d");
constexpr auto kMemoryWriteBanner = cp866Text("Пpогpамма %s зациклена.  адpес=%lo; ДАННЫЕ=%o; ЗАДЕРЖКА=%d");
constexpr auto kLoadBanner = cp866Text("Пpогpамма %s зациклена.");
constexpr auto kReadValue = cp866Text("\ndst = %o\n");
constexpr auto kReadBackValue = cp866Text("\ndst = %o");

constexpr auto kResetWord = cp866Text("СБРОС");
constexpr auto kReadWord = cp866Text("ЧТ");
constexpr auto kWriteWord = cp866Text("ЗП");
constexpr auto kMemoryWriteWord = cp866Text("ЗПП");
constexpr auto kLoadWord = cp866Text("ЗПАК");

// The ИА answer that means "no selector".
constexpr uint16_t kNoSelector = 0777;
// ЗПП fills the tag byte and the seven most significant data bytes; the last keeps the read-back.
constexpr int kFilledWordBytes = 8;
constexpr int kLoadBytes = 4;

uint8_t low8(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }

void askOctal(FormattedInput& input, ConsoleStream& stream, std::string_view question, uint16_t& value) {
  stream.write(question);
  input.readOctal(value);
}

void askDelay(FormattedInput& input, ConsoleStream& stream, AdjustmentValues& v, const std::string& word) {
  stream.print(kDelayQuestion.format(), word.c_str());
  input.readDecimal(v.delay);
}

void askReset(FormattedInput& input, ConsoleStream& stream, PortIo&, AdjustmentValues& v, const std::string& word) {
  askDelay(input, stream, v, word);
  stream.printMessage(kResetBanner.format(), word.c_str());
}

void askRead(FormattedInput& input, ConsoleStream& stream, PortIo& port, AdjustmentValues& v, const std::string& word) {
  askOctal(input, stream, kSelectorQuestion.view(), v.selector);
  v.selectorInUse = v.selector != kNoSelector;
  if (!v.selectorInUse) v.selector = 0;
  askOctal(input, stream, kRegisterQuestion.view(), v.registerNumber);
  askDelay(input, stream, v, word);
  if (v.selectorInUse) {
    stream.printMessage(kReadBanner.format(), word.c_str(), unsigned{v.selector}, unsigned{v.registerNumber},
                        int{v.delay});
  } else {
    stream.printMessage(kReadBannerWithoutSelector.format(), word.c_str(), unsigned{v.registerNumber}, int{v.delay});
  }
  // Without a selector in use ИА is 0: the first read still selects, the loop's reads do not.
  const uint8_t value = linkSelectAndRead(port, low8(v.registerNumber), low8(v.selector));
  stream.printMessage(kReadValue.format(), unsigned{value});
}

void askWrite(FormattedInput& input, ConsoleStream& stream, PortIo&, AdjustmentValues& v, const std::string& word) {
  askOctal(input, stream, kRegisterQuestion.view(), v.registerNumber);
  askOctal(input, stream, kDataQuestion.view(), v.data);
  stream.printMessage(kWriteBanner.format(), word.c_str(), unsigned{v.registerNumber}, unsigned{v.data},
                      int{v.delay});
}

void askMemoryWrite(FormattedInput& input, ConsoleStream& stream, PortIo& port, AdjustmentValues& v,
                    const std::string& word) {
  stream.write(kAddressQuestion.view());
  input.readLongOctal(v.address);
  askOctal(input, stream, kDataQuestion.view(), v.data);
  askDelay(input, stream, v, word);
  stream.printMessage(kMemoryWriteBanner.format(), word.c_str(), static_cast<unsigned long>(v.address),
                      unsigned{v.data}, int{v.delay});
  for (int i = 0; i < kFilledWordBytes; ++i) v.word[static_cast<std::size_t>(i)] = low8(v.data);
  writeMemoryWord(port, v.word.data(), v.address);
  readMemoryWord(port, v.word.data(), v.address);
  stream.printMessage(kReadBackValue.format(), unsigned{v.word[kMemoryWordRecordBytes - 1]});
}

void askLoad(FormattedInput& input, ConsoleStream& stream, PortIo&, AdjustmentValues& v, const std::string& word) {
  askOctal(input, stream, kRegisterQuestion.view(), v.registerNumber);
  for (int k = 1; k <= kLoadBytes; ++k) {
    uint8_t& byte = v.loadBytes[static_cast<std::size_t>(k - 1)];
    uint16_t answer = byte;
    stream.print(kLoadByteQuestion.format(), k);
    input.readOctal(answer);
    byte = low8(answer);
  }
  askDelay(input, stream, v, word);
  stream.printMessage(kLoadBanner.format(), word.c_str());
  input.takeKeyWithEcho();  // the loop starts with the key after this one
}

void operateReset(PortIo& port, const AdjustmentValues&) { linkStart(port); }

void operateRead(PortIo& port, const AdjustmentValues& v) {
  if (v.selectorInUse) {
    linkSelectAndRead(port, low8(v.registerNumber), low8(v.selector));
  } else {
    linkReadRegister(port, low8(v.registerNumber));
  }
}

void operateWrite(PortIo& port, const AdjustmentValues& v) {
  linkWriteRegister(port, low8(v.registerNumber), low8(v.data));
}

void operateMemoryWrite(PortIo& port, const AdjustmentValues& v) { writeMemoryWord(port, v.word.data(), v.address); }

// Byte 4, the most significant, first: a 32-bit value entering a loading register.
void operateLoad(PortIo& port, const AdjustmentValues& v) {
  linkWriteBlock(port, &v.loadBytes[kLoadBytes - 1], low8(v.registerNumber), kLoadBytes, -1, 0);
}

constexpr AdjustmentProcedure kProcedures[] = {
    {kResetWord.view(), askReset, operateReset},
    {kReadWord.view(), askRead, operateRead},
    {kWriteWord.view(), askWrite, operateWrite},
    {kMemoryWriteWord.view(), askMemoryWrite, operateMemoryWrite},
    {kLoadWord.view(), askLoad, operateLoad},
};
static_assert(std::size(kProcedures) == 5 && kProcedures[0].name.size() == kOperationWordCharacters);

const AdjustmentProcedure* findProcedure(std::string_view word) {
  for (const AdjustmentProcedure& procedure : kProcedures) {
    if (procedure.name == word) return &procedure;
  }
  return nullptr;
}

// Idles for the given pause units, or until a key waits; the keyboard may wait out the rest.
void pause(Clock& clock, Keyboard& keyboard, int units) {
  const int64_t end = hundredthsOf(clock.now()) + int64_t{units} * kPauseUnitHundredths;
  for (int64_t now = hundredthsOf(clock.now()); now < end; now = hundredthsOf(clock.now())) {
    if (keyboard.keyWaitingWithin(static_cast<uint32_t>((end - now) * 10))) return;
  }
}

}  // namespace

std::span<const AdjustmentProcedure> adjustmentProcedures() { return kProcedures; }

void repeatOnce(Platform& pc, const AdjustmentValues& values, const AdjustmentProcedure& procedure) {
  procedure.operate(pc.port, values);
  const int units = values.delay / 2;  // rounds toward zero: a delay of 1 gives none
  if (units > 0) pause(pc.clock, pc.keyboard, units);
}

AdjustmentEnd runAdjustment(Platform& pc, AdjustmentValues& values) {
  pc.console.write(kOperationQuestion.view());
  std::string word;
  const bool whole = pc.input.readWord(word, kOperationWordCharacters);
  // What follows an over-long word was meant for it, not for the next НАЛ's question.
  if (!whole) pc.input.dropLine();
  for (char& c : word) c = static_cast<char>(upperCase866(static_cast<uint8_t>(c)));
  const AdjustmentProcedure* procedure = whole ? findProcedure(word) : nullptr;
  if (procedure == nullptr) return AdjustmentEnd::NoSuchProcedure;
  procedure->ask(pc.input, pc.console, pc.port, values, word);
  while (!pc.input.keyWaiting()) repeatOnce(pc, values, *procedure);
  return AdjustmentEnd::Stopped;
}

DirectiveResult adjustmentDirective(DirectiveConsole& console, int) {
  runAdjustment(console.pc, console.adjustment);
  return DirectiveResult::Silent;
}

}  // namespace velzor
