// Replay recorders: devices, initialisation with the sizing rule, recording, playback driving the
// clock's frame time, and the module refresh.
#include "Source/Replay/Replay.h"

#include <cstring>

#include "Source/Clock/Clock.h"
#include "Source/Num/Num.h"
#include "Source/Replay/ReplayLocal.h"
#include "Source/Shell/ShellMem.h"

// Records game-time steps and input values into a bit stream per recorder and plays them back.
// Devices are first collected as pending, then initialisation takes them over and sizes the
// buffers. While recording, each refresh writes a time step and then the control values. Playback
// reads them in the same order: the clock's callback takes the step, and the following refresh
// takes the controls. One recorder at a time can play, and the playback pointer names it.
ReplayRecorderRec_ mReplayRecorderArr[REPLAY_RECORDER_QTY];
ReplayRecorderRec_* mReplayRecorderPlaybackPtr = nullptr;

namespace {

// The last step read, kept so that further clock calls in the same frame get the same answer
// without reading the stream.
VkiClockTsRec mReplayClockTsDiff;
// The next frame-time step is read at the clock's first call after playback start or after a
// refresh that restored a frame, so script data recorded after a frame's controls comes back as
// data and not as the next step.
bool mReplayStepPending = false;

// 32-bit positions hold at most 2^32 bits.
constexpr uint64_t kMaxWords = uint64_t{1} << 27;

// Serves both the recorded and the pending list. The count ends at zero, so a second call does
// nothing.
void DevicesDestroy(ReplayInputDevRec_** arr, int32_t* count) {
  for (int32_t d = 0; d < *count; ++d) {
    ReplayInputDevDestroy(arr[d]);
    arr[d] = nullptr;
  }
  *count = 0;
}

void StepRead(ReplayRecorderRec_* rec) {
  // Low half first, as ReplayClockFrameTimeCapture writes it. The high half must be read even
  // though the clock is given only the low one, or the controls would be read from the wrong
  // position.
  uint32_t lo = ReplayRecorderBitPop(rec, 32);
  int32_t hi = static_cast<int32_t>(ReplayRecorderBitPop(rec, 32));
  mReplayClockTsDiff.usec = static_cast<int64_t>((uint64_t(uint32_t(hi)) << 32) | lo);
}

uint32_t ReplayPlaybackFrameTimeGet() {
  ReplayRecorderRec_* rec = mReplayRecorderPlaybackPtr;
  // Once the data has run out, the last step read is returned again.
  if (rec != nullptr && mReplayStepPending && rec->bitEnd == 0) StepRead(rec);
  mReplayStepPending = false;
  return VkiClockTsLo(mReplayClockTsDiff);
}

void ReplayClockFrameTimeCapture(ReplayRecorderRec_* rec) {
  const VkiClockTsRec step = *VkiClockTsGameDiff(&rec->clockTs);
  ReplayRecorderBitPush(rec, VkiClockTsLo(step), 32);
  ReplayRecorderBitPush(rec, static_cast<uint32_t>(VkiClockTsHi(step)), 32);
  // Moves the base forward, so the next step covers only the time since this capture.
  rec->clockTs = *VkiClockTsGameGet();
}

void ReplayInputValCapture(ReplayRecorderRec_* rec) {
  for (int32_t d = 0; d < rec->inputDevCnt; ++d)
    rec->inputDevPtrArr[d]->ctrlCaptureCbPtr(rec->inputDevPtrArr[d], rec, true, false);
}

void ReplayInputValRestore(ReplayRecorderRec_* rec) {
  for (int32_t d = 0; d < rec->inputDevCnt; ++d) {
    ReplayInputDevRec_* dev = rec->inputDevPtrArr[d];
    // Swapping the pointers turns the last frame's current values into the previous ones without a
    // copy, before the callback restores the new frame.
    float* swap = dev->buffCurPtr;
    dev->buffCurPtr = dev->buffPrvPtr;
    dev->buffPrvPtr = swap;
    dev->ctrlRestoreCbPtr(dev, rec, true, true, false);
  }
}

void ReplayRecorderRefresh(ReplayRecorderRec_* rec) {
  // A suspended game neither records nor consumes a frame, so pauses take no room in the stream.
  if (VkiClockGameSuspendChk() != 0) return;
  if (rec->state == REPLAY_STATE_RECORD) {
    ReplayClockFrameTimeCapture(rec);
    ReplayInputValCapture(rec);
  } else if (rec->state == REPLAY_STATE_PLAYBACK && rec->bitEnd == 0) {
    ReplayInputValRestore(rec);
    mReplayStepPending = true;
  }
}

const ReplayInputDevRec_* PlayingDevice(const void* devId) {
  ReplayRecorderRec_* rec = mReplayRecorderPlaybackPtr;
  for (int32_t d = 0; rec != nullptr && d < rec->inputDevCnt; ++d)
    if (rec->inputDevPtrArr[d]->devId == devId) return rec->inputDevPtrArr[d];
  return nullptr;
}

float PlayingValue(void* devId, void* ctrlId, int buffer) {
  const ReplayInputDevRec_* dev = PlayingDevice(devId);
  // The control identifier is a small index carried in a pointer, so it is range-checked as a
  // number.
  uintptr_t ctrl = reinterpret_cast<uintptr_t>(ctrlId);
  if (dev == nullptr || ctrl >= REPLAY_CTRL_QTY) return 0.0f;
  const float* arr[3] = {dev->buffCurPtr, dev->buffPrvPtr, dev->buffChgPtr};
  return arr[buffer][ctrl];
}

// The devices added since the last initialisation become the recorded ones.
bool DevicesTakeOver(ReplayRecorderRec_* rec, uint64_t* devBits) {
  // The old devices go even when none are pending, so initialising again without adding devices
  // leaves the recorder with none.
  DevicesDestroy(rec->inputDevPtrArr, &rec->inputDevCnt);
  std::memcpy(rec->inputDevPtrArr, rec->pendingDevArr, sizeof rec->pendingDevArr);
  // The recorded list now owns these devices; clearing the pending list keeps them from being
  // destroyed twice.
  std::memset(rec->pendingDevArr, 0, sizeof rec->pendingDevArr);
  rec->inputDevCnt = rec->inputDevIndex;
  rec->inputDevIndex = 0;
  *devBits = 0;
  for (int32_t d = 0; d < rec->inputDevCnt; ++d) {
    int32_t bits = ReplaySysInputDevInit(rec->inputDevPtrArr[d]);
    // The devices already belong to the recorder, so the caller's clean-up through
    // VkeReplayRecorderUnInit destroys them.
    if (bits < 0) return false;
    *devBits += static_cast<uint64_t>(bits);
  }
  return true;
}

}  // namespace

