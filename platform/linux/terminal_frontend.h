#pragma once
// The interactive frontend on the host terminal: draws video memory's 80 x 25 cells and the
// cursor through the screen writer, and turns the keys curses (ncursesw) reads into BIOS key
// words. Only cells that changed since the last drawing are sent, and nothing when neither a
// cell nor the cursor did. When no
// key waits, the frontend draws and waits for input as long as the question allows (10 ms for
// a plain keyWaiting), so a console that only polls sleeps; asked at full speed, it looks at
// the terminal once per 10 ms and does not wait.
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/linux/screen_writer.h"
#include "platform/linux/shell_command_processor.h"
#include "platform/linux/terminal_keys.h"
#include "platform/screen_notes.h"
#include "platform/video_memory.h"

namespace velzor {

inline constexpr int kIdleWaitMilliseconds = 10;

// Shift+F11 writes the 25 rows and their attributes, as {screen} and {attrs} print them, to
// velzor-YYYYMMDD-HHMMSS.txt in the current directory. The notes outside the 80 x 25 screen
// (the layout, a running test list, the last capture) stand below it when the terminal has a
// row to spare, else to its right.
class TerminalFrontend : public Keyboard, public ScreenNotes {
 public:
  // Takes over the terminal; null with error set when there is none to take.
  static std::unique_ptr<TerminalFrontend> start(const VideoMemory& video, std::string& error);
  // Gives the terminal back as it was.
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Both throw ProgramExit{128 + signal} after SIGTERM, SIGHUP or SIGINT.
  bool keyWaiting() override;
  bool keyWaitingWithin(uint32_t idleMilliseconds) override;
  bool keyWaitingAtFullSpeed() override;
  uint16_t takeKey() override;
  // Throws as the questions do; draws at most every 50 ms.
  void betweenChunks() override;
  void ringBell();
  void testListMark(std::string_view cp866) override;
  // Told of each capture: the file written, or why none could be.
  void onCapture(std::function<void(const std::string& note)> told) { onCapture_ = std::move(told); }
  // A descriptor that becomes readable when keys come from elsewhere (the web console's): a
  // wait for the terminal's keys ends then, so the keyboard that wraps the frontend offers them.
  void wakeOn(int descriptor) { wakeDescriptor_ = descriptor; }
  // Sends the cells that changed and the cursor to the terminal; false when nothing had changed
  // and nothing was sent.
  bool draw();
  // Asked while a host command runs: End after SIGTERM, SIGHUP or SIGINT, Interrupt when
  // Ctrl+C or Ctrl+Break has been typed, also one typed with the Enter that started the command
  // and read before it started. Other keys typed meanwhile wait for the console.
  CommandInterrupt commandInterrupt();
  // After a host command: the terminal gets the console's modes back, whatever it did to them
  // (while it runs they are put back at each commandInterrupt).
  void commandEnded();

 private:
  // A key word, and whether its key interrupts a host command.
  struct TypedKey {
    uint16_t word;
    bool interrupts;
  };

  explicit TerminalFrontend(const VideoMemory& video);
  void readInput(int timeoutMilliseconds);
  int waitForInput(int timeoutMilliseconds);
  bool takeInterrupts();
  void handleKey(TerminalKey key);
  void drawLayoutIndicator(std::string& out);
  void capture();
  bool hasRoomForNotes() const;
  void checkSize();
  void keepConsoleModes();
  static void send(std::string_view bytes);

  const VideoMemory& video_;
  std::deque<TypedKey> keys_;
  ScreenWriter writer_;
  bool indicatorShown_ = false;
  bool tooSmall_ = false;
  bool cyrillic_ = false;
  std::string listMark_;     // UTF-8, "" while no test list runs
  std::string captureNote_;  // UTF-8, what the last capture did
  std::function<void(const std::string&)> onCapture_;
  TerminalKeyCodes codes_{};
  int wakeDescriptor_ = -1;
  std::chrono::steady_clock::time_point lastLook_{};  // of keyWaitingAtFullSpeed
  std::chrono::steady_clock::time_point lastChunkDraw_{};
  termios consoleModes_{};  // as curses set them up
  bool consoleModesKept_ = false;
};

}  // namespace velzor
