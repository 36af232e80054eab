// The Card module's script-facing operations: typed buffer values, jobs, sizes, identity and
// titles, and their 56 globals.
#include <cstring>
#include <type_traits>

#include "Base/BeReader.h"

#include "Platform/Rw/RwTypes.h"
#include "Source/Card/Card.h"
#include "Source/Card/CardLocal.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// Longest text, in characters, that the string operations keep. The buffers hold one byte more, so
// a full 255-character result still ends in a zero.
constexpr uint32_t kStrMax = 255;

// Stores an integer with its highest byte first, whatever the host's byte order. The buffer
// receives bare bytes with no mark of their type, so a reader must ask for the same types in the
// same order as they were written.
template <typename T>
int32_t WriteBe(T value) {
  uint8_t bytes[sizeof(T)];
  // Going through the unsigned type of the same width makes the shifts below work on plain bits,
  // so a negative value brings no sign copies along.
  auto bits = static_cast<std::make_unsigned_t<T>>(value);
  // The first byte gets the largest shift. An int16_t of -2 is 0xFFFE: i = 0 shifts by 8 and
  // stores FF, i = 1 shifts by 0 and stores FE.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * (sizeof(T) - 1 - i)));
  return CardBufferWrite(bytes, sizeof(T));
}

// Inverse of WriteBe. A failed read gives 0, which a caller cannot tell from a stored 0.
template <typename T>
T ReadBe() {
  uint8_t bytes[sizeof(T)];
  if (!CardBufferRead(bytes, sizeof(T))) return 0;
  std::make_unsigned_t<T> bits = 0;
  // Each pass moves the earlier bytes up and puts the new one at the bottom: FF FE grows from 0xFF
  // to 0xFFFE, which the final cast turns back into -2 for int16_t. The inner cast is needed
  // because narrow types are widened to int by the shift.
  for (uint8_t b : bytes) bits = static_cast<std::make_unsigned_t<T>>((bits << 8) | b);
  return static_cast<T>(bits);
}

// Copies the bit pattern instead of converting the number, so 1.0f gives 0x3F800000 and not 1. The
// memcpy avoids reading a float through an integer pointer, which the language leaves undefined.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Results are returned as pointers into these statics, so a string or vector stays valid only
// until the next call of the same read operation. Each operation has its own storage: a
// fixed-length read does not disturb the text from VkeCardBufferReadStr.
char gStrBuf[kStrMax + 1];
char gStrFixBuf[kStrMax + 1];
char gStrWriteBuf[kStrMax + 1];
char gStrFixWriteBuf[kStrMax + 1];
RwV2d gV2d;
RwV3d gV3d;

}  // namespace

// {====================================================================== save buffer

int32_t VkeCardBufferWriteInt8(int8_t value) {
  return WriteBe(value);
}
int32_t VkeCardBufferWriteUInt8(uint8_t value) {
  return WriteBe(value);
}
int32_t VkeCardBufferWriteInt16(int16_t value) {
  return WriteBe(value);
}
int32_t VkeCardBufferWriteUInt16(uint16_t value) {
  return WriteBe(value);
}
int32_t VkeCardBufferWriteInt32(int32_t value) {
  return WriteBe(value);
}
int32_t VkeCardBufferWriteUInt32(uint32_t value) {
  return WriteBe(value);
}
// Takes four bytes, the float's bits sent through the uint32_t path; 1.0f is stored as 3F 80 00
// 00.
int32_t VkeCardBufferWriteReal(float value) {
  return WriteBe(FloatBits(value));
}
// Keeps the low 32 bits, so an address takes four bytes in the buffer whatever the pointer width
// of the build.
int32_t VkeCardBufferWriteAddress(void* value) {
  return WriteBe(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value)));
}

// One write of all the bytes: a vector goes in whole or not at all.
int32_t VkeCardBufferWriteV2d(const RwV2d* value) {
  if (value == nullptr) return 0;
  uint8_t bytes[8];
  BeStoreU32(bytes, FloatBits(value->x));
  BeStoreU32(bytes + 4, FloatBits(value->y));
  return CardBufferWrite(bytes, sizeof bytes);
}

// Twelve bytes in the order x, y, z, handed over in one call for the same reason as the 2D vector.
// Null writes nothing and returns 0.
int32_t VkeCardBufferWriteV3d(const RwV3d* value) {
  if (value == nullptr) return 0;
  uint8_t bytes[12];
  BeStoreU32(bytes, FloatBits(value->x));
  BeStoreU32(bytes + 4, FloatBits(value->y));
  BeStoreU32(bytes + 8, FloatBits(value->z));
  return CardBufferWrite(bytes, sizeof bytes);
}

