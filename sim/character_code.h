#pragma once
// The machine's character code for text in memory (names and messages of the OS tables):
// ASCII, and the Cyrillic letters at 0xC0-0xFF in the KOI order, small letters first. 0xFF is
// Ё, so the capital hard sign has no code, as on the machine's printers and terminals.
#include <array>
#include <cstdint>
#include <optional>

namespace velzor::sim {

inline constexpr uint8_t kFirstCyrillicCode = 0xC0;
inline constexpr std::array<char32_t, 64> kCyrillicLetters = {
    U'ю', U'а', U'б', U'ц', U'д', U'е', U'ф', U'г', U'х', U'и', U'й', U'к', U'л', U'м', U'н', U'о',
    U'п', U'я', U'р', U'с', U'т', U'у', U'ж', U'в', U'ь', U'ы', U'з', U'ш', U'э', U'щ', U'ч', U'ъ',
    U'Ю', U'А', U'Б', U'Ц', U'Д', U'Е', U'Ф', U'Г', U'Х', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О',
    U'П', U'Я', U'Р', U'С', U'Т', U'У', U'Ж', U'В', U'Ь', U'Ы', U'З', U'Ш', U'Э', U'Щ', U'Ч', U'Ё',
};

// The machine's code of a character, or nothing for one it cannot hold.
constexpr std::optional<uint8_t> machineCharacterCode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  for (std::size_t i = 0; i < kCyrillicLetters.size(); ++i) {
    if (kCyrillicLetters[i] == c) return static_cast<uint8_t>(kFirstCyrillicCode + i);
  }
  return std::nullopt;
}

}  // namespace velzor::sim
