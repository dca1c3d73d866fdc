#include "programs/directive_table.h"

#include "core/machine_run.h"
#include "directives/adjustment.h"
#include "directives/display.h"
#include "directives/machine_control.h"
#include "directives/memory_listing.h"
#include "directives/serial_terminal.h"
#include "frames/description.h"
#include "programs/image_files.h"
#include "programs/os_boot.h"
#include "programs/program_console.h"
#include "programs/settings.h"
#include "programs/test_runner.h"

namespace velzor {

namespace {

template <std::size_t N>
consteval std::array<uint8_t, kDirectiveNameBytes> name(const char (&utf8)[N]) {
  const auto bytes = desc::cp866(utf8);
  if (bytes.size >= kDirectiveNameBytes) throw "directive name too long";
  std::array<uint8_t, kDirectiveNameBytes> out{};
  for (std::size_t i = 0; i < bytes.size; ++i) out[i] = bytes.data[i];
  return out;
}

// A handler that reads the records of the layers above the core is given the console it is
// (programConsole, the one seam); the core calls every handler with its Console.
template <auto handler>
DirectiveResult up(Console& console, int argument) {
  return handler(programConsole(console), argument);
}

template <std::size_t N>
consteval DirectiveRow latch(const char (&utf8)[N], DirectiveHelp help) {
  return {name(utf8), latchDirective, rowOf(kLatchDirectives, utf8), help};
}
template <std::size_t N>
consteval DirectiveRow command(const char (&utf8)[N], DirectiveHelp help) {
  return {name(utf8), commandDirective, rowOf(kCommandDirectives, utf8), help};
}
template <std::size_t N>
consteval DirectiveRow reset(const char (&utf8)[N], DirectiveHelp help) {
  return {name(utf8), resetDirective, rowOf(kResetDirectives, utf8), help};
}

// Every name, in the order lines are matched against them: a longer name before any name it
// begins with (ПАМ before П, ЗАГ before З). A line for a file name or a text is Plain: only
// Enter ends it (ВВД and ЗАГ take a drive, a directory or an extension); so is every line
// beginning with Т, ТУМ's too, unless it is a register entry.
constexpr DirectiveRow kDirectiveTable[] = {
    latch("АРБ", {"", "защёлка 6, бит 0x08 вкл. (АРБ при генераторе)"}),
    latch("АРА", {"", "защёлка 6, бит 0x08 выкл."}),
    latch("АРК", {"", "защёлка 3, бит 0x02 выкл. (бит ОРК)"}),
    {name("АТР"), attributesDirective, 0, {"а [б] (восьм.)", "атрибут кадра а, строк состояния б"}},
    {name("АК"), compareAddressDirective, kAddressCompare, {"адрес", "адрес останова по адресу (рег. 0xFA)"}},
    {name("АР"), releaseStopDirective, 0, {"", "снять ОР и пустить машину"}},
    {name("АЧ"), compareAddressDirective, kWordCompare, {"адрес", "адрес сравнения слова (рег. 0xFB)"}},
    {name("ВЫЗОС"), up<bootOs>, 0, {"[У n] [М n] [В n] [Р] [О]", "загрузка ОС ТОРВИК"}},
    latch("ВАЗ", {"", "сравнение слова вкл., по записи"}),
    {name("ВАЧ"), compareStopDirective, kWordCompare, {"[k]", "останов по сравнению слова вкл."}},
    {name("ВВД"), up<loadDirective>, 1, {"имя файла", "загрузка файла образа памяти (.tst)"}, LineEnd::Plain},
    latch("ВКЧ", {"", "защёлка 0, бит 0x04 выкл."}),
    {name("ВОС"), up<showSnapshotDirective>, 0, {"имя файла", "показ снимка кадра из файла (.dmp)"}, LineEnd::Plain},
    latch("ВОШ", {"", "защёлка 0, бит 0x02 вкл."}),
    latch("ВОП", {"", "защёлка 0, бит 0x01 вкл."}),
    {name("ВАК"), compareStopDirective, kAddressCompare, {"[k]", "останов по адресу вкл."}},
    latch("ВО", {"", "защёлка 2, бит 0x08 выкл.: останов СТОП"}),
    command("ВП", {"", "команда 0x01 в рег. 0xEA"}),
    command("ГЧА", {"", "команда 0x04 в рег. 0xEA"}),
    {name("Г"), generatorDirective, 0, {"режим а, период б", "генератор: режим 0-5, период 0-17"}},
    {name("ДФ16"), displayFormatDirective, 1, {"", "числа шестнадцатеричные"}},
    {name("ДФ8"), displayFormatDirective, 0, {"", "числа восьмеричные"}},
    {name("ЗАГ"), up<loadDirective>, 0, {"имя файла", "загрузка файла образа памяти, как ВВД"}, LineEnd::Plain},
    command("З", {"", "команда 0x02 в рег. 0xEB"}),
    latch("ИОШ", {"", "защёлка 0, бит 0x02 выкл."}),
    {name("ИПЗ"), osPageDirective, 0, {"[n]", "списки ОС с элемента n (кадр 42)"}},
    latch("ИКЧ", {"", "защёлка 0, бит 0x04 вкл."}),
    latch("ИОП", {"", "защёлка 0, бит 0x01 выкл."}),
    latch("ИАЧ", {"", "останов по сравнению слова выкл."}),
    {name("ИАК"), addressCompareOff, 0, {"", "останов по адресу выкл."}},
    latch("ИАЗ", {"", "сравнение слова выкл."}),
    command("ИП", {"", "команда 0x02 в рег. 0xEA"}),
    latch("ИО", {"", "защёлка 2, бит 0x08 вкл."}),
    {name("КОНФ"), configurationDirective, 0, {"а, б (восьм.)", "конфигурация: биты 0x04, 0x08 защёлки 3"}},
    {name("КНЦ"), endDirective, 0, {"", "конец работы"}},
    {name("КФ8"), displayFormatDirective, 2, {"", "числа в третьем формате"}},
    {name("К"), frameDirective, 0, {"n [В1]", "показ кадра n"}},
    {name("НАЛ"), up<adjustmentDirective>, 0, {"(спросит)", "наладочный цикл до нажатия клавиши"}},
    latch("НФАК", {"", "защёлка 3, бит 0x01 выкл."}),
    latch("ОРК", {"", "защёлка 3, бит 0x02 вкл."}),
    {name("ОТЛ"), testDisplayDirective, 0, {"n", "показ номеров регистров, 0 - выкл."}},
    latch("ОР", {"", "останов машины"}),
    {name("ОС"), up<bootOs>, 0, {"как ВЫЗОС", "загрузка ОС ТОРВИК, как ВЫЗОС"}},
    {name("ПУЛЬТ"), pultDirective, 0, {"[n]", "экран на терминал порта n, 0 - выкл."}},
    {name("ПАМ"), up<memoryDirective>, 0, {"[адрес] [Л К З А Б Д]", "показ памяти (кадр 60)"}},
    {name("ПКТ"), pktDirective, 0, {"[k]", "РК из значения ПКТ k, затем ОР"}},
    command("ПК", {"", "команда 0x04 в рег. 0xEB"}),
    {name("ПП"), up<loadBuiltinProgram>, 0, {"n", "встроенная программа n (1-13, 15)"}},
    {name("П"), startDirective, 0, {"", "пуск машины"}},
    latch("СОСП", {"", "защёлка 4, биты 0x08 и 0x04 выкл."}),
    {name("СОС"), sosDirective, 0, {"f", "защёлка 4 из трёх бит f"}},
    {name("СОЗ"), up<saveDirective>, 0, {"нач., кон., имя файла", "запись памяти в файл образа (.tst)"}, LineEnd::Plain},
    command("СБ0", {"", "команда 0x08 в рег. 0xEA"}),
    command("СБ2", {"", "команда 0x08 в рег. 0xEB"}),
    {name("ТУМ"), up<topOfMemoryDirective>, 0, {"", "верх памяти, как ПАМ 777752 Л"}},
    {name("Т"), up<runTestList>, 0, {"[список]", "тестовые программы по списку"}, LineEnd::PlainOutsideEntry},
    reset("У0Б", {"", "общий сброс, контроль С ОС остаётся"}),
    reset("У0М", {"", "сброс машины"}),
    {name("УСТ"), up<settingsDirective>, 0, {"слово значение", "установки: УСТП, УОС, ДСТП, АЛФ"}, LineEnd::Plain},
    {name("УПР"), up<saveSnapshotDirective>, 0, {"имя файла", "запись снимка кадра в файл (.dmp)"}, LineEnd::Plain},
    reset("У0", {"", "общий сброс"}),
    latch("ФАК", {"", "защёлка 3, бит 0x01 вкл."}),
};
static_assert(std::size(kDirectiveTable) == 62);

constexpr bool isPrefix(const std::array<uint8_t, kDirectiveNameBytes>& shorter,
                        const std::array<uint8_t, kDirectiveNameBytes>& longer) {
  for (int i = 0; shorter[i] != 0; ++i) {
    if (shorter[i] != longer[i]) return false;
  }
  return true;
}

// The first match in table order must be the longest name: no name may stand before one it begins.
constexpr bool longerNamesFirst() {
  for (std::size_t i = 0; i < std::size(kDirectiveTable); ++i) {
    for (std::size_t j = i + 1; j < std::size(kDirectiveTable); ++j) {
      if (isPrefix(kDirectiveTable[i].name, kDirectiveTable[j].name)) return false;
    }
  }
  return true;
}
static_assert(longerNamesFirst());

}  // namespace

std::span<const DirectiveRow> directiveTable() { return kDirectiveTable; }

}  // namespace velzor
