// Arbitrary host output through the console stream (what a host command writes): the cursor
// stays on the 80 x 25 screen, nothing outside video memory is written, and the output cut
// anywhere in two writes draws the same as in one (an escape sequence may span writes).
// Input: a byte that picks the cut, then the output.
#include <cstring>
#include <string_view>

#include "platform/console_stream.h"
#include "platform/video_memory.h"
#include "tests/fuzz/fuzz_targets.h"

namespace velzor::fuzz {

namespace {

bool cursorOnScreen(const VideoMemory& video) {
  return video.cursorRow >= 0 && video.cursorRow < kScreenRows && video.cursorColumn >= 0 &&
         video.cursorColumn < kScreenColumns;
}

}  // namespace

int consoleStream(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view output(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = output.empty() ? 0 : data[0] % (output.size() + 1);

  VideoMemory whole;
  ConsoleStream wholeStream(whole);
  wholeStream.write(output);
  check(cursorOnScreen(whole), "the cursor stays on the screen");

  VideoMemory parts;
  ConsoleStream partStream(parts);
  partStream.write(output.substr(0, cut));
  check(cursorOnScreen(parts), "the cursor stays on the screen after a part");
  partStream.write(output.substr(cut));
  check(std::memcmp(whole.bytes.data(), parts.bytes.data(), whole.bytes.size()) == 0 &&
            whole.cursorRow == parts.cursorRow && whole.cursorColumn == parts.cursorColumn,
        "output cut in two draws the same as in one");
  check(wholeStream.bellCount() == partStream.bellCount(), "the bells are counted alike");
  return 0;
}

}  // namespace velzor::fuzz
