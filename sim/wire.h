#pragma once
// The maintenance interface's end of the cable: turns port accesses into transactions.
//
//   start pulse      control 0x00 then 0x04          opens a transaction
//   strobe           control 0x05 then 0x04          takes the data byte (complemented on the wire)
//   start S 0xEF              select S (it stands at the next start pulse)
//   start V C                 short-form write, C a command register or a latch
//   start V 0xEF R            long-form write of V to R ...
//   start S 0xEF R ~ ~ ...    ... or select S and read R: told apart by the next access
//   R ~ ~ ~ ~ ~ ~ ~           plain read under the standing selector (~ = strobe, no new byte)
// A read's reply bit i is status bit 5, complemented, after the strobe that carries R (i = 0)
// or the i-th bare strobe. After "start S 0xEF R" the reply of R under S is ready at once; a
// status read or a bare strobe confirms the read (S becomes the selector), while a start pulse
// or a new data byte commits the long-form write instead (the selector stays).
#include <cstdint>

#include "link/interface_map.h"
#include "platform/port_io.h"

namespace velzor::sim {

// What the interface does with a decoded transaction.
class WireTarget {
 public:
  virtual ~WireTarget() = default;
  virtual uint8_t readRegister(uint8_t selector, uint8_t number) = 0;
  virtual void writeRegister(uint8_t selector, uint8_t number, uint8_t value) = 0;
  virtual void setControl(uint8_t number, uint8_t value) = 0;
};

class Wire {
 public:
  explicit Wire(WireTarget& target) : target_(target) {}
  void out(uint16_t port, uint8_t value) {
    if (port == kDataPort) {
      if (phase_ == Phase::kWriteOrRead) commitWrite();
      data_ = static_cast<uint8_t>(value ^ 0xFF);
      freshData_ = true;
    } else if (port == kControlPort) {
      control(value);
    } else {
      ++malformed_;
    }
  }
  uint8_t in(uint16_t port) {
    if (port != kStatusPort) return otherPort(port);
    if (phase_ == Phase::kWriteOrRead) confirmRead();
    const bool one = reading_ && ((reply_ >> replyBit_) & 1);
    return one ? 0x00 : imap::kStatusReplyBit;
  }
  // Commits a long-form write still waiting for the access that tells it from a read.
  void settle();
  // Whether the 25 accesses of a register read (data byte, strobe, status read, then seven
  // strobes each with its status read) may pass in one step: no write is waiting that the data
  // byte would commit and the lines are at rest, with no transaction open or a select just made.
  bool readsAtOnce() const {
    return control_ == imap::kControlRest && (phase_ == Phase::kIdle || phase_ == Phase::kThirdByte);
  }
  // Those accesses, where readsAtOnce(): the reply, latched at the byte's strobe.
  uint8_t readAtOnce(uint8_t number);
  uint8_t selector() const { return selector_; }
  // Accesses that fit no transaction; each is ignored.
  uint64_t malformedCount() const { return malformed_; }

 private:
  enum class Phase { kIdle, kFirstByte, kSecondByte, kThirdByte, kWriteOrRead };

  // The lines act when they are released: the start pulse on initialise, the byte on strobe.
  void control(uint8_t value) {
    if (!isLinkControlValue(value)) ++malformed_;
    const uint8_t previous = control_;
    control_ = value;
    if (!(previous & kInitialiseLine) && (value & kInitialiseLine)) startPulse();
    if ((previous & kStrobeLine) && !(value & kStrobeLine)) strobe();
  }
  uint8_t otherPort(uint16_t port) const;
  static constexpr bool isLinkControlValue(uint8_t value) {
    return value == imap::kControlInitialise || value == imap::kControlRest || value == imap::kControlStrobe;
  }
  static constexpr uint8_t kStrobeLine = 0x01;      // asserted when set
  static constexpr uint8_t kInitialiseLine = 0x04;  // asserted when clear

  void startPulse();
  void strobe();
  void takeByte(uint8_t byte);
  void nextReplyBit();
  void beginRead(uint8_t selector, uint8_t number);
  void confirmRead();
  void commitWrite();
  void reject();
  static bool isControlRegister(uint8_t number);

  WireTarget& target_;
  Phase phase_ = Phase::kIdle;
  uint8_t control_ = imap::kControlRest;
  uint8_t data_ = 0;
  bool freshData_ = false;
  uint8_t first_ = 0;
  uint8_t third_ = 0;
  uint8_t selector_ = 0;
  bool reading_ = false;
  uint8_t reply_ = 0;
  int replyBit_ = 0;
  uint64_t malformed_ = 0;
};

}  // namespace velzor::sim
