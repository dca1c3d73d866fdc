#pragma once
// What the test runner (Т) and the OS boot (ВЫЗОС, ОС) keep for the whole run.
#include <cstdint>
#include <string>

namespace velzor {

// The top of memory, where a test finds its parameters: the count word, then the words of
// parameter 1, 2, ... counting down.
inline constexpr uint32_t kParameterCountAddress = 0777777;
inline constexpr uint32_t kFirstParameterAddress = 0777776;

struct TestRunState {
  std::string savedList;              // the last list given to Т (code page 866)
  std::string expandedList;           // savedList with its ranges written out, at most 79 characters
  std::size_t nextItem = 0;           // where the walk through expandedList stands
  bool defaultListAvailable = true;   // no list has been expanded yet
  bool listExpanded = false;          // the expanded list is being walked
  bool stopAfterPass = false;         // the run ends when the pass is complete
  int currentTest = 0;                // 1-20
  bool continuous = false;            // the current test is not ended by its end stop
  bool resetTime = true;              // the next test starts the accumulated time afresh
  int32_t accumulatedSeconds = 0;
  int32_t testStartSeconds = 0;
  uint32_t parameterAddress = kFirstParameterAddress;  // for the next parameter word
};

// What ВЫЗОС and ОС write for the OS; a value stays in force until it is typed again.
struct BootParameters {
  uint8_t u = 0;  // NУ: the boot device, word 11 bits 7-0
  uint8_t m = 1;  // NМ: word 10 bits 23-16
  uint8_t v = 1;  // NВ: word 10 bits 47-40
};

}  // namespace velzor
