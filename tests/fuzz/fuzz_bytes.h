#pragma once
// Reading a fuzz input as the values a target needs: bytes, words and pieces, 0 past its end.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velzor::fuzz {

class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return next_ >= size_; }
  std::size_t left() const { return size_ - next_; }
  uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() << 8 | byte()); }
  uint32_t bytes(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | byte();
    return value;
  }
  // Up to count bytes as text.
  std::string_view text(std::size_t count) {
    const std::size_t n = count < left() ? count : left();
    const std::string_view piece(reinterpret_cast<const char*>(data_ + next_), n);
    next_ += n;
    return piece;
  }
  std::string_view rest() { return text(left()); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

}  // namespace velzor::fuzz
