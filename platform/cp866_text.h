#pragma once
// Console texts written in the source as UTF-8 and held as code page 866 bytes, converted at
// compile time. ASCII, control characters (ESC of the cursor sequences) included, stays as it is.
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/cp866.h"

namespace velzor {

template <std::size_t N>
struct Cp866String {
  std::array<char, N> bytes{};  // 0-terminated, so it also serves as a format
  std::size_t size = 0;

  constexpr std::string_view view() const { return {bytes.data(), size}; }
  constexpr const char* format() const { return bytes.data(); }
};

template <std::size_t N>
consteval Cp866String<N> cp866Text(const char (&utf8)[N]) {
  Cp866String<N> out;
  convertSourceText(utf8, static_cast<int>(N) - 1,
                    [&out](uint8_t code) { out.bytes[out.size++] = static_cast<char>(code); });
  return out;
}

}  // namespace velzor
