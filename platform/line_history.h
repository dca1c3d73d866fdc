#pragma once
// The lines that Up and Down bring back, kept beyond one run of the console: read once at the
// start, each finished line added as soon as it is finished. Where they are kept is the host's
// (platform/linux/history_file.h); the tests keep them in memory.
#include <string>
#include <string_view>
#include <vector>

namespace velzor {

// The most lines kept and brought back.
inline constexpr std::size_t kKeptLines = 500;

class LineHistory {
 public:
  virtual ~LineHistory() = default;
  // The lines kept, oldest first, in code page 866; none when there are none or they cannot be read.
  virtual std::vector<std::string> load() = 0;
  // One finished line (code page 866) behind the others; a failure loses only that line.
  virtual void append(std::string_view line) = 0;
};

// The in-memory form.
class MemoryLineHistory : public LineHistory {
 public:
  std::vector<std::string> load() override { return lines; }
  void append(std::string_view line) override { lines.emplace_back(line); }

  std::vector<std::string> lines;
};

}  // namespace velzor
