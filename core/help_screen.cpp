#include "core/help_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/directive_row.h"
#include "frames/frame_records.h"
#include "frames/screen_output.h"
#include "platform/cp866.h"
#include "platform/key_words.h"

namespace velzor {

namespace {

struct KeyHelp {
  std::string_view keys;
  std::string_view what;
};

// The keys that act at once, as the help screen shows them; docs/directives.md repeats them.
constexpr std::array<KeyHelp, 16> kKeyHelp = {{
    {"Enter", "конец строки"},
    {"Backspace, Del, Left", "стереть знак"},
    {"Esc", "очистить строки состояния"},
    {"*", "пуск машины, как П"},
    {"F1-F10", "кадры 1-9 и 0; цифра перед ними: кадр из двух цифр"},
    {"Home", "домашний кадр"},
    {"PgUp, PgDn", "предыдущий и следующий кадр или страница"},
    {"Ctrl+Right", "кадры 42 и 60: дальше в том же направлении"},
    {"Alt+F1, Alt+Down", "кадр 38, оглавление кадров"},
    {"Up, Down", "прежние строки"},
    {"Alt+1, Alt+2, Alt+3", "третий формат, восьмеричный, шестнадцатеричный"},
    {"F11", "Ctrl+PrtSc: У0, затем АР"},
    {"F12", "латиница или кириллица (ЙЦУКЕН)"},
    {"Shift+F1", "эта справка"},
    {"Shift+F11", "снимок экрана в файл velzor-ДАТА-ВРЕМЯ.txt"},
    {"пробел первым", "строка для командного процессора"},
}};

constexpr int kFirstRow = 1;    // row 2, counted from 0
constexpr int kRows = 22;       // rows 2-23
constexpr int kTextRows = kRows - 1;  // under the heading
constexpr int kNameColumns = 6;
constexpr int kArgumentColumns = 27;
constexpr int kKeyColumns = 22;
constexpr uint8_t kHeadingAttribute = 0x70;  // black on light grey

// Text padded with blanks to columns characters (UTF-8 counted in characters).
std::string padded(std::string_view utf8, std::size_t columns) {
  std::string text(utf8);
  std::size_t characters = 0;
  for (unsigned char c : utf8) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  if (characters < columns) text.append(columns - characters, ' ');
  return text;
}

std::string nameOf(const DirectiveRow& row) {
  const char* name = reinterpret_cast<const char*>(row.name.data());
  return cellGlyphsUtf8(std::string_view(name, strnlen(name, row.name.size())));
}

// One row of video memory: the text (code page 866) cut or padded to 80 cells.
void writeRow(VideoMemory& video, int row, std::string_view cp866, uint8_t attribute) {
  for (int column = 0; column < kScreenColumns; ++column) {
    const std::size_t cell = static_cast<std::size_t>((row * kScreenColumns + column) * 2);
    video.bytes[cell] = column < static_cast<int>(cp866.size()) ? static_cast<uint8_t>(cp866[column]) : ' ';
    video.bytes[cell + 1] = attribute;
  }
}

int pageCount(std::size_t lines) { return static_cast<int>((lines + kTextRows - 1) / kTextRows); }

void drawPage(VideoMemory& video, const Attributes& attributes, const std::vector<std::string>& lines, int page) {
  const std::string heading = " Справка, стр. " + std::to_string(page + 1) + " из " +
                              std::to_string(pageCount(lines.size())) +
                              "   PgUp, PgDn: листать   другая клавиша: назад к кадру";
  writeRow(video, kFirstRow, cp866FromHostText(heading), kHeadingAttribute);
  const auto attribute = static_cast<uint8_t>(attributes.frameAttribute);
  for (int row = 0; row < kTextRows; ++row) {
    const std::size_t line = static_cast<std::size_t>(page * kTextRows + row);
    writeRow(video, kFirstRow + 1 + row, line < lines.size() ? cp866FromHostText(lines[line]) : "", attribute);
  }
}

}  // namespace

std::vector<std::string> helpLines(std::span<const DirectiveRow> directives) {
  std::vector<const DirectiveRow*> rows;
  for (const DirectiveRow& row : directives) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(), [](const DirectiveRow* a, const DirectiveRow* b) { return a->name < b->name; });
  std::vector<std::string> lines;
  for (const DirectiveRow* row : rows) {
    lines.push_back(padded(nameOf(*row), kNameColumns) + padded(row->help.arguments, kArgumentColumns) +
                    std::string(row->help.what));
  }
  lines.emplace_back();
  lines.emplace_back("Клавиши:");
  for (const KeyHelp& key : kKeyHelp) lines.push_back(padded(key.keys, kKeyColumns) + std::string(key.what));
  return lines;
}

void showHelp(HelpState& help, FrameRecords& console, std::span<const DirectiveRow> directives) {
  VideoMemory& video = console.pc.video;
  const auto first = video.bytes.begin() + kFirstRow * kScreenColumns * 2;
  help.savedRows.assign(first, first + kRows * kScreenColumns * 2);
  help.lines = helpLines(directives);
  help.page = 0;
  help.shown = true;
  console.frameDisplay.helpOver = true;
  console.frameDisplay.drawnUnderHelp = false;
  drawPage(video, console.attributes, help.lines, help.page);
}

void helpKey(HelpState& help, FrameRecords& console, uint16_t key) {
  const auto scan = static_cast<uint8_t>(key >> 8);
  const bool functionKey = (key & 0xFF) == 0;
  if (functionKey && (scan == scanOf("PgUp") || scan == scanOf("PgDn"))) {
    help.page = std::clamp(help.page + (scan == scanOf("PgDn") ? 1 : -1), 0, pageCount(help.lines.size()) - 1);
    drawPage(console.pc.video, console.attributes, help.lines, help.page);
    return;
  }
  help.shown = false;
  console.frameDisplay.helpOver = false;
  std::copy(help.savedRows.begin(), help.savedRows.end(), console.pc.video.bytes.begin() + kFirstRow * kScreenColumns * 2);
  if (console.frameDisplay.drawnUnderHelp) presentFrameArea(console);
}

void keepHelpOver(const HelpState& help, VideoMemory& video, const Attributes& attributes) {
  if (help.shown) drawPage(video, attributes, help.lines, help.page);
}

}  // namespace velzor
