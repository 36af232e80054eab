// Records shared inside the audio module: members, sounds and their plays, the listener, the
// audio-memory allocator, the kernels of songs and streams, and the console layer.
#pragma once

#include <cstdint>

#include "Platform/Rw/RwTypes.h"
#include "Source/Audio/Audio.h"
#include "Source/Audio/AudioSongLocal.h"
#include "Source/Audio/AudioStreamLocal.h"
#include "Source/Audio/AudioVoice.h"
#include "Source/Common/VkeTypes.h"

constexpr uint32_t AUDIO_IO_SIZE = 9;  // type byte and AudioIoRec_
constexpr uint32_t AUDIO_SOUND_DATA_SIZE = 36;

enum AudioTypeFlag_ : uint32_t { AUDIO_TYPE_SONG = 0, AUDIO_TYPE_SOUND = 1, AUDIO_TYPE_STREAM = 2 };

struct AudioSoundRec_ {
  AudioWaveRec_ waveRec;
  uint16_t lowerBendRange;  // semitones at pitch -1, 0-127
  uint16_t upperBendRange;  // semitones at pitch +1, 0-127
  uint16_t falloffStart;
  uint16_t falloffEnd;
};

union AudioTypeRec_ {
  AudioSongRec_ songRec;
  AudioSoundRec_ soundRec;
  AudioStreamRec_ streamRec;
};

struct AudioRec_ {
  VkeObjHdrRec_ objHdrRec;
  uint32_t typeFlag;  // AudioTypeFlag_, as stored (3 and above: no kind data)
  AudioTypeRec_ type;
};

// Null unless the identifier names a loaded audio member.
AudioRec_* AudioGet(uint32_t guid);

// ===================== Engine state

extern uint32_t mAudioEngineFlags;  // bit 0: open
constexpr uint32_t AUDIO_ENGINE_OPEN = 0x1;
extern uint32_t mSongSlotCount;
extern uint32_t mAudioStreamCnt;
extern uint32_t mAudioStreamBuffCnt;
bool AudioEngineIsOpen();
void AudioEngineInit();
void AudioEngineClose();

// ===================== Audio memory (AudioAram.cpp, AudioAramSys.Gcn.cpp)

struct AudioAramInfo_ {
  AudioAramInfo_* nextPtr;
  AudioAramInfo_* prevPtr;
  uint32_t start;  // byte address
  uint32_t size;   // a multiple of 32
};
extern AudioAramInfo_* mAudioFreeAramPtr;
extern AudioAramInfo_* mAudioUsedAramPtr;

// One record for [start, end) (end at or below start: nothing free). Boot uses the paged area's
// end and the size of audio memory; tests give smaller ranges.
void AudioAramRangeInit(uint32_t start, uint32_t end);
void AudioAramInit();
// At module quit: the transfer queue reset, pending uploads' staging released.
void AudioAramQuit();
// 0 bytes take 32, like 1: a zero-size block would share its start with the next allocation.
uint32_t AudioAramAlloc(uint32_t size);
void AudioAramFree(uint32_t addr);
// Uploads length bytes: the audio-memory address at once, the data there when the transfer
// completes; 0 when staging, audio memory or the request cannot be had (nothing stays taken).
uint32_t AudioAramWaveWrite(const void* data, uint32_t length);
// Takes a still pending upload to addr off the transfer queue and releases its staging (an
// unload before the transfer landed: the block may be reused at once).
void AudioAramWaveWriteCancel(uint32_t addr);

// ===================== Allocation (engine heap and runtime heap), with a test fault hook

// Engine-heap blocks, cleared.
void* AudioMemAlloc(uint32_t bytes);
void AudioMemFree(void* p);
// Runtime-heap blocks (the host's thread-safe heap: transfer completions release them in the
// transfer interrupt).
void* AudioRtAlloc(uint32_t bytes);
void AudioRtFree(void* p);
// Tests: the next `skip` allocations of either kind succeed, the one after fails; -1 never.
void AudioAllocFailAfterSet(int32_t skip);

// ===================== Sounds (AudioSound.cpp, AudioPos3d.cpp)

struct AudioSoundPlayStruct_ {
  AudioVoice_* voicePtr;  // none while the slot is idle
  AudioSoundRec_* soundPtr;
  uint32_t playCounter;  // 0..0xFFFFFE, then 0
  uint32_t guid;
  uint32_t flags;  // bit 31 placed in 3-D, bit 0 position changed
  RwV3d pos;
  int32_t inCircle;
  int32_t direction;   // 0-360, -1 none
  int32_t distantVol;  // 0-128
  int32_t volume;      // 0-127
  int32_t panpot;      // 0-127
  uint16_t falloffStart, falloffEnd;
};
constexpr uint32_t AUDIO_POS_3D = 0x80000000u;
constexpr uint32_t AUDIO_POS_CHANGED = 0x1u;
extern AudioSoundPlayStruct_ mAudioSoundPlayRecArr[AUDIO_VOICE_QTY];

