#pragma once
// A fresh directory under /tmp for a test's files, removed with all it holds when the test ends.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace velzor::test {

class TemporaryDirectory {
 public:
  // The directory is /tmp/NAME-XXXXXX; path is empty when it could not be made.
  explicit TemporaryDirectory(const std::string& name) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  std::filesystem::path path;
};

}  // namespace velzor::test