// Up to 255 characters and one byte more: the terminator, or a longer text's 256th character.
int32_t VkeCardBufferWriteStr(const char* text) {
  std::memset(gStrWriteBuf, 0, sizeof gStrWriteBuf);
  // The limit is the buffer's full 256 bytes, so a longer text fills it with no terminator left. A
  // null text leaves the buffer zeroed and is written as an empty string.
  if (text != nullptr) std::memcpy(gStrWriteBuf, text, strnlen(text, sizeof gStrWriteBuf));
  // The length search stops at 255, so the count is at most 256 and stays inside the buffer even
  // without a terminator. "abc" writes 4 bytes; a 300-character text writes its first 256.
  return CardBufferWrite(gStrWriteBuf, static_cast<uint32_t>(strnlen(gStrWriteBuf, kStrMax)) + 1);
}

// Writes exactly n bytes with no terminator added. A shorter text is padded with zeros and a null
// one is all zeros: "abc" with length 8 gives three letters and five zeros. Lengths above 255 are
// cut to 255, as in the matching read, so both sides move by the same amount.
int32_t VkeCardBufferWriteStrFixLength(const char* text, uint32_t length) {
  uint32_t n = length < kStrMax ? length : kStrMax;
  std::memset(gStrFixWriteBuf, 0, sizeof gStrFixWriteBuf);
  if (text != nullptr) std::strncpy(gStrFixWriteBuf, text, n);
  return CardBufferWrite(gStrFixWriteBuf, n);
}

int8_t VkeCardBufferReadInt8() {
  return ReadBe<int8_t>();
}
uint8_t VkeCardBufferReadUInt8() {
  return ReadBe<uint8_t>();
}
int16_t VkeCardBufferReadInt16() {
  return ReadBe<int16_t>();
}
uint16_t VkeCardBufferReadUInt16() {
  return ReadBe<uint16_t>();
}
int32_t VkeCardBufferReadInt32() {
  return ReadBe<int32_t>();
}
uint32_t VkeCardBufferReadUInt32() {
  return ReadBe<uint32_t>();
}
float VkeCardBufferReadReal() {
  return BitsFloat(ReadBe<uint32_t>());
}
// Widens the stored 32 bits to pointer size with zeros. A failed read gives null.
void* VkeCardBufferReadAddress() {
  return reinterpret_cast<void*>(uintptr_t{ReadBe<uint32_t>()});
}

const RwV2d* VkeCardBufferReadV2d() {
  uint8_t bytes[8];
  // The vector is read in one call, so a failure gives all zeros and never a mix of new and old
  // components.
  if (!CardBufferRead(bytes, sizeof bytes)) {
    gV2d = RwV2d{0.0f, 0.0f};
    return &gV2d;
  }
  gV2d = RwV2d{BitsFloat(BeLoadU32(bytes)), BitsFloat(BeLoadU32(bytes + 4))};
  return &gV2d;
}

const RwV3d* VkeCardBufferReadV3d() {
  uint8_t bytes[12];
  if (!CardBufferRead(bytes, sizeof bytes)) {
    gV3d = RwV3d{0.0f, 0.0f, 0.0f};
    return &gV3d;
  }
  gV3d = RwV3d{BitsFloat(BeLoadU32(bytes)), BitsFloat(BeLoadU32(bytes + 4)), BitsFloat(BeLoadU32(bytes + 8))};
  return &gV3d;
}

// Up to a zero byte; after 255 characters the next byte is taken and dropped. A byte that cannot
// be read empties the result.
const char* VkeCardBufferReadStr() {
  std::memset(gStrBuf, 0, sizeof gStrBuf);
  // One byte per read, because the text's length is not stored and only the zero byte marks its
  // end.
  for (uint32_t n = 0;; ++n) {
    uint8_t c;
    if (!CardBufferRead(&c, 1)) {
      // Drops the characters gathered so far, so a text cut off by the end of the data comes back
      // empty and not shortened.
      std::memset(gStrBuf, 0, sizeof gStrBuf);
      break;
    }
    // At n = 255 the byte has already been taken from the buffer, which matches the 256 bytes
    // written for a long text and leaves the next read at the next value. Stopping before the
    // store keeps the last byte of gStrBuf zero.
    if (c == 0 || n == kStrMax) break;
    gStrBuf[n] = static_cast<char>(c);
  }
  return gStrBuf;
}

