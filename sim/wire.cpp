#include "sim/wire.h"

#include "link/interface_map.h"
#include "platform/port_io.h"

namespace velzor::sim {

namespace {

using imap::kRegisterAccess;

}  // namespace

bool Wire::isControlRegister(uint8_t number) { return imap::isShortFormRegister(number); }

uint8_t Wire::otherPort(uint16_t port) const {
  if (port == kDataPort) return static_cast<uint8_t>(data_ ^ 0xFF);
  if (port == kControlPort) return control_;
  return 0xFF;
}

void Wire::settle() {
  if (phase_ == Phase::kWriteOrRead) commitWrite();
}

uint8_t Wire::readAtOnce(uint8_t number) {
  data_ = number;
  freshData_ = false;
  takeByte(number);
  if (phase_ == Phase::kWriteOrRead) confirmRead();  // the status read of bit 0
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
