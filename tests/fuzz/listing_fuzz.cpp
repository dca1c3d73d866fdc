// Arbitrary listings: the assembler gives a memory image file that the console's codec reads
// whole, or names the line at fault and gives no file.
// Input: the listing text.
#include <string_view>

#include "link/memory_image_file.h"
#include "sim/listing.h"
#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {

int listing(const uint8_t* data, std::size_t size) {
  const sim::AssembledImage image = sim::assembleListing(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!image.error.empty()) {
    check(image.file.empty(), "a faulty listing gives no file");
    check(image.error.starts_with("line ") || image.error == "the listing holds no word", "a fault names its line");
    return 0;
  }
  const DecodedImage decoded = decodeImage(image.file);
  check(decoded.fault == ImageFault::kNone, "an assembled image reads back");
  check(image.file.size() == imageFileBytes(decoded.header.length), "an image holds exactly its words");
  return 0;
}

}  // namespace velzor::fuzz