// The length must equal the one used for writing, since the buffer does not record it. At most 255
// bytes are read into the zeroed 256, so the result is always terminated.
const char* VkeCardBufferReadStrFixLength(uint32_t length) {
  uint32_t n = length < kStrMax ? length : kStrMax;
  std::memset(gStrFixBuf, 0, sizeof gStrFixBuf);
  // A length of 0 gives an empty string without calling the buffer. The second clear removes
  // whatever a failed read may have left.
  if (n > 0 && !CardBufferRead(gStrFixBuf, n)) std::memset(gStrFixBuf, 0, sizeof gStrFixBuf);
  return gStrFixBuf;
}

int32_t VkeCardBufferRewind() {
  return CardBufferRewind();
}
int32_t VkeCardBufferFree() {
  return CardBufferFree();
}
// }======================================================================

// {====================================================================== jobs

void VkeCardSysRefresh() {
  CardSysRefresh();
}
int32_t VkeCardSysSlotAccessBegin(int32_t slot) {
  return CardSysSlotAccessBegin(slot);
}
// Answers 0 while access is in progress and also when idle, so a 1 means the state has moved on
// from both.
int32_t VkeCardSysSlotAccessedChk() {
  return mCardState != CARD_STATE_IDLE && mCardState != CARD_STATE_ACCESS ? 1 : 0;
}
int32_t VkeCardSysReadBegin(uint32_t guidCard, const char* name) {
  return CardSysReadBegin(guidCard, name);
}
// For polling after a begin. The error-close state still counts as running, so 1 comes only after
// that has finished too. It is also 1 when no read was started; success or failure has to be taken
// from VkeCardResultGet.
int32_t VkeCardSysReadEndChk() {
  return mCardState != CARD_STATE_READ && mCardState != CARD_STATE_ERROR_CLOSE ? 1 : 0;
}
int32_t VkeCardSysWritePrepare() {
  return CardSysWritePrepare();
}
int32_t VkeCardSysWriteBegin(uint32_t guidCard, const char* name, uint32_t maximum) {
  return CardSysWriteBegin(guidCard, name, maximum);
}
int32_t VkeCardSysWriteEndChk() {
  return mCardState != CARD_STATE_WRITE && mCardState != CARD_STATE_ERROR_CLOSE ? 1 : 0;
}
int32_t VkeCardSysRemoveDirBegin(uint32_t guidCard) {
  return CardSysRemoveDirBegin(guidCard);
}
// Tests the delete state alone, unlike the read and write checks, which also wait for the error
// close.
int32_t VkeCardSysRemoveDirEndChk() {
  return mCardState != CARD_STATE_DELETE ? 1 : 0;
}
int32_t VkeCardSysFormatBegin() {
  return CardSysFormatBegin();
}
int32_t VkeCardSysFormatEndChk() {
  return mCardState != CARD_STATE_FORMAT ? 1 : 0;
}
int32_t VkeCardSysFormattedChk() {
  return mCardResult == CARD_DAMAGED ? 1 : 0;
}
int32_t VkeCardResultGet() {
  return mCardResult;
}
// Clears the result only; the job state is separate and keeps its value.
void VkeCardResultReset() {
  mCardResult = CARD_OK;
}
// Once idle, the four end checks answer 1 and CardSysSlotSizeFreeGet stops refusing the current
// slot.
void VkeCardStateReset() {
  mCardState = CARD_STATE_IDLE;
}
// }======================================================================

// {====================================================================== sizes, identity, slots

