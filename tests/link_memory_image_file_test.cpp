// The memory image file's codec: the header's bytes, and what a file holds against what its
// header promises (at most the machine's whole memory), without reading past its end.
#include <gtest/gtest.h>

#include <vector>

#include "link/memory_image_file.h"

namespace velzor {
namespace {

TEST(MemoryImageFile, HeaderIsTheStartAndTheLengthMostSignificantByteFirst) {
  uint8_t header[kImageHeaderBytes] = {0xAA};
  encodeImageHeader(header, {0x01020304, 0xA0B0C0D0});
  EXPECT_EQ(std::vector<uint8_t>(header, header + 9),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0}));
  header[0] = 0xFF;
  const ImageHeader read = decodeImageHeader(header);
  EXPECT_EQ(read.start, 0x01020304u) << "byte 0 is ignored";
  EXPECT_EQ(read.length, 0xA0B0C0D0u);
}

TEST(MemoryImageFile, FileIsCheckedAgainstItsHeader) {
  const auto file = [](uint32_t length, size_t size) {
    std::vector<uint8_t> bytes(size);
    if (size >= kImageHeaderBytes) encodeImageHeader(bytes.data(), {0100, length});
    return bytes;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    ImageFault fault;
    size_t records;
  };
  const Case cases[] = {
      {file(0, 0), ImageFault::kShortHeader, 0},
      {file(0, 8), ImageFault::kShortHeader, 0},
      {file(0, 9), ImageFault::kNoWords, 0},
      {file(2, 9 + 17), ImageFault::kShortWords, 0},
      {file(0xFFFFFFFF, 9 + 18), ImageFault::kTooManyWords, 0},
      {file(0x800001, 9 + 18), ImageFault::kTooManyWords, 0},  // one word more than memory holds
      {file(0x800000, 9 + 18), ImageFault::kShortWords, 0},    // all memory: only the file is short
      {file(2, 9 + 18), ImageFault::kNone, 2},
      {file(2, 9 + 30), ImageFault::kNone, 2},
  };
  for (const auto& c : cases) {
    const DecodedImage image = decodeImage(c.bytes);
    EXPECT_EQ(image.fault, c.fault) << c.bytes.size() << " bytes";
    EXPECT_EQ(image.records.size(), c.records * kImageRecordBytes) << c.bytes.size() << " bytes";
  }
}

}  // namespace
}  // namespace velzor
