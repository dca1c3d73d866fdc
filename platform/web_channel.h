#pragma once
// What the console's main thread and the web server's network thread share (--web): the screen
// as last published, the keys viewers have typed, and the lines the server has for the session
// log. Each side takes the lock for a copy at most, so neither ever waits for the other's work.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_memory.h"

namespace velzor {

// The screen a viewer is shown: video memory's cells and the cursor.
struct ScreenState {
  std::array<uint8_t, kScreenBytes> bytes{};
  int cursorRow = 0;
  int cursorColumn = 0;
  bool operator==(const ScreenState&) const = default;
};

ScreenState screenStateOf(const VideoMemory& video);
VideoMemory videoOf(const ScreenState& state);

class ScreenPublication {
 public:
  using Listener = std::function<void()>;
  // Copies the screen when it differs from the one published last; the listener (the server's
  // wake-up) is told, outside the lock, only then.
  void publish(const VideoMemory& video);
  // The latest screen and its version (each change counts one).
  ScreenState latest(uint64_t& version) const;
  uint64_t version() const { return version_.load(); }
  void onChange(Listener listener);

 private:
  mutable std::mutex lock_;
  ScreenState state_;
  std::atomic<uint64_t> version_{1};
  Listener listener_;  // set before the server starts, read only by publish
};

// The most key words that wait for the console at once; a request for more is refused whole.
inline constexpr std::size_t kMostWaitingWebKeys = 65536;

class WebKeyQueue {
 public:
  // All the words or none: false when they would not fit.
  bool push(const std::vector<uint16_t>& words);
  bool empty() const;
  // The next word; 0 when none waits.
  uint16_t take();

 private:
  mutable std::mutex lock_;
  std::deque<uint16_t> words_;
};

// Lines the server has for the session log, which only the main thread writes.
class WebNotes {
 public:
  void add(std::string line);
  std::vector<std::string> takeAll();

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
  std::atomic<bool> any_{false};
};

struct WebChannel {
  ScreenPublication screen;
  WebKeyQueue keys;
  WebNotes notes;
};

}  // namespace velzor