ReplayRecorderRec_* ReplayRecorderGet(uint32_t recorder) {
  return recorder < REPLAY_RECORDER_QTY ? &mReplayRecorderArr[recorder] : nullptr;
}

void VkiReplayModuleBoot() {
  std::memset(mReplayRecorderArr, 0, sizeof mReplayRecorderArr);
  mReplayRecorderPlaybackPtr = nullptr;
  mReplayClockTsDiff = {};
  mReplayStepPending = false;
}

// Pending devices are freed too: nothing of a replay outlives the module.
void VkiReplayModuleQuit() {
  for (uint32_t r = 0; r < REPLAY_RECORDER_QTY; ++r) {
    ReplayRecorderRec_* rec = &mReplayRecorderArr[r];
    if (rec->state != REPLAY_STATE_NONE) VkeReplayRecorderUnInit(r);
    // Needed separately because VkeReplayRecorderUnInit keeps pending devices.
    DevicesDestroy(rec->pendingDevArr, &rec->inputDevIndex);
  }
}

void VkeReplayInputDevAdd(uint32_t recorder, void* devId) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  if (rec == nullptr || rec->inputDevIndex >= REPLAY_DEV_QTY) return;
  for (int32_t d = 0; d < rec->inputDevIndex; ++d)
    if (rec->pendingDevArr[d]->devId == devId) return;
  // The list position is passed on as the device's index, and the count grows only if the creation
  // succeeds.
  ReplayInputDevRec_* dev = ReplaySysInputDevCreate(devId, rec->inputDevIndex);
  if (dev != nullptr) rec->pendingDevArr[rec->inputDevIndex++] = dev;
}

