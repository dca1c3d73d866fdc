#pragma once
// The MemoryImageFile (".tst"): a reserved byte, the start address and the word count (32 bits
// each, most significant byte first), then one 9-byte MemoryWordRecord per word: the tag byte,
// then the 64 data bits, most significant byte first. No other framing, no checksum.
// The one codec of the format: the console's loads and saves, the listing assembler and the
// simulator's images all use it. Header-only, so sim/ and tools/ need no console library.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "link/interface_map.h"

namespace velzor {

inline constexpr int kImageHeaderBytes = 9;
inline constexpr int kImageRecordBytes = 9;

struct ImageHeader {
  uint32_t start = 0;   // word address of the first word
  uint32_t length = 0;  // words that follow
};

// What a file holds against what its header promises, and the header against the machine.
enum class ImageFault { kNone, kShortHeader, kNoWords, kTooManyWords, kShortWords };

// The most words an image may hold: the machine's whole memory.
inline constexpr uint32_t kLongestImageWords = imap::kAddressMask + 1;

constexpr void putBigEndian(uint8_t* bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * (count - 1 - i)));
}

constexpr uint64_t getBigEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

constexpr void encodeImageHeader(uint8_t* header, ImageHeader fields) {
  header[0] = 0;
  putBigEndian(header + 1, fields.start, 4);
  putBigEndian(header + 5, fields.length, 4);
}

// Byte 0 is ignored.
constexpr ImageHeader decodeImageHeader(const uint8_t* header) {
  return {static_cast<uint32_t>(getBigEndian(header + 1, 4)), static_cast<uint32_t>(getBigEndian(header + 5, 4))};
}

constexpr uint64_t imageFileBytes(uint32_t length) {
  return kImageHeaderBytes + static_cast<uint64_t>(kImageRecordBytes) * length;
}

// fileBytes is the whole file's size; header is read only when the file holds one.
constexpr ImageFault checkImage(uint64_t fileBytes, ImageHeader header) {
  if (fileBytes < kImageHeaderBytes) return ImageFault::kShortHeader;
  if (header.length == 0) return ImageFault::kNoWords;
  if (header.length > kLongestImageWords) return ImageFault::kTooManyWords;
  if (fileBytes < imageFileBytes(header.length)) return ImageFault::kShortWords;
  return ImageFault::kNone;
}

constexpr void encodeWordRecord(uint8_t* record, uint8_t tag, uint64_t data) {
  record[0] = tag;
  putBigEndian(record + 1, data, 8);
}

constexpr uint64_t wordRecordData(const uint8_t* record) { return getBigEndian(record + 1, 8); }

// A whole file from records laid end to end.
inline std::vector<uint8_t> encodeImage(uint32_t start, std::span<const uint8_t> records) {
  std::vector<uint8_t> file(kImageHeaderBytes + records.size());
  encodeImageHeader(file.data(), {start, static_cast<uint32_t>(records.size() / kImageRecordBytes)});
  std::copy(records.begin(), records.end(), file.begin() + kImageHeaderBytes);
  return file;
}

struct DecodedImage {
  ImageHeader header;
  std::span<const uint8_t> records;  // exactly header.length records; empty unless fault is kNone
  ImageFault fault = ImageFault::kNone;
};

// Bytes after the promised words are ignored.
inline DecodedImage decodeImage(std::span<const uint8_t> file) {
  DecodedImage image;
  if (file.size() >= kImageHeaderBytes) image.header = decodeImageHeader(file.data());
  image.fault = checkImage(file.size(), image.header);
  if (image.fault == ImageFault::kNone) {
    image.records = file.subspan(kImageHeaderBytes, static_cast<size_t>(image.header.length) * kImageRecordBytes);
  }
  return image;
}

}  // namespace velzor
