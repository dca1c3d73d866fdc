#include "sim/wire.h"

#include "link/interface_map.h"
#include "platform/port_io.h"

namespace velzor::sim {

namespace {

constexpr uint8_t kStrobeLine = 0x01;      // asserted when set
constexpr uint8_t kInitialiseLine = 0x04;  // asserted when clear
using imap::kRegisterAccess;
constexpr uint8_t kReplyBit = imap::kStatusReplyBit;

bool isLinkControlValue(uint8_t value) {
  return value == imap::kControlInitialise || value == imap::kControlRest || value == imap::kControlStrobe;
}

}  // namespace

bool Wire::isControlRegister(uint8_t number) { return imap::isShortFormRegister(number); }

void Wire::out(uint16_t port, uint8_t value) {
  if (port == kDataPort) {
    if (phase_ == Phase::kWriteOrRead) commitWrite();
    data_ = static_cast<uint8_t>(value ^ 0xFF);
    freshData_ = true;
    return;
  }
  if (port != kControlPort) {
    ++malformed_;
    return;
  }
  if (!isLinkControlValue(value)) ++malformed_;
  const uint8_t previous = control_;
  control_ = value;
  // The lines act when they are released: the start pulse on initialise, the byte on strobe.
  if (!(previous & kInitialiseLine) && (value & kInitialiseLine)) startPulse();
  if ((previous & kStrobeLine) && !(value & kStrobeLine)) strobe();
}

uint8_t Wire::in(uint16_t port) {
  if (port == kDataPort) return static_cast<uint8_t>(data_ ^ 0xFF);
  if (port == kControlPort) return control_;
  if (port != kStatusPort) return 0xFF;
  if (phase_ == Phase::kWriteOrRead) confirmRead();
  const bool one = reading_ && ((reply_ >> replyBit_) & 1);
  return one ? 0x00 : kReplyBit;
}

void Wire::settle() {
  if (phase_ == Phase::kWriteOrRead) commitWrite();
}

std::optional<uint8_t> Wire::clockOutReply() {
  if (phase_ != Phase::kIdle || !reading_ || replyBit_ != 0 || freshData_ || control_ != imap::kControlRest) {
    return std::nullopt;
  }
  replyBit_ = 7;
  return reply_;
}

void Wire::startPulse() {
  if (phase_ == Phase::kWriteOrRead) commitWrite();
  if (phase_ == Phase::kThirdByte) selector_ = first_;
  if (phase_ == Phase::kSecondByte) ++malformed_;  // a lone byte
  reading_ = false;
  phase_ = Phase::kFirstByte;
}

void Wire::strobe() {
  const bool fresh = freshData_;
  freshData_ = false;
  if (fresh) {
    takeByte(data_);
  } else {
    nextReplyBit();
  }
}

void Wire::takeByte(uint8_t byte) {
  switch (phase_) {
    case Phase::kIdle:
      beginRead(selector_, byte);
      break;
    case Phase::kFirstByte:
      first_ = byte;
      phase_ = Phase::kSecondByte;
      break;
    case Phase::kSecondByte:
      if (byte == kRegisterAccess) {
        phase_ = Phase::kThirdByte;
      } else if (isControlRegister(byte)) {
        phase_ = Phase::kIdle;
        target_.setControl(byte, first_);
      } else {
        reject();
      }
      break;
    case Phase::kThirdByte:
      third_ = byte;
      beginRead(first_, byte);
      phase_ = Phase::kWriteOrRead;
      break;
    case Phase::kWriteOrRead:  // a new data byte has already committed the write
      break;
  }
}

void Wire::nextReplyBit() {
  if (phase_ == Phase::kWriteOrRead) confirmRead();
  if (phase_ == Phase::kIdle && reading_ && replyBit_ < 7) {
    ++replyBit_;
    return;
  }
  reject();
}

void Wire::beginRead(uint8_t selector, uint8_t number) {
  reply_ = target_.readRegister(selector, number);
  replyBit_ = 0;
  reading_ = true;
}

void Wire::confirmRead() {
  selector_ = first_;
  phase_ = Phase::kIdle;
}

void Wire::commitWrite() {
  reading_ = false;
  phase_ = Phase::kIdle;
  target_.writeRegister(selector_, third_, first_);
}

void Wire::reject() {
  ++malformed_;
  reading_ = false;
  phase_ = Phase::kIdle;
}

}  // namespace velzor::sim
