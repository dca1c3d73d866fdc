#pragma once
// The command line on row 24 and the display selection that the keys and directives share.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace velzor {

inline constexpr int kCommandLineLength = 80;
// The lines that Up and Down bring back (as many as a LineHistory keeps between runs).
inline constexpr std::size_t kRecalledLines = 500;

// The lines finished earlier, oldest first, each as the session log has it: as typed (code page
// 866), a line ended by a terminator with it ("100/"), a line for the host's command processor
// with its leading blank (" ls"). Up and Down walk it; a lasting history fills it with add.
class CommandHistory {
 public:
  // A line goes behind the others (once, when it repeats the last; the oldest goes past
  // kRecalledLines); an empty one adds nothing. Either way the next Up starts from the newest.
  // Whether it was added.
  bool add(std::string line) {
    const bool added = !line.empty() && (lines_.empty() || lines_.back() != line);
    if (added) lines_.push_back(std::move(line));
    if (lines_.size() > kRecalledLines) lines_.pop_front();
    shown_ = lines_.size();
    return added;
  }
  // Up (-1) and Down (+1): the line to show now; null past the newest. Up on the oldest stays.
  const std::string* step(int direction) {
    shown_ = direction < 0 ? (shown_ == 0 ? 0 : shown_ - 1) : std::min(shown_ + 1, lines_.size());
    return shown_ == lines_.size() ? nullptr : &lines_[shown_];
  }
  const std::deque<std::string>& lines() const { return lines_; }

 private:
  std::deque<std::string> lines_;
  std::size_t shown_ = 0;  // the line on the command line: lines_.size() for the line being typed
};

// The keys a PC keyboard starts the machine and erases with; the serial terminal changes them.
inline constexpr uint16_t kPcHotKey = 0x2A;    // "*"
inline constexpr uint16_t kPcEraseKey = 8;     // Backspace

// How the line's beginning sends it on: as a directive; ДОС (no directive); a blank first, to the
// host's command processor when it names no directive.
enum LineMode : uint16_t { kOrdinaryLine = 0, kDosLine = 1, kBlankLine = 2 };

struct CommandLine {
  std::array<uint8_t, kCommandLineLength + 1> text{};  // code page 866, upper-cased; 0-terminated when finished
  // The same characters as they were typed: a line for the host's command processor keeps its
  // case, since Linux commands and file names, unlike DOS's, depend on it.
  std::array<uint8_t, kCommandLineLength + 1> typed{};
  int insertionPoint = 0;                              // characters stored, 0-80
  int lastLineEnd = 0;                                 // end position of the last finished line
  bool plainLine = false;                              // only Enter ends the line
  LineMode lineMode = kOrdinaryLine;
  bool escPrefix = false;                              // ESC from the serial terminal: next key is a function key
  uint16_t lineTerminator = 0;                         // character that ended the last line, 0 after Enter
  uint16_t hotKey = kPcHotKey;
  uint16_t eraseKey = kPcEraseKey;
  bool lineStarted = false;
  // The echo of the blank that began a line for the host's command processor stands just before
  // the line's own echo, so erasing the line erases it too.
  bool blankEchoed = false;
  // The last character stored is a terminator that a recalled line ended with: shown, not yet
  // acted on; Enter ends the line with it.
  bool terminatorHeld = false;
  CommandHistory history;
};

// A finished line as text, up to its terminating 0: as the directives read it (text) or as it
// was typed (typed).
inline std::string_view lineText(const std::array<uint8_t, kCommandLineLength + 1>& line) {
  const auto end = std::find(line.begin(), line.end(), 0);
  return {reinterpret_cast<const char*>(line.data()), static_cast<std::size_t>(end - line.begin())};
}

enum DisplayFormat : uint16_t { kOctal = 0, kHexadecimal = 1, kThirdFormat = 2 };

struct FrameSelection {
  int16_t currentFrame = 0;
  int16_t homeFrame = 0;
  int16_t pagingDirection = +1;
  uint16_t osPageIndex = 0;       // frame 42
  uint32_t listingAddress = 0;    // frame 60 and the register-entry mode
  uint16_t listingPageLines = 22; // frame 60
  uint16_t displayFormat = kOctal;
  bool registerEntryActive = false;
};

}  // namespace velzor
