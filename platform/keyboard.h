#pragma once
// The BIOS keyboard (INT 16h) and its status byte at 0040:0018. A key word carries the scan
// byte high and the character byte low. Frontends fill it; in script mode the script does.
#include <cstdint>

namespace velzor {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // INT 16h service 1: is a key waiting? (no key is taken). This is also the moment at which a
  // frontend lets host time pass, so a console that only polls does not spin a host core.
  virtual bool keyWaiting() = 0;
  // The same question from a loop that has nothing to do for the next idleMilliseconds (the
  // main loop between its looks at the machine and the clock): a frontend may wait that long
  // for a key before it answers no. Script mode answers it as keyWaiting, so its virtual time
  // moves as it always has.
  virtual bool keyWaitingWithin(uint32_t idleMilliseconds) {
    static_cast<void>(idleMilliseconds);
    return keyWaiting();
  }
  // The same question from a loop that repeats as fast as it can (the adjustment loops): the
  // frontend does not stop to let host time pass. Script mode answers it as keyWaiting.
  virtual bool keyWaitingAtFullSpeed() { return keyWaiting(); }
  // INT 16h service 0: take the next key word, waiting for one if need be.
  virtual uint16_t takeKey() = 0;
  // Called by a loop that can run long without a keyboard question (a load or a save) between
  // its chunks; no key is taken. A frontend brings the terminal up to date now and then and
  // ends the program, as at a keyboard question, after a signal that ends it.
  virtual void betweenChunks() {}

  uint8_t statusByte = 0;  // the BIOS keyboard status byte; bit 1 is the DOS keyboard flag
};

// One of the three ways to ask whether a key is waiting, as a value a keyboard in front of
// another can pass on unchanged.
struct KeyQuestion {
  enum class Kind : uint8_t { Now, Within, AtFullSpeed };
  Kind kind = Kind::Now;
  uint32_t idleMilliseconds = 0;  // for Within

  bool askOf(Keyboard& keyboard) const {
    switch (kind) {
      case Kind::Within: return keyboard.keyWaitingWithin(idleMilliseconds);
      case Kind::AtFullSpeed: return keyboard.keyWaitingAtFullSpeed();
      case Kind::Now: break;
    }
    return keyboard.keyWaiting();
  }
};

// A keyboard in front of another (the web viewers', the start-up file's, the recorder, the
// signal watch): every question and every call goes on to the keyboard behind as it was asked,
// unless the one in front answers it first.
class KeyboardInFront : public Keyboard {
 public:
  bool keyWaiting() final { return keyWaitingAsked({KeyQuestion::Kind::Now, 0}); }
  bool keyWaitingWithin(uint32_t idleMilliseconds) final {
    return keyWaitingAsked({KeyQuestion::Kind::Within, idleMilliseconds});
  }
  bool keyWaitingAtFullSpeed() final { return keyWaitingAsked({KeyQuestion::Kind::AtFullSpeed, 0}); }
  uint16_t takeKey() override { return behind_.takeKey(); }
  void betweenChunks() override { behind_.betweenChunks(); }

 protected:
  explicit KeyboardInFront(Keyboard& behind) : behind_(behind) {}
  // Whether a key is waiting, asked in the way given.
  virtual bool keyWaitingAsked(KeyQuestion question) { return question.askOf(behind_); }

  Keyboard& behind_;
};

}  // namespace velzor