// Looks only at pending devices, so controls are chosen after VkeReplayInputDevAdd and before the
// initialisation that takes the device over.
void VkeReplayInputDevCtrlAdd(uint32_t recorder, void* devId, void* ctrlId) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  uintptr_t ctrl = reinterpret_cast<uintptr_t>(ctrlId);
  if (rec == nullptr || ctrl >= REPLAY_CTRL_QTY) return;
  for (int32_t d = 0; d < rec->inputDevIndex; ++d)
    if (rec->pendingDevArr[d]->devId == devId)
      ReplaySysInputDevCtrlActiveSet(rec->pendingDevArr[d], int32_t(ctrl));
}

bool VkeReplayRecorderInit(uint32_t recorder, uint32_t frameCnt, uint32_t dataBitPerFrame) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  if (rec == nullptr) return false;
  if (rec == mReplayRecorderPlaybackPtr) VkeReplayRecorderPlaybackStop();
  // Set before anything can fail: VkeReplayRecorderUnInit returns at once for a recorder in the
  // NONE state and would then clean up nothing.
  rec->state = REPLAY_STATE_IDLE;
  uint64_t devBits = 0;
  bool ok = DevicesTakeOver(rec, &devBits);
  // Sized in 64 bits: a count that does not fit 32-bit positions fails like a refused allocation.
  const uint64_t bits = uint64_t{frameCnt} * (dataBitPerFrame + devBits + 64) + 128 * devBits + 2112;
  // Rounds up to whole words. The 64 bits per frame hold the time step: 600 frames with 100 device
  // bits and no script data need 600 * 164 + 12800 + 2112 = 113312 bits, or 3541 words.
  const uint64_t words = (bits + 31) / 32;
  VkiShellMemFree(rec->buffPtr);
  VkiShellMemFree(rec->infoMarkPtr);
  // Cleared so that the clean-up on failure cannot free the old buffers a second time.
  rec->buffPtr = rec->infoMarkPtr = nullptr;
  rec->buffSizeUInt32 = 0;
  if (ok && words <= kMaxWords) {
    rec->buffPtr = static_cast<uint32_t*>(VkiShellMemCalloc(static_cast<uint32_t>(words), 4));
    // One mark bit for each buffer word, so 3541 words need 111 mark words.
    rec->infoMarkPtr = static_cast<uint32_t*>(VkiShellMemCalloc(static_cast<uint32_t>((words + 31) / 32), 4));
    rec->buffSizeUInt32 = static_cast<uint32_t>(words);
  }
  // One exit for a device that failed to initialise, a size over the limit and a refused
  // allocation.
  if (rec->buffPtr == nullptr || rec->infoMarkPtr == nullptr) {
    VkeReplayRecorderUnInit(recorder);
    return false;
  }
  ReplayStreamReset(rec);
  return true;
}

void VkeReplayRecorderUnInit(uint32_t recorder) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  if (rec == nullptr || rec->state == REPLAY_STATE_NONE) return;
  // Playback has to end before its buffers and devices are freed.
  if (rec == mReplayRecorderPlaybackPtr) VkeReplayRecorderPlaybackStop();
  VkiShellMemFree(rec->buffPtr);
  VkiShellMemFree(rec->infoMarkPtr);
  DevicesDestroy(rec->inputDevPtrArr, &rec->inputDevCnt);
  // Devices added since the last initialisation stay for the next one.
  ReplayInputDevRec_* pending[REPLAY_DEV_QTY];
  std::memcpy(pending, rec->pendingDevArr, sizeof pending);
  const int32_t pendingQty = rec->inputDevIndex;
  std::memset(rec, 0, sizeof *rec);
  std::memcpy(rec->pendingDevArr, pending, sizeof pending);
  rec->inputDevIndex = pendingQty;
}

