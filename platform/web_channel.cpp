/*
 * Passes screens, keys and log lines between threads, each kind under its own mutex that is held
 * only to compare, copy or move data.
 */
#include "platform/web_channel.h"

#include <utility>

namespace velzor {

ScreenState screenStateOf(const VideoMemory& video) {
  return {video.bytes, video.cursorRow, video.cursorColumn};
}

VideoMemory videoOf(const ScreenState& state) {
  VideoMemory video;
  video.bytes = state.bytes;
  video.setCursor(state.cursorRow, state.cursorColumn);
  return video;
}

void ScreenPublication::publish(const VideoMemory& video) {
  {
    const std::lock_guard hold(lock_);
    if (state_.bytes == video.bytes && state_.cursorRow == video.cursorRow && state_.cursorColumn == video.cursorColumn) {
      return;
    }
    state_ = screenStateOf(video);
    ++version_;
  }
  // Called after the lock is released, so a listener may call latest without deadlock.
  if (listener_) listener_();
}

ScreenState ScreenPublication::latest(uint64_t& version) const {
  const std::lock_guard hold(lock_);
  // Read under the lock that publish holds while changing both, so version and screen belong
  // together.
  version = version_.load();
  return state_;
}

void ScreenPublication::onChange(Listener listener) { listener_ = std::move(listener); }

bool WebKeyQueue::push(const std::vector<uint16_t>& words) {
  const std::lock_guard hold(lock_);
  // With 65530 words waiting, 10 more are refused whole and 6 still fit.
  if (words_.size() + words.size() > kMostWaitingWebKeys) return false;
  words_.insert(words_.end(), words.begin(), words.end());
  return true;
}

bool WebKeyQueue::empty() const {
  const std::lock_guard hold(lock_);
  return words_.empty();
}

uint16_t WebKeyQueue::take() {
  const std::lock_guard hold(lock_);
  if (words_.empty()) return 0;
  const uint16_t word = words_.front();
  words_.pop_front();
  return word;
}

void WebNotes::add(std::string line) {
  const std::lock_guard hold(lock_);
  lines_.push_back(std::move(line));
  any_ = true;
}

std::vector<std::string> WebNotes::takeAll() {
  // Spares the lock when nothing waits; a line added just after this look is taken by the next
  // call.
  if (!any_.load()) return {};
  const std::lock_guard hold(lock_);
  any_ = false;
  return std::exchange(lines_, {});
}

}  // namespace velzor