uint32_t VkeCardSysSizeFreeGet() {
  return mCardState == CARD_STATE_READY ? mCardFreeSize : 0;
}
uint32_t VkeCardSysSizeFileGet(uint32_t guidCard, const char* name) {
  return CardSysSizeFileGet(guidCard, name);
}
uint32_t VkeCardSysSizeSystemGet(uint32_t guidCard) {
  return CardSysSizeSystemGet(guidCard);
}
// Unlike VkeCardSysSizeFreeGet, this mounts, checks and unmounts the card within the call, and 0
// also stands for failure.
uint32_t VkeCardSysSlotSizeFreeGet(int32_t slot) {
  return CardSysSlotSizeFreeGet(slot);
}
// Matches the slots 0 and 1 accepted by the other operations and the two-entry arrays behind them.
int32_t VkeCardSysSlotQtyGet() {
  return 2;
}
int32_t VkeCardSysSlotValidChk(int32_t slot) {
  return CardSysSlotValidChk(slot);
}
int32_t VkeCardSysSlotUnFormat(int32_t) {
  return 1;
}
// The lock array has two entries, so any other slot number is ignored to keep the write in bounds.
void VkeCardSysSlotChangeLock(int32_t slot) {
  if (slot == 0 || slot == 1) mCardSlotLockFlagArr[slot] = 1;
}
void VkeCardSysSlotChangeUnLock(int32_t slot) {
  if (slot == 0 || slot == 1) mCardSlotLockFlagArr[slot] = 0;
}
// Remembers the current card's serial number under one of two indexes, for a later comparison by
// VkeCardSysSerialIdChk. The index is unsigned, so a negative script value arrives as a huge one
// and fails the test as well.
void VkeCardSysSerialIdSave(uint32_t index) {
  if (index < 2) mCardSerialSaveArr[index] = mCardSerialNo;
}
void VkeCardSysSerialIdClear(uint32_t index) {
  if (index < 2) mCardSerialSaveArr[index] = 0;
}
// An index outside 0 and 1 answers 0 before the array is read.
int32_t VkeCardSysSerialIdChk(uint32_t index) {
  return index < 2 && mCardSerialNo == mCardSerialSaveArr[index] ? 1 : 0;
}
void VkeCardSysTitle1Set(uint32_t guidCard, const char* text) {
  CardSysTitle1Set(guidCard, text);
}
void VkeCardSysTitle2Set(uint32_t guidCard, const char* text) {
  CardSysTitle2Set(guidCard, text);
}
// }======================================================================

