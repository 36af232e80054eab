// Script data in the replay stream, and the module's 23 script globals.
#include <bit>

#include "Source/Replay/Replay.h"
#include "Source/Replay/ReplayLocal.h"
#include "Source/Script/ScriptCallIn.h"

namespace {

// Stores script values in a recorder's stream and reads them back. The typed functions convert to
// or from raw bits and go through Push and Pop, which find the recorder and leave the checks of
// state and width to the stream. Nothing in the stream tells type or width, so retrieval must
// repeat the recording's order and widths exactly. Where no data can be read, the result is 0,
// false or 0.0.
void Push(uint32_t recorder, uint32_t value, int32_t n) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  if (rec != nullptr) ReplayRecorderBitPush(rec, value, n);
}

uint32_t Pop(uint32_t recorder, int32_t n) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  return rec != nullptr ? ReplayRecorderBitPop(rec, n) : 0;
}

}  // namespace

// Only the low n bits are kept: -3 in 4 bits is stored as 13 and comes back as -3, but 9 does not
// fit the signed range and comes back as -7.
void VkeReplayDataBitIntRecord(uint32_t recorder, int32_t value, uint8_t n) {
  Push(recorder, static_cast<uint32_t>(value), n);
}

// The sign of an n-bit value is its bit n - 1.
int32_t VkeReplayDataBitIntRetrieve(uint32_t recorder, uint8_t n) {
  // Checked before the pop because the sign test shifts by n - 1, which is undefined for n = 0.
  if (n < 1 || n > 32) return 0;
  uint32_t v = Pop(recorder, n);
  // For n = 4 and v = 13, bit 3 is set, so the upper 28 bits are filled and 0xFFFFFFFD is -3. A
  // 32-bit value already has its sign, and a shift by 32 would be undefined.
  if (n < 32 && (v & (1u << (n - 1)))) v |= ~((1u << n) - 1u);
  return static_cast<int32_t>(v);
}

// Bits above n are dropped without notice: 300 in 8 bits comes back as 44.
void VkeReplayDataBitUIntRecord(uint32_t recorder, uint32_t value, uint8_t n) {
  Push(recorder, value, n);
}

uint32_t VkeReplayDataBitUIntRetrieve(uint32_t recorder, uint8_t n) {
  return Pop(recorder, n);
}

void VkeReplayDataBoolRecord(uint32_t recorder, bool value) {
  Push(recorder, value ? 1u : 0u, 1);
}

bool VkeReplayDataBoolRetrieve(uint32_t recorder) {
  return Pop(recorder, 1) != 0;
}

// The bit pattern is stored, not a rounded number, so negative zero and the fractions return
// unchanged.
void VkeReplayDataRealRecord(uint32_t recorder, float value) {
  Push(recorder, std::bit_cast<uint32_t>(value), 32);
}

float VkeReplayDataRealRetrieve(uint32_t recorder) {
  return std::bit_cast<float>(Pop(recorder, 32));
}

// Each string mirrors the function's signature, parameters in order and the result after the ">":
// "IB>i" goes with uint32_t and uint8_t giving int32_t. A changed signature needs its string
// changed too.
void VkiReplayModuleRegister() {
  VkiScriptCallInReg(VkeReplayRecorderInit, "VkgReplayRecorderInit", "III>?");
  VkiScriptCallInReg(VkeReplayRecorderUnInit, "VkgReplayRecorderUnInit", "I");
  VkiScriptCallInReg(VkeReplayInputDevAdd, "VkgReplayInputDevAdd", "Ia");
  VkiScriptCallInReg(VkeReplayInputDevCtrlAdd, "VkgReplayInputDevCtrlAdd", "Iaa");
  VkiScriptCallInReg(VkeReplayRecorderRecordStart, "VkgReplayRecorderRecordStart", "I");
  VkiScriptCallInReg(VkeReplayRecorderRecordStop, "VkgReplayRecorderRecordStop", "I");
  VkiScriptCallInReg(VkeReplayMarkerInsert, "VkgReplayMarkerInsert", "IIB");
  VkiScriptCallInReg(VkeReplayMarkerSeek, "VkgReplayMarkerSeek", "IB>?");
  VkiScriptCallInReg(VkeReplayRecorderPlaybackStart, "VkgReplayRecorderPlaybackStart", "II");
  VkiScriptCallInReg(VkeReplayRecorderPlaybackStop, "VkgReplayRecorderPlaybackStop", "");
  VkiScriptCallInReg(VkeReplayRecorderPlaybackEndChk, "VkgReplayRecorderPlaybackEndChk", "I>?");
  VkiScriptCallInReg(VkeReplayModuleRefresh, "VkgReplayModuleRefresh", "");
  VkiScriptCallInReg(VkeReplayInputDevCtrlValCurGet, "VkgReplayInputDevCtrlValCurGet", "aa>f");
  VkiScriptCallInReg(VkeReplayInputDevCtrlValPrevGet, "VkgReplayInputDevCtrlValPrevGet", "aa>f");
  VkiScriptCallInReg(VkeReplayInputDevCtrlValChgGet, "VkgReplayInputDevCtrlValChgGet", "aa>f");
  VkiScriptCallInReg(VkeReplayDataBitIntRecord, "VkgReplayDataBitIntRecord", "IiB");
  VkiScriptCallInReg(VkeReplayDataBitIntRetrieve, "VkgReplayDataBitIntRetrieve", "IB>i");
  VkiScriptCallInReg(VkeReplayDataBitUIntRecord, "VkgReplayDataBitUIntRecord", "IIB");
  VkiScriptCallInReg(VkeReplayDataBitUIntRetrieve, "VkgReplayDataBitUIntRetrieve", "IB>I");
  VkiScriptCallInReg(VkeReplayDataBoolRecord, "VkgReplayDataBoolRecord", "I?");
  VkiScriptCallInReg(VkeReplayDataBoolRetrieve, "VkgReplayDataBoolRetrieve", "I>?");
  VkiScriptCallInReg(VkeReplayDataRealRecord, "VkgReplayDataRealRecord", "If");
  VkiScriptCallInReg(VkeReplayDataRealRetrieve, "VkgReplayDataRealRetrieve", "I>f");
}