struct AudioListenerStruct_ {
  RwV3d pos;
  VkeQuat_ quat;
  uint32_t flags;  // bit 0 position changed, bit 1 orientation changed
};
constexpr uint32_t AUDIO_LISTENER_POS_CHANGED = 0x1u;
constexpr uint32_t AUDIO_LISTENER_DIR_CHANGED = 0x2u;
extern AudioListenerStruct_ mAudioListener;

uint32_t AudioSoundCreate(AudioSoundRec_* sound, RwStream* stream);
void AudioSoundDestroy(AudioSoundRec_* sound);
void AudioSoundKernelStart();
void AudioSoundKernelShutdown();
void AudioSoundFreeCallback(AudioVoice_* voice);
int32_t AudioSoundPlay(uint32_t guid, float volume, float pitch, float pan);
int32_t AudioSoundPlay3d(uint32_t guid, float volume, float pitch, const RwV3d* pos);
bool AudioSoundValidChk(int32_t playId);
// The record of a valid play id, else null.
AudioSoundPlayStruct_* AudioSoundPlayRecGet(int32_t playId);
float AudioSoundPitchRatio(const AudioSoundRec_* sound, float pitch);
int32_t AudioVolumeMap(float v);
int32_t AudioPanMap(float pan);

// 3-D: the distance band of a source, its direction, and the refresh.
struct AudioBandRec_ {
  int32_t distantVol;
  int32_t inCircle;
};
AudioBandRec_ AudioMathBandGet(float distance, uint32_t falloffStart, uint32_t falloffEnd);
float AudioMathDistantGet2(const RwV3d* a, const RwV3d* b);
int32_t AudioMathSourceDirGet(const RwV3d* listenerPos, const VkeQuat_* listenerQuat, const RwV3d* source);
void AudioListenerPosSet(const RwV3d* pos);
void AudioListenerDirSet(const VkeQuat_* quat);
void AudioPos3dRefresh();
// Refresh step 2, the sound plays (AudioSound.cpp).
void AudioSoundPos3dRefresh(uint32_t listenerFlags);

// ===================== Songs and streams

// The wave part of a sound's or song sample's descriptor, and the wave record made from it.
struct AudioWaveDataRec_ {
  uint32_t sampleRate, numSampleFrames;
  uint32_t loopSustainStart, loopSustainEnd, loopReleaseStart, loopReleaseEnd;
  uint8_t loopCnt, playMode, waveType, baseNote, envRelRate;
};
void AudioWaveFill(AudioWaveRec_* w, const AudioWaveDataRec_& d);
// The bytes of a wave of `frames` frames of waveType, computed wide.
uint64_t AudioWaveBytes(uint32_t frames, uint8_t waveType);
// Reads `bytes` of wave from the stream into audio memory, then fills in the mixer addresses and
// gains; false when the read or the upload fails.
bool AudioWaveUpload(AudioWaveRec_* w, RwStream* stream, uint32_t bytes);

uint32_t AudioSongCreate(AudioRec_* audio, RwStream* stream);
void AudioSongDestroy(AudioRec_* audio);
void AudioSongKernelStart();
void AudioSongKernelShutdown();
// Step 1 of the 3-D refresh: the placed song slots, given the listener's change bits.
void AudioSongPos3dRefresh(uint32_t listenerFlags);
uint32_t AudioStreamCreate(AudioRec_* audio, RwStream* stream);
void AudioStreamDestroy(AudioRec_* audio);
void AudioStreamKernelStart();
void AudioStreamKernelShutdown();
// Set and clear a pause reason (bit number) on every active stream.
void AudioStreamAllPause(uint32_t reason);
void AudioStreamAllResume(uint32_t reason);
constexpr uint32_t AUDIO_PAUSE_REASON_SCRIPT = 0;
constexpr uint32_t AUDIO_PAUSE_REASON_HALT = 1;

// ===================== Console layer (AudioSys.Gcn.cpp)

void AudioSysBoot();  // the output interface
void AudioSysQuit();  // audio memory and the output
void AudioSysWaveOutOpen();
void AudioSysWaveOutClose();
// Interrupt masking around pool, list and record changes.
int32_t AudioSysIntrDisable();
void AudioSysIntrRestore(int32_t level);

class AudioIntrScope {
 public:
  AudioIntrScope() : level_(AudioSysIntrDisable()) {}
  ~AudioIntrScope() { AudioSysIntrRestore(level_); }
  AudioIntrScope(const AudioIntrScope&) = delete;
  AudioIntrScope& operator=(const AudioIntrScope&) = delete;

 private:
  int32_t level_;
};
