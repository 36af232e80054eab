// The replay module's records, shared by its files.
#pragma once

#include <cstdint>

#include "Source/Common/VkeTypes.h"

constexpr int32_t REPLAY_RECORDER_QTY = 4;
constexpr int32_t REPLAY_MARKER_QTY = 64;
constexpr int32_t REPLAY_DEV_QTY = 8;
constexpr int32_t REPLAY_CTRL_QTY = 24;
constexpr int32_t REPLAY_CTRL_FIRST_BUTTON = 12;  // controls 12 to 23 are recorded as one bit

enum ReplayState_ : int32_t {
  REPLAY_STATE_NONE = 0,
  REPLAY_STATE_IDLE = 1,
  REPLAY_STATE_PLAYBACK = 2,
  REPLAY_STATE_RECORD = 3,
};

struct ReplayRecorderRec_;

// One recorded controller: one engine-heap block with its active bitmap and value buffers.
struct ReplayInputDevRec_ {
  void* devId;
  int32_t devType;  // 0: a controller port
  int32_t devIndex;
  int32_t ctrlCnt;  // 24
  int32_t ctrlActiveCnt;
  uint16_t* ctrlActivePtr;  // ascending
  float* buffCurPtr;
  float* buffPrvPtr;
  float* buffChgPtr;
  uint32_t ctrlActiveBits;
  void (*ctrlCaptureCbPtr)(ReplayInputDevRec_* dev, ReplayRecorderRec_* rec, bool current, bool previous);
  void (*ctrlRestoreCbPtr)(ReplayInputDevRec_* dev, ReplayRecorderRec_* rec, bool current, bool change,
                           bool previous);
  uint16_t ctrlActiveArr[REPLAY_CTRL_QTY];
  float buffArr[3][REPLAY_CTRL_QTY];
};

struct ReplayRecorderRec_ {
  uint32_t* buffPtr;
  uint32_t* infoMarkPtr;  // one bit per buffer word: a marker may start in it
  uint32_t buffSizeUInt32;
  uint32_t bitCur;
  uint32_t bitIn;
  int32_t bitEnd;
  uint32_t infoIndex;
  uint32_t infoLength;
  uint32_t infoBidxArr[REPLAY_MARKER_QTY];
  uint16_t infoSizeArr[REPLAY_MARKER_QTY];
  uint8_t infoDataArr[REPLAY_MARKER_QTY];
  uint8_t infoFlagArr[REPLAY_MARKER_QTY];
  ReplayInputDevRec_* inputDevPtrArr[REPLAY_DEV_QTY];  // recorded since the last initialisation
  int32_t inputDevIndex;                               // added since then, waiting in pendingDevArr
  int32_t inputDevCnt;
  int32_t state;
  VkiClockTsRec clockTs;
  // Devices added after an initialisation wait here for the next one, so the recording or
  // playback in progress keeps its own.
  ReplayInputDevRec_* pendingDevArr[REPLAY_DEV_QTY];
};

extern ReplayRecorderRec_ mReplayRecorderArr[REPLAY_RECORDER_QTY];
extern ReplayRecorderRec_* mReplayRecorderPlaybackPtr;

// The recorder of a script index, or null outside 0 to 3.
ReplayRecorderRec_* ReplayRecorderGet(uint32_t recorder);

// ===================== The bit stream (ReplayStream.cpp); nothing on a recorder in state 0

void ReplayRecorderBitPush(ReplayRecorderRec_* rec, uint32_t value, int32_t n);
uint32_t ReplayRecorderBitPop(ReplayRecorderRec_* rec, int32_t n);
void ReplayMarkerInsert(ReplayRecorderRec_* rec, uint32_t suite, uint8_t marker);
bool ReplayMarkerSeek(ReplayRecorderRec_* rec, uint8_t marker);
// Empties the stream and the marker ring.
void ReplayStreamReset(ReplayRecorderRec_* rec);

// ===================== Controller layer (ReplaySys.Gcn.cpp)

// A record for a "pad" device, or null for any other.
ReplayInputDevRec_* ReplaySysInputDevCreate(void* devId, int32_t index);
void ReplaySysInputDevCtrlActiveSet(ReplayInputDevRec_* dev, int32_t ctrl);
// Builds the active list; the bits one frame of the device takes, or -1.
int32_t ReplaySysInputDevInit(ReplayInputDevRec_* dev);
int32_t ReplaySysInputValPadSizeGet(const ReplayInputDevRec_* dev);
void ReplayInputDevDestroy(ReplayInputDevRec_* dev);
