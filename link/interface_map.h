#pragma once
// The map of the machine's maintenance interface: every register, control latch and bit,
// command code and read-back bit that the console and the simulator name, declared once so the
// two cannot drift apart. It is laid out like the interface's own tables; check it line by line
// against them. All numbers are logical values (the link complements them on the wire).
#include <cstddef>
#include <cstdint>

namespace velzor::imap {

// ---- The wire: the parallel port's control values and reply bit, and the access byte --------
inline constexpr uint8_t kControlRest = 0x04;        // strobe and initialise released
inline constexpr uint8_t kControlInitialise = 0x00;  // then kControlRest: the start pulse
inline constexpr uint8_t kControlStrobe = 0x05;      // then kControlRest: a strobe pulse
inline constexpr uint8_t kStatusReplyBit = 0x20;     // one reply bit, complemented
// The second byte of a select, a register read and a long-form write.
inline constexpr uint8_t kRegisterAccess = 0xEF;

// ---- Machine registers 0x00-0xE8 ------------------------------------------------------------
// Read; the console writes them only in the adjustment procedures. "sel" names the selectors
// under which a register holds its own value; the others read the same under every selector.
inline constexpr uint8_t kLastMachineRegister = 0xE8;

// A value spread over consecutive registers: the most significant group in the highest
// register, bitsPerRegister low bits of each.
struct RegisterField {
  uint8_t lowRegister;
  int registers;
  int bitsPerRegister;
  constexpr uint8_t highRegister() const { return static_cast<uint8_t>(lowRegister + registers - 1); }
};

//                                                 register  what it is
inline constexpr uint8_t kActivity               = 0x40;  // moves while the processor runs, stands at a halt
inline constexpr uint8_t kFaultGroups            = kActivity;  // sel 0: bits 3-6, group i at bit 3 + i
inline constexpr uint8_t kFirstFaultGroupBit     = 0x08;
inline constexpr int kFaultGroupCount            = 4;
inline constexpr int kGroupChannelShift          = 4;     // sel i: the channel of group i in bits 4-6
inline constexpr uint8_t kGroupChannelMask       = 0x07;

inline constexpr uint8_t kStopModes              = 0x41;  // sel 0: the processor's compare stops, frame 0's flags
inline constexpr uint8_t kStopModesAddressCompare = 0x80; // ВАК
inline constexpr uint8_t kStopModesWordCompare   = 0x04;  // ВАЧ
inline constexpr uint8_t kStopModesOnWrites      = 0x02;  // ЗП: the word compare watches writes

inline constexpr uint8_t kRunStatus              = 0x49;
inline constexpr uint8_t kRunStatusHalted        = 0x40;  // СТОП, АК and ОР halts
inline constexpr uint8_t kRunStatusNoChannelCheck = 0x20; // clear: the ГС БРС check is made

inline constexpr uint8_t kStopStatus             = 0x4B;
inline constexpr uint8_t kStopStatusAddressCompare = 0x04;  // halted by the address compare

inline constexpr uint8_t kChannelStatus          = 0x4F;  // sel c: channel c
inline constexpr uint8_t kChannelStatusGood      = 0x10;  // clear: the stop report names "ГС БРС" c

inline constexpr RegisterField kRk{0x50, 4, 8};           // РК
inline constexpr uint8_t kBootResult = kRk.lowRegister;      // 0x50: the OS boot's failure code, a СТОП's code
inline constexpr uint8_t kRkOperation = kRk.lowRegister + 1; // 0x51: bit 3 with the OS up: show its stop frame
inline constexpr uint8_t kRkOperationOsStop      = 0x08;
inline constexpr uint8_t kRkMiddle = kRk.lowRegister + 2;    // 0x52
inline constexpr uint8_t kRkHigh = kRk.highRegister();        // 0x53: bits 4-7 name routine 3's И register

// РК at a СТОП halt: the machine's СТОП instruction, its code in the low byte (0x50).
inline constexpr uint32_t kStopInstruction       = 0x03F07000;
inline constexpr uint8_t kTestEndCode            = 0x20;  // the СТОП code of a test program's normal end
constexpr uint8_t stopInstructionByte(int i) { return static_cast<uint8_t>(kStopInstruction >> (8 * i)); }
// The other form of СТОП, told apart under kStopKindSelector: 0x53's low four bits and a bit of 0x52.
inline constexpr uint8_t kSecondFormStopHigh     = 0x0D;
inline constexpr uint8_t kSecondFormStopMiddle   = 0x80;

inline constexpr uint8_t kMachineStatus          = 0x58;  // 0x58-0x5B, sampled with 0x70-0x73 at a halt
inline constexpr int kMachineStatusRegisters     = 4;
inline constexpr uint8_t kStopKindSelector       = 0x19;  // with AIND on: bit 4 tells the two СТОП forms
inline constexpr uint8_t kStopKindSecondForm     = 0x10;

inline constexpr RegisterField kAk{0x60, 4, 7};           // АК
inline constexpr RegisterField kAch{0x64, 4, 7};          // АЧ
inline constexpr RegisterField kSchas{0x68, 4, 7};        // СЧАС, the instruction address
// СЧАС's low group at a test program's normal end (its next group 0).
inline constexpr uint8_t kTestEndAddresses[] = {0x24, 0x25};
inline constexpr RegisterField kRr{0x70, 4, 7};           // РР, the last memory address

inline constexpr uint8_t kCompareHits            = 0x7C;
inline constexpr uint8_t kCompareHitOnWrite      = 0x40;  // the word compare hit a write
inline constexpr uint8_t kCompareHitOnRead       = 0x80;  // ... a read

inline constexpr uint8_t kStopGroups             = 0x7E;  // halts that leave the halt bit clear
inline constexpr uint8_t kStopGroupReset         = 0x10;  // У0
inline constexpr uint8_t kStopGroupWordCompare   = 0x20;  // the word compare (РР)

inline constexpr uint8_t kOsSignal               = 0x82;
inline constexpr uint8_t kOsSignalRaised         = 0x40;  // the OS's С signal

inline constexpr uint8_t kMemorySelector         = 3;     // the memory word just read:
inline constexpr RegisterField kMemoryData{0x88, 8, 8};   //   64 data bits, 0x8F most significant
inline constexpr uint8_t kMemoryTag              = 0xA0;  //   its tag byte
inline constexpr uint8_t kMemoryCycleStatus      = 0xA1;  //   bit 0: the address word's check failed
inline constexpr uint8_t kMemoryCycleRefused     = 0x01;

inline constexpr uint8_t kBaseHalves             = 0xD5;  // two 4-bit fields, each may name a frame row

// СМ as four fields, least significant first.
inline constexpr RegisterField kSm[] = {{0x00, 8, 6}, {0x1B, 1, 5}, {0x3D, 1, 3}, {0x3E, 1, 8}};
static_assert(6 * 8 + 5 + 3 + 8 == 64, "СМ fields cover the 64 data bits");

// The processor's own registers: one value whatever the selector (the monitor's stability
// sampling reads them without a select of its own). All others hold a value per selector.
inline constexpr RegisterField kProcessorRegisters[] = {
    kSm[0], kSm[1], kSm[2], kSm[3], {kActivity, 1, 8}, {kRunStatus, 1, 8}, {kStopStatus, 1, 8},
    kRk,    kAk,    kAch,   kSchas, kRr, {kCompareHits, 1, 8}, {kStopGroups, 1, 8},
};

// ---- Command registers 0xE9-0xEB (and 0xEC, read only) -------------------------------------
// Written with one-bit command codes (short form) or whole values (long form); read under
// selector 0 they give the latch read-back below.
inline constexpr uint8_t kStartRegister          = 0xE9;
inline constexpr uint8_t kPanelRegister          = 0xEA;
inline constexpr uint8_t kCycleRegister          = 0xEB;
inline constexpr uint8_t kGeneratorReadBack      = 0xEC;
inline constexpr uint8_t kStartRegisterHalted    = 0x20;  // read back: the processor is halted

struct Command {
  uint8_t reg;
  uint8_t code;
};

//                                         register         code   form   sent by
inline constexpr Command kStart{           kStartRegister,  0x08};  // short  П
inline constexpr Command kPktLoad{         kStartRegister,  0x04};  // short  ПКТ, after the value
inline constexpr Command kGeneralReset{    kStartRegister,  0x03};  // long   У0, У0Б
inline constexpr Command kMachineReset{    kStartRegister,  0x02};  // long   У0М
inline constexpr Command kNoCommand{       kStartRegister,  0x00};  // long   the frame display, generator off
inline constexpr Command kVp{              kPanelRegister,  0x01};  // short  ВП
inline constexpr Command kIp{              kPanelRegister,  0x02};  // short  ИП
inline constexpr Command kGcha{            kPanelRegister,  0x04};  // short  ГЧА
inline constexpr Command kSb0{             kPanelRegister,  0x08};  // short  СБ0
inline constexpr Command kMemoryCycle{     kCycleRegister,  0x01};  // long   the memory cycle starts
inline constexpr Command kZ{               kCycleRegister,  0x02};  // short  З
inline constexpr Command kPk{              kCycleRegister,  0x04};  // short  ПК
inline constexpr Command kSb2{             kCycleRegister,  0x08};  // short  СБ2

// ---- Control latches 0-6: registers 0xF1-0xF7, written whole -------------------------------
inline constexpr uint8_t kFirstLatchRegister = 0xF1;
inline constexpr int kLatchCount = 7;
constexpr uint8_t latchRegister(int latch) { return static_cast<uint8_t>(kFirstLatchRegister + latch); }

struct LatchBit {
  int latch;
  uint8_t mask;
};

//                                             latch  bit    set by         cleared by
inline constexpr LatchBit kVopBit{                 0, 0x01};  // ВОП          ИОП
inline constexpr LatchBit kVoshBit{                0, 0x02};  // ВОШ          ИОШ
inline constexpr LatchBit kIkchBit{                0, 0x04};  // ИКЧ          ВКЧ
inline constexpr LatchBit kOperatorStop{           1, 0x01};  // ОР           АР
inline constexpr LatchBit kAind{                   1, 0x02};  // AIND: frames flagged so, routines, isStopHalt
inline constexpr LatchBit kWri{                    1, 0x04};  // WRI: frames flagged so
inline constexpr LatchBit kAddressCompareStop{     2, 0x01};  // ВАК          ИАК
inline constexpr LatchBit kWordCompareStop{        2, 0x02};  // ВАЧ, ВАЗ     ИАЧ, ИАЗ
inline constexpr LatchBit kCompareOnWrites{        2, 0x04};  // ВАЗ          ИАЗ
inline constexpr LatchBit kIoBit{                  2, 0x08};  // ИО           ВО; clear: a СТОП halt is reported
inline constexpr LatchBit kFakBit{                 3, 0x01};  // ФАК          НФАК
inline constexpr LatchBit kOrkBit{                 3, 0x02};  // ОРК          АРК
inline constexpr LatchBit kKonfFirst{              3, 0x04};  // КОНФ (whole value)
inline constexpr LatchBit kKonfSecond{             3, 0x08};  // КОНФ
inline constexpr LatchBit kSosLow{                 4, 0x02};  // СОС (whole value)
inline constexpr LatchBit kSosMiddle{              4, 0x04};  // СОС          СОСП
inline constexpr LatchBit kSosHigh{                4, 0x08};  // СОС          СОСП
inline constexpr LatchBit kGeneratorPeriod{        5, 0x0F};  // Г, second value
inline constexpr LatchBit kGeneratorMode{          6, 0x07};  // Г, first value
inline constexpr LatchBit kArbBit{                 6, 0x08};  // АРБ          АРА

// ---- The latch read-back: which bit of 0xE9-0xEC (selector 0) shows which latch bit ---------
struct ReadBackBit {
  uint8_t reg;
  uint8_t bit;
  int latch;
  uint8_t latchBit;
};

inline constexpr ReadBackBit kReadBack[] = {
    // register             bit   latch bit
    {kStartRegister,     0x10, 0, 0x01}, {kStartRegister, 0x40, 0, 0x02}, {kStartRegister, 0x80, 0, 0x04},
    {kStartRegister,     0x01, 1, 0x01}, {kStartRegister, 0x02, 1, 0x02}, {kStartRegister, 0x08, 1, 0x04},
    {kPanelRegister,     0x01, 2, 0x01}, {kPanelRegister, 0x02, 2, 0x02}, {kPanelRegister, 0x04, 2, 0x04},
    {kPanelRegister,     0x08, 2, 0x08}, {kPanelRegister, 0x10, 3, 0x01}, {kPanelRegister, 0x20, 3, 0x02},
    {kCycleRegister,     0x01, 3, 0x04}, {kCycleRegister, 0x02, 3, 0x08},
    {kCycleRegister,     0x10, 4, 0x02}, {kCycleRegister, 0x08, 4, 0x04}, {kCycleRegister, 0x04, 4, 0x08},
    {kGeneratorReadBack, 0x01, 5, 0x01}, {kGeneratorReadBack, 0x02, 5, 0x02},
    {kGeneratorReadBack, 0x04, 5, 0x04}, {kGeneratorReadBack, 0x08, 5, 0x08},
    {kGeneratorReadBack, 0x10, 6, 0x01}, {kGeneratorReadBack, 0x20, 6, 0x02},
    {kGeneratorReadBack, 0x40, 6, 0x04}, {kGeneratorReadBack, 0x80, 6, 0x08},
};

// The stop latch bits that the processor shows again in kStopModes, as they are switched on.
struct ModeBit {
  LatchBit latchBit;
  uint8_t shown;
};
inline constexpr ModeBit kStopModeBits[] = {
    {kAddressCompareStop, kStopModesAddressCompare},
    {kWordCompareStop, kStopModesWordCompare},
    {kCompareOnWrites, kStopModesOnWrites},
};

// The order in which the console reads them to rebuild its latch copies.
inline constexpr uint8_t kReadBackOrder[] = {kCycleRegister, kPanelRegister, kStartRegister, kGeneratorReadBack};

// The bits of register reg that read back the latch bits of bits.
consteval uint8_t readBackBit(LatchBit bits, uint8_t reg) {
  uint8_t shown = 0;
  for (const ReadBackBit& row : kReadBack) {
    if (row.reg == reg && row.latch == bits.latch && (row.latchBit & bits.mask)) shown |= row.bit;
  }
  if (shown == 0) throw "no such read-back bit";
  return shown;
}

// Every bit the console sets is read back, each once.
consteval bool readBackComplete() {
  int rows = 0;
  for (const ReadBackBit& row : kReadBack) {
    for (const ReadBackBit& other : kReadBack) {
      if (&row != &other && row.latch == other.latch && (row.latchBit & other.latchBit)) return false;
    }
    ++rows;
  }
  return rows == 25;
}
static_assert(readBackComplete());
static_assert(readBackBit(kOperatorStop, kStartRegister) == 0x01 && readBackBit(kIoBit, kPanelRegister) == 0x08 &&
              readBackBit(kGeneratorMode, kGeneratorReadBack) == 0x70);

// ---- Loading registers: a multi-byte value as writes to one register, most significant first -
inline constexpr uint8_t kPktRegister            = 0xF9;  // ПКТ value, 4 bytes, then kPktLoad
inline constexpr uint8_t kAkRegister             = 0xFA;  // АК address, 4 bytes
inline constexpr uint8_t kAchRegister            = 0xFB;  // АЧ address, 4 bytes
inline constexpr uint8_t kAddressWordRegister    = 0xFC;  // address word, 4 bytes, then kMemoryCycle
inline constexpr uint8_t kDataWordRegister       = 0xFE;  // memory word, 9 bytes, transfer layout

// ---- The memory address word (to kAddressWordRegister) and the memory word's check bits -----
inline constexpr uint32_t kAddressMask           = 0x7FFFFF;  // 23 address bits; higher ones are dropped
inline constexpr uint32_t kAddressWriteBit       = 1u << 26;
inline constexpr uint32_t kAddressLowCheckBit    = 1u << 27;  // odd parity with bits 0-9 and bit 26
inline constexpr uint32_t kAddressLowGroup       = 0x3FF;
inline constexpr uint32_t kAddressHighCheckBit   = 1u << 28;  // odd parity with bits 10-22
inline constexpr uint32_t kAddressHighGroup      = 0x7FFC00;
// The tag byte: bits 0-4 tags, bit 5 the check bit of data bits 0-31 and tag bits 0-2, bit 6 that
// of data bits 32-63 and tag bits 3-4 (odd parity each), bit 7 carried unchanged.
inline constexpr uint8_t kTagLowCheckBit         = 0x20;
inline constexpr uint8_t kTagLowGroup            = 0x07;
inline constexpr uint8_t kTagHighCheckBit        = 0x40;
inline constexpr uint8_t kTagHighGroup           = 0x18;

// The registers a short-form write may address.
constexpr bool isShortFormRegister(uint8_t number) {
  return (number >= kStartRegister && number <= kCycleRegister) ||
         (number >= kFirstLatchRegister && number < kFirstLatchRegister + kLatchCount);
}

}  // namespace velzor::imap
