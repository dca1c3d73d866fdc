#pragma once
// The recalled lines kept in a file of the user's ($XDG_STATE_HOME/velzor/history): UTF-8 text,
// one line each, the newest last, at most kKeptLines. Each line finished is added by writing the
// whole file anew beside it and renaming it into place, under a lock that a second console
// waits for, so a crash at any moment leaves the old file or the new one and two consoles at
// once lose none of each other's lines. The file is the user's alone (mode 0600): a host
// command line may hold what others must not read.
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_history.h"

namespace velzor {

class HistoryFile : public LineHistory {
 public:
  explicit HistoryFile(std::string path) : path_(std::move(path)) {}

  std::vector<std::string> load() override;
  void append(std::string_view line) override;

 private:
  std::string path_;
};

// $XDG_STATE_HOME/velzor/history, or ~/.local/state/velzor/history; "" when neither is set.
std::string historyPathOf(const char* xdgStateHome, const char* home);

}  // namespace velzor
