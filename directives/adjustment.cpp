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

void askOctal(DirectiveConsole& console, std::string_view question, uint16_t& value) {
  console.pc.console.write(question);
  console.pc.input.readOctal(value);
}

void askDelay(DirectiveConsole& console, const std::string& word) {
  console.pc.console.print(kDelayQuestion.format(), word.c_str());
  console.pc.input.readDecimal(console.adjustment.delay);
}

void askReset(DirectiveConsole& console, const std::string& word) {
  askDelay(console, word);
  console.pc.console.printMessage(kResetBanner.format(), word.c_str());
}

void askRead(DirectiveConsole& console, const std::string& word) {
  AdjustmentValues& v = console.adjustment;
  askOctal(console, kSelectorQuestion.view(), v.selector);
  v.selectorInUse = v.selector != kNoSelector;
  if (!v.selectorInUse) v.selector = 0;
  askOctal(console, kRegisterQuestion.view(), v.registerNumber);
  askDelay(console, word);
  if (v.selectorInUse) {
    console.pc.console.printMessage(kReadBanner.format(), word.c_str(), unsigned{v.selector}, unsigned{v.registerNumber},
                             int{v.delay});
  } else {
    console.pc.console.printMessage(kReadBannerWithoutSelector.format(), word.c_str(), unsigned{v.registerNumber},
                             int{v.delay});
  }
  // Without a selector in use ИА is 0: the first read still selects, the loop's reads do not.
  const uint8_t value = linkSelectAndRead(console.pc.port, low8(v.registerNumber), low8(v.selector));
  console.pc.console.printMessage(kReadValue.format(), unsigned{value});
}

void askWrite(DirectiveConsole& console, const std::string& word) {
  AdjustmentValues& v = console.adjustment;
  askOctal(console, kRegisterQuestion.view(), v.registerNumber);
  askOctal(console, kDataQuestion.view(), v.data);
  console.pc.console.printMessage(kWriteBanner.format(), word.c_str(), unsigned{v.registerNumber}, unsigned{v.data},
                           int{v.delay});
}

void askMemoryWrite(DirectiveConsole& console, const std::string& word) {
  AdjustmentValues& v = console.adjustment;
  console.pc.console.write(kAddressQuestion.view());
  console.pc.input.readLongOctal(v.address);
  askOctal(console, kDataQuestion.view(), v.data);
  askDelay(console, word);
  console.pc.console.printMessage(kMemoryWriteBanner.format(), word.c_str(), static_cast<unsigned long>(v.address),
                           unsigned{v.data}, int{v.delay});
  for (int i = 0; i < kFilledWordBytes; ++i) v.word[static_cast<std::size_t>(i)] = low8(v.data);
  writeMemoryWord(console.pc.port, v.word.data(), v.address);
  readMemoryWord(console.pc.port, v.word.data(), v.address);
  console.pc.console.printMessage(kReadBackValue.format(), unsigned{v.word[kMemoryWordRecordBytes - 1]});
}

void askLoad(DirectiveConsole& console, const std::string& word) {
  AdjustmentValues& v = console.adjustment;
  askOctal(console, kRegisterQuestion.view(), v.registerNumber);
  for (int k = 1; k <= kLoadBytes; ++k) {
    uint8_t& byte = v.loadBytes[static_cast<std::size_t>(k - 1)];
    uint16_t answer = byte;
    console.pc.console.print(kLoadByteQuestion.format(), k);
    console.pc.input.readOctal(answer);
    byte = low8(answer);
  }
  askDelay(console, word);
  console.pc.console.printMessage(kLoadBanner.format(), word.c_str());
  console.pc.input.takeKeyWithEcho();  // the loop starts with the key after this one
}

void operateReset(DirectiveConsole& console) { linkStart(console.pc.port); }

void operateRead(DirectiveConsole& console) {
  const AdjustmentValues& v = console.adjustment;
  if (v.selectorInUse) {
    linkSelectAndRead(console.pc.port, low8(v.registerNumber), low8(v.selector));
  } else {
    linkReadRegister(console.pc.port, low8(v.registerNumber));
  }
}

void operateWrite(DirectiveConsole& console) {
  linkWriteRegister(console.pc.port, low8(console.adjustment.registerNumber), low8(console.adjustment.data));
}

void operateMemoryWrite(DirectiveConsole& console) {
  writeMemoryWord(console.pc.port, console.adjustment.word.data(), console.adjustment.address);
}

// Byte 4, the most significant, first: a 32-bit value entering a loading register.
void operateLoad(DirectiveConsole& console) {
  const AdjustmentValues& v = console.adjustment;
  linkWriteBlock(console.pc.port, &v.loadBytes[kLoadBytes - 1], low8(v.registerNumber), kLoadBytes, -1, 0);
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
void pause(DirectiveConsole& console, int units) {
  Platform& pc = console.pc;
  const int64_t end = hundredthsOf(pc.clock.now()) + int64_t{units} * kPauseUnitHundredths;
  for (int64_t now = hundredthsOf(pc.clock.now()); now < end; now = hundredthsOf(pc.clock.now())) {
    if (pc.keyboard.keyWaitingWithin(static_cast<uint32_t>((end - now) * 10))) return;
  }
}

}  // namespace

std::span<const AdjustmentProcedure> adjustmentProcedures() { return kProcedures; }

void repeatOnce(DirectiveConsole& console, const AdjustmentProcedure& procedure) {
  procedure.operate(console);
  const int units = console.adjustment.delay / 2;  // rounds toward zero: a delay of 1 gives none
  if (units > 0) pause(console, units);
}

AdjustmentEnd runAdjustment(DirectiveConsole& console) {
  console.pc.console.write(kOperationQuestion.view());
  std::string word;
  const bool whole = console.pc.input.readWord(word, kOperationWordCharacters);
  // What follows an over-long word was meant for it, not for the next НАЛ's question.
  if (!whole) console.pc.input.dropLine();
  for (char& c : word) c = static_cast<char>(upperCase866(static_cast<uint8_t>(c)));
  const AdjustmentProcedure* procedure = whole ? findProcedure(word) : nullptr;
  if (procedure == nullptr) return AdjustmentEnd::NoSuchProcedure;
  procedure->ask(console, word);
  while (!console.pc.input.keyWaiting()) repeatOnce(console, *procedure);
  return AdjustmentEnd::Stopped;
}

DirectiveResult adjustmentDirective(DirectiveConsole& console, int) {
  runAdjustment(console);
  return DirectiveResult::Silent;
}

}  // namespace velzor