void VkeReplayRecorderRecordStart(uint32_t recorder) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  if (rec == nullptr || rec->state == REPLAY_STATE_NONE) return;
  if (rec == mReplayRecorderPlaybackPtr) VkeReplayRecorderPlaybackStop();
  rec->state = REPLAY_STATE_RECORD;
  ReplayStreamReset(rec);
  // The first recorded step then counts from here and not from an earlier recording.
  rec->clockTs = *VkiClockTsGameGet();
}

// Stopping the recorder that plays back stops the playback, so another can start later.
void VkeReplayRecorderRecordStop(uint32_t recorder) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  if (rec == nullptr || rec->state == REPLAY_STATE_NONE) return;
  if (rec == mReplayRecorderPlaybackPtr) VkeReplayRecorderPlaybackStop();
  rec->state = REPLAY_STATE_IDLE;
}

void VkeReplayMarkerInsert(uint32_t recorder, uint32_t suite, uint8_t marker) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  if (rec != nullptr) ReplayMarkerInsert(rec, suite, marker);
}

bool VkeReplayMarkerSeek(uint32_t recorder, uint8_t marker) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  return rec != nullptr && ReplayMarkerSeek(rec, marker);
}

// Expects the read position at a marker's seed, as a successful seek leaves it. The recorded
// game-time steps go to the clock as frame times, which it scales by the current speed: a replay
// reproduces its recording at speed 1.0.
void VkeReplayRecorderPlaybackStart(uint32_t recorder, uint32_t suite) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  // A second playback is refused while one runs, even on the same recorder.
  if (rec == nullptr || rec->state == REPLAY_STATE_NONE || mReplayRecorderPlaybackPtr != nullptr) return;
  rec->state = REPLAY_STATE_PLAYBACK;
  // The seed comes first in the stream and the control values follow it, so this read must stay
  // ahead of the restore loop.
  VkeNumRandSuiteSeedSet(suite, ReplayRecorderBitPop(rec, 32));
  for (int32_t d = 0; d < rec->inputDevCnt; ++d) {
    ReplayInputDevRec_* dev = rec->inputDevPtrArr[d];
    dev->ctrlRestoreCbPtr(dev, rec, true, true, true);
  }
  mReplayClockTsDiff = {};
  mReplayStepPending = true;
  mReplayRecorderPlaybackPtr = rec;
  // Installed last, when the recorder and the pending step that the callback uses are in place.
  VkiClockFrameTimeGetCallbackSet(ReplayPlaybackFrameTimeGet);
}

void VkeReplayRecorderPlaybackStop() {
  ReplayRecorderRec_* rec = mReplayRecorderPlaybackPtr;
  if (rec == nullptr) return;
  rec->state = REPLAY_STATE_IDLE;
  mReplayRecorderPlaybackPtr = nullptr;
  mReplayStepPending = false;
  VkiClockFrameTimeGetCallbackSet(nullptr);
}

// Reaching the end does not stop the playback here: the refresh merely stops restoring, and the
// caller checks this and stops it.
bool VkeReplayRecorderPlaybackEndChk(uint32_t recorder) {
  ReplayRecorderRec_* rec = ReplayRecorderGet(recorder);
  return rec != nullptr && rec->bitEnd != 0;
}

void VkeReplayModuleRefresh() {
  // Every initialised recorder is visited, so one can record while another plays.
  for (ReplayRecorderRec_& rec : mReplayRecorderArr)
    if (rec.state != REPLAY_STATE_NONE) ReplayRecorderRefresh(&rec);
}

// Like the two getters below, answers 0 when nothing plays or the device is not part of the
// playing recorder.
float VkeReplayInputDevCtrlValCurGet(void* devId, void* ctrlId) {
  return PlayingValue(devId, ctrlId, 0);
}
float VkeReplayInputDevCtrlValPrevGet(void* devId, void* ctrlId) {
  return PlayingValue(devId, ctrlId, 1);
}
float VkeReplayInputDevCtrlValChgGet(void* devId, void* ctrlId) {
  return PlayingValue(devId, ctrlId, 2);
}
