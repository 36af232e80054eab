// The replay module's controller layer: "pad" devices, their active controls, and the capture and
// restore of their values (buttons as one bit, sticks and axes as 32-bit floats).
#include <bit>
#include <cstring>

#include "Source/Input/Input.h"
#include "Source/Replay/ReplayLocal.h"
#include "Source/Shell/ShellMem.h"

namespace {

// Carries a pad's controls into the recorder's bit stream and back. Controls are first marked
// active, then ReplaySysInputDevInit turns the marks into an ascending list. Capture and restore
// both walk that list, so they agree on order and width although the stream names no control.
// Restored values land in the record's own buffers, indexed by control number and not by list
// position.
bool IsButton(int32_t ctrl) {
  return ctrl >= REPLAY_CTRL_FIRST_BUTTON;
}

// The control number itself becomes the pointer's value; it points at nothing and must not be
// dereferenced.
void* CtrlHandle(int32_t ctrl) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(ctrl));
}

void ValueWrite(ReplayRecorderRec_* rec, int32_t ctrl, float value) {
  // A button at exactly 0.5 is stored as 1, and one at 0.49 as 0, so playback gives 1.0 or 0.0 and
  // never the pressure between.
  if (IsButton(ctrl))
    ReplayRecorderBitPush(rec, value >= 0.5f ? 1u : 0u, 1);
  else
    ReplayRecorderBitPush(rec, std::bit_cast<uint32_t>(value), 32);
}

float ValueRead(ReplayRecorderRec_* rec, int32_t ctrl) {
  // The pop gives 0 once the stream has run out, so a button then reads as released and an axis as
  // 0.0.
  if (IsButton(ctrl)) return ReplayRecorderBitPop(rec, 1) != 0 ? 1.0f : 0.0f;
  return std::bit_cast<float>(ReplayRecorderBitPop(rec, 32));
}

// The device's current values of its active controls, then (for a marker) its previous ones.
void ReplaySysInputValPadCapture(ReplayInputDevRec_* dev, ReplayRecorderRec_* rec, bool current,
                                 bool previous) {
  // All current values go before all previous ones; the restore reads in this order, so the two
  // must change together.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0 ? !current : !previous) continue;
    for (int32_t i = 0; i < dev->ctrlActiveCnt; ++i) {
      int32_t ctrl = dev->ctrlActivePtr[i];
      float v = pass == 0 ? VkeInputDevCtrlValCurGet(dev->devId, CtrlHandle(ctrl))
                          : VkeInputDevCtrlValPrevGet(dev->devId, CtrlHandle(ctrl));
      ValueWrite(rec, ctrl, v);
    }
  }
}

void ReplaySysInputValPadRestore(ReplayInputDevRec_* dev, ReplayRecorderRec_* rec, bool current, bool change,
                                 bool previous) {
  for (int32_t i = 0; current && i < dev->ctrlActiveCnt; ++i)
    dev->buffCurPtr[dev->ctrlActivePtr[i]] = ValueRead(rec, dev->ctrlActivePtr[i]);
  for (int32_t i = 0; previous && i < dev->ctrlActiveCnt; ++i)
    dev->buffPrvPtr[dev->ctrlActivePtr[i]] = ValueRead(rec, dev->ctrlActivePtr[i]);
  // Runs last because it needs both buffers. Without previous, buffPrvPtr keeps what it held:
  // current 0.75 against a held 0.5 gives a change of 0.25.
  for (int32_t i = 0; change && i < dev->ctrlActiveCnt; ++i) {
    int32_t c = dev->ctrlActivePtr[i];
    dev->buffChgPtr[c] = dev->buffCurPtr[c] - dev->buffPrvPtr[c];
  }
}

}  // namespace

ReplayInputDevRec_* ReplaySysInputDevCreate(void* devId, int32_t index) {
  if (std::strcmp(VkiInputDevNameGet(devId), "pad") != 0) return nullptr;
  auto* dev = static_cast<ReplayInputDevRec_*>(VkiShellMemCalloc(1, sizeof(ReplayInputDevRec_)));
  if (dev == nullptr) return nullptr;
  dev->devId = devId;
  dev->devType = 0;
  dev->devIndex = index;
  dev->ctrlCnt = REPLAY_CTRL_QTY;
  // These pointers lead into the record itself, so one free releases everything, but a bytewise
  // copy of the record would still point into the old one.
  dev->ctrlActivePtr = dev->ctrlActiveArr;
  dev->buffCurPtr = dev->buffArr[0];
  dev->buffPrvPtr = dev->buffArr[1];
  dev->buffChgPtr = dev->buffArr[2];
  dev->ctrlCaptureCbPtr = ReplaySysInputValPadCapture;
  dev->ctrlRestoreCbPtr = ReplaySysInputValPadRestore;
  return dev;
}

void ReplaySysInputDevCtrlActiveSet(ReplayInputDevRec_* dev, int32_t ctrl) {
  // The mark reaches the active list only at the next ReplaySysInputDevInit; marking a control
  // twice changes nothing.
  if (ctrl >= 0 && ctrl < REPLAY_CTRL_QTY) dev->ctrlActiveBits |= 1u << ctrl;
}

int32_t ReplaySysInputDevInit(ReplayInputDevRec_* dev) {
  if (dev->devType != 0) return -1;
  dev->ctrlActiveCnt = 0;
  for (int32_t c = 0; c < REPLAY_CTRL_QTY; ++c)
    if (dev->ctrlActiveBits & (1u << c)) dev->ctrlActiveArr[dev->ctrlActiveCnt++] = static_cast<uint16_t>(c);
  std::memset(dev->buffArr, 0, sizeof dev->buffArr);
  return ReplaySysInputValPadSizeGet(dev);
}

int32_t ReplaySysInputValPadSizeGet(const ReplayInputDevRec_* dev) {
  int32_t bits = 0;
  // With controls 0, 3 and 12 active this is 32 + 32 + 1 = 65 bits. A marker takes 33 bits and
  // twice this sum for each device, here 163.
  for (int32_t i = 0; i < dev->ctrlActiveCnt; ++i) bits += IsButton(dev->ctrlActivePtr[i]) ? 1 : 32;
  return bits;
}

void ReplayInputDevDestroy(ReplayInputDevRec_* dev) {
  VkiShellMemFree(dev);
}