void VkiCardModuleRegister() {
  // The last string restates the C++ signature: argument letters, then '>' and the result. "gsI>?"
  // on VkeCardSysWriteBegin stands for a guid, a string and a uint32_t, with an int32_t yes-or-no
  // result. A changed parameter list needs its string changed with it.
  VkiScriptCallInReg(VkeCardBufferWriteInt8, "VkgCardBufferWriteInt8", "b>?");
  VkiScriptCallInReg(VkeCardBufferWriteUInt8, "VkgCardBufferWriteUInt8", "B>?");
  VkiScriptCallInReg(VkeCardBufferWriteInt16, "VkgCardBufferWriteInt16", "w>?");
  VkiScriptCallInReg(VkeCardBufferWriteUInt16, "VkgCardBufferWriteUInt16", "W>?");
  VkiScriptCallInReg(VkeCardBufferWriteInt32, "VkgCardBufferWriteInt32", "i>?");
  VkiScriptCallInReg(VkeCardBufferWriteUInt32, "VkgCardBufferWriteUInt32", "I>?");
  VkiScriptCallInReg(VkeCardBufferWriteReal, "VkgCardBufferWriteReal", "f>?");
  VkiScriptCallInReg(VkeCardBufferWriteAddress, "VkgCardBufferWriteAddress", "a>?");
  VkiScriptCallInReg(VkeCardBufferWriteV2d, "VkgCardBufferWriteV2d", "p>?");
  VkiScriptCallInReg(VkeCardBufferWriteV3d, "VkgCardBufferWriteV3d", "v>?");
  VkiScriptCallInReg(VkeCardBufferWriteStr, "VkgCardBufferWriteStr", "s>?");
  VkiScriptCallInReg(VkeCardBufferWriteStrFixLength, "VkgCardBufferWriteStrFixLength", "sI>?");
  VkiScriptCallInReg(VkeCardBufferReadInt8, "VkgCardBufferReadInt8", ">b");
  VkiScriptCallInReg(VkeCardBufferReadUInt8, "VkgCardBufferReadUInt8", ">B");
  VkiScriptCallInReg(VkeCardBufferReadInt16, "VkgCardBufferReadInt16", ">w");
  VkiScriptCallInReg(VkeCardBufferReadUInt16, "VkgCardBufferReadUInt16", ">W");
  VkiScriptCallInReg(VkeCardBufferReadInt32, "VkgCardBufferReadInt32", ">i");
  VkiScriptCallInReg(VkeCardBufferReadUInt32, "VkgCardBufferReadUInt32", ">I");
  VkiScriptCallInReg(VkeCardBufferReadReal, "VkgCardBufferReadReal", ">f");
  VkiScriptCallInReg(VkeCardBufferReadAddress, "VkgCardBufferReadAddress", ">a");
  VkiScriptCallInReg(VkeCardBufferReadV2d, "VkgCardBufferReadV2d", ">p");
  VkiScriptCallInReg(VkeCardBufferReadV3d, "VkgCardBufferReadV3d", ">v");
  VkiScriptCallInReg(VkeCardBufferReadStr, "VkgCardBufferReadStr", ">s");
  VkiScriptCallInReg(VkeCardBufferReadStrFixLength, "VkgCardBufferReadStrFixLength", "I>s");
  VkiScriptCallInReg(VkeCardBufferRewind, "VkgCardBufferRewind", ">?");
  VkiScriptCallInReg(VkeCardBufferFree, "VkgCardBufferFree", ">?");

  // A void operation has no '>', so one without arguments has an empty string.
  VkiScriptCallInReg(VkeCardSysRefresh, "VkgCardSysRefresh", "");
  VkiScriptCallInReg(VkeCardSysSlotAccessBegin, "VkgCardSysSlotAccessBegin", "i>?");
  VkiScriptCallInReg(VkeCardSysSlotAccessedChk, "VkgCardSysSlotAccessedChk", ">?");
  VkiScriptCallInReg(VkeCardSysReadBegin, "VkgCardSysReadBegin", "gs>?");
  VkiScriptCallInReg(VkeCardSysReadEndChk, "VkgCardSysReadEndChk", ">?");
  VkiScriptCallInReg(VkeCardSysWritePrepare, "VkgCardSysWritePrepare", ">?");
  VkiScriptCallInReg(VkeCardSysWriteBegin, "VkgCardSysWriteBegin", "gsI>?");
  VkiScriptCallInReg(VkeCardSysWriteEndChk, "VkgCardSysWriteEndChk", ">?");
  VkiScriptCallInReg(VkeCardSysRemoveDirBegin, "VkgCardSysRemoveDirBegin", "g>?");
  VkiScriptCallInReg(VkeCardSysRemoveDirEndChk, "VkgCardSysRemoveDirEndChk", ">?");
  VkiScriptCallInReg(VkeCardSysFormatBegin, "VkgCardSysFormatBegin", ">?");
  VkiScriptCallInReg(VkeCardSysFormatEndChk, "VkgCardSysFormatEndChk", ">?");
  VkiScriptCallInReg(VkeCardSysFormattedChk, "VkgCardSysFormattedChk", ">?");
  // Registered with 'i' and not '?', as the result is a code to compare and not a yes or no.
  VkiScriptCallInReg(VkeCardResultGet, "VkgCardResultGet", ">i");
  VkiScriptCallInReg(VkeCardResultReset, "VkgCardResultReset", "");
  VkiScriptCallInReg(VkeCardStateReset, "VkgCardStateReset", "");

  VkiScriptCallInReg(VkeCardSysSizeFreeGet, "VkgCardSysSizeFreeGet", ">I");
  VkiScriptCallInReg(VkeCardSysSizeFileGet, "VkgCardSysSizeFileGet", "gs>I");
  VkiScriptCallInReg(VkeCardSysSizeSystemGet, "VkgCardSysSizeSystemGet", "g>I");
  VkiScriptCallInReg(VkeCardSysSlotSizeFreeGet, "VkgCardSysSlotSizeFreeGet", "i>I");
  VkiScriptCallInReg(VkeCardSysSlotQtyGet, "VkgCardSysSlotQtyGet", ">i");
  VkiScriptCallInReg(VkeCardSysSlotValidChk, "VkgCardSysSlotValidChk", "i>?");
  VkiScriptCallInReg(VkeCardSysSlotUnFormat, "VkgCardSysSlotUnFormat", "i>?");
  VkiScriptCallInReg(VkeCardSysSlotChangeLock, "VkgCardSysSlotChangeLock", "i");
  VkiScriptCallInReg(VkeCardSysSlotChangeUnLock, "VkgCardSysSlotChangeUnLock", "i");
  VkiScriptCallInReg(VkeCardSysSerialIdSave, "VkgCardSysSerialIdSave", "I");
  VkiScriptCallInReg(VkeCardSysSerialIdClear, "VkgCardSysSerialIdClear", "I");
  VkiScriptCallInReg(VkeCardSysSerialIdChk, "VkgCardSysSerialIdChk", "I>?");
  VkiScriptCallInReg(VkeCardSysTitle1Set, "VkgCardSysTitle1Set", "gs");
  VkiScriptCallInReg(VkeCardSysTitle2Set, "VkgCardSysTitle2Set", "gs");
}
