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

template <std::size_t N>
consteval DirectiveRow latch(const char (&utf8)[N]) {
  return {name(utf8), latchDirective, rowOf(kLatchDirectives, utf8)};
}
template <std::size_t N>
consteval DirectiveRow command(const char (&utf8)[N]) {
  return {name(utf8), commandDirective, rowOf(kCommandDirectives, utf8)};
}
template <std::size_t N>
consteval DirectiveRow reset(const char (&utf8)[N]) {
  return {name(utf8), resetDirective, rowOf(kResetDirectives, utf8)};
}

// Every name, in the order lines are matched against them: a longer name before any name it
// begins with (ПАМ before П, ЗАГ before З). A line for a file name or a text is Plain: only
// Enter ends it (ВВД and ЗАГ take a drive, a directory or an extension); so is every line
// beginning with Т, ТУМ's too, unless it is a register entry.
constexpr DirectiveRow kDirectiveTable[] = {
    latch("АРБ"),
    latch("АРА"),
    latch("АРК"),
    {name("АТР"), attributesDirective, 0},
    {name("АК"), compareAddressDirective, kAddressCompare},
    {name("АР"), releaseStopDirective, 0},
    {name("АЧ"), compareAddressDirective, kWordCompare},
    {name("ВЫЗОС"), bootOs, 0},
    latch("ВАЗ"),
    {name("ВАЧ"), compareStopDirective, kWordCompare},
    {name("ВВД"), loadDirective, 1, LineEnd::Plain},
    latch("ВКЧ"),
    {name("ВОС"), showSnapshotDirective, 0, LineEnd::Plain},
    latch("ВОШ"),
    latch("ВОП"),
    {name("ВАК"), compareStopDirective, kAddressCompare},
    latch("ВО"),
    command("ВП"),
    command("ГЧА"),
    {name("Г"), generatorDirective, 0},
    {name("ДФ16"), displayFormatDirective, 1},
    {name("ДФ8"), displayFormatDirective, 0},
    {name("ЗАГ"), loadDirective, 0, LineEnd::Plain},
    command("З"),
    latch("ИОШ"),
    {name("ИПЗ"), osPageDirective, 0},
    latch("ИКЧ"),
    latch("ИОП"),
    latch("ИАЧ"),
    {name("ИАК"), addressCompareOff, 0},
    latch("ИАЗ"),
    command("ИП"),
    latch("ИО"),
    {name("КОНФ"), configurationDirective, 0},
    {name("КНЦ"), endDirective, 0},
    {name("КФ8"), displayFormatDirective, 2},
    {name("К"), frameDirective, 0},
    {name("НАЛ"), adjustmentDirective, 0},
    latch("НФАК"),
    latch("ОРК"),
    {name("ОТЛ"), testDisplayDirective, 0},
    latch("ОР"),
    {name("ОС"), bootOs, 0},
    {name("ПУЛЬТ"), pultDirective, 0},
    {name("ПАМ"), memoryDirective, 0},
    {name("ПКТ"), pktDirective, 0},
    command("ПК"),
    {name("ПП"), loadBuiltinProgram, 0},
    {name("П"), startDirective, 0},
    latch("СОСП"),
    {name("СОС"), sosDirective, 0},
    {name("СОЗ"), saveDirective, 0, LineEnd::Plain},
    command("СБ0"),
    command("СБ2"),
    {name("ТУМ"), topOfMemoryDirective, 0},
    {name("Т"), runTestList, 0, LineEnd::PlainOutsideEntry},
    reset("У0Б"),
    reset("У0М"),
    {name("УСТ"), settingsDirective, 0, LineEnd::Plain},
    {name("УПР"), saveSnapshotDirective, 0, LineEnd::Plain},
    reset("У0"),
    latch("ФАК"),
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
