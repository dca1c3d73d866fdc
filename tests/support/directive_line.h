#pragma once
// Directive lines for the dispatcher, as the line editor leaves them when Enter ends them.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/dispatcher.h"

namespace velzor::test {

// A finished line typed in capitals, so both copies agree.
inline void setLine(Console& console, const std::string& cp866) {
  for (auto* copy : {&console.line.text, &console.line.typed}) {
    copy->fill(0);
    std::memcpy(copy->data(), cp866.data(), std::min(cp866.size(), copy->size() - 1));
  }
  console.dispatch.argCursor = 0;
}

// The line dispatched as the main loop hands it over.
inline void enterLine(Console& console, const std::string& cp866) {
  setLine(console, cp866);
  dispatchDirective(console);
}

}  // namespace velzor::test
