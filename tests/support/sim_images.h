#pragma once
// The simulator images of sim/images as the tests use them: a listing's text, and the
// MemoryImageFile the build makes of it.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/listing.h"

namespace velzor::test {

inline std::string readListing(const std::string& name) {
  std::ifstream in(std::string(VELZOR_SOURCE_DIR) + "/sim/images/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The image file of a listing; empty when the listing does not assemble.
inline std::vector<uint8_t> assembledImage(const std::string& name) { return sim::assembleListing(readListing(name)).file; }

}  // namespace velzor::test
