/*
 * Turns what was typed, shown or noted into UTF-8 and passes it through put, which writes the
 * time, the kind and the text as one line.
 */
#include "platform/session_log.h"

#include "platform/cp866.h"

namespace velzor {

namespace {

// The codes the PC shows as a blank.
bool isBlank(char c) { return c == ' ' || c == '\0' || c == '\xFF'; }

}  // namespace

void SessionLog::lineTyped(std::string_view cp866) { put("typed", cellGlyphsUtf8(cp866)); }

void SessionLog::messageShown(std::string_view cp866) {
  while (!cp866.empty() && isBlank(cp866.front())) cp866.remove_prefix(1);
  while (!cp866.empty() && isBlank(cp866.back())) cp866.remove_suffix(1);
  if (!cp866.empty()) put("shown", cellGlyphsUtf8(cp866));
}

void SessionLog::note(std::string_view kind, std::string_view utf8) { put(kind, printableText(utf8)); }

void SessionLog::put(std::string_view kind, std::string_view utf8) {
  // Both functions are called unchecked; an empty std::function would throw std::bad_function_call
  // here.
  std::string line = stamp_();
  line.append(" ").append(kind).append(" ").append(utf8).append("\n");
  write_(line);
}

}  // namespace velzor
