// Disc streams: the stream kind of audio members (an index of the chunks of one stream file), the
// four stream slots, the reader that moves the file into each slot's rings on the main thread,
// and the service threads that feed each slot's looping mixer voice through audio memory.
#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Ar/Arq.h"
#include "Platform/Os/OsThread.h"
#include "Source/Audio/AudioVoice.h"

constexpr uint32_t AUDIO_STREAM_RING_SIZE = 128 * 1024;
constexpr uint32_t AUDIO_STREAM_BLOCK_SIZE = 16 * 1024;
constexpr uint32_t AUDIO_STREAM_CACHE_SIZE = 4096;
constexpr uint32_t AUDIO_STREAM_AREA_SIZE = 8192;
constexpr uint32_t AUDIO_STREAM_CHAIN_MAX = 16;
constexpr uint32_t AUDIO_STREAM_INFO_RING = 8;
constexpr uint32_t AUDIO_STREAM_INFO_CACHE = 3;
constexpr uint32_t AUDIO_STREAM_READ_CACHE = 32768;
constexpr uint32_t AUDIO_STREAM_CHUNK_IO_SIZE = 16;

struct AudioStreamChunkInfoRec_ {
  uint32_t guid, offset, length;
  uint8_t flags;  // bit 0 stereo
  uint8_t loopCnt;
  uint16_t sampleRate;
};

struct AudioStreamRec_ {
  AudioStreamChunkInfoRec_* chunkInfoArr;
  int32_t chunkCnt;
};

struct AudioStreamAdpcmInfo_ {
  AXPBADPCM adpcmL, adpcmR;
  uint32_t byteOffset;  // in the DMA cache, then, once transferred, in the 8 KB area
};

struct AudioStreamBuff_ {
  ARQRequest dmaData;  // first: the completion casts the request back to its buffer
  std::atomic<int32_t> inUse;
  uint32_t aramAddr;
  std::atomic<int32_t> dmaProgressCnt;  // polls left of a pending transfer, 0 for none
  std::atomic<int32_t> posted;          // 1 while the request is in the queue
  uint8_t* buffPtr;                     // the 128 KB ring
  uint8_t* dmaCachePtr;                 // the 4 KB cache
};

enum AudioStreamStatus_ : uint32_t {
  AUDIO_STREAM_FREE = 0,
  AUDIO_STREAM_STREAMING = 1,
  AUDIO_STREAM_RESIDENT = 2,
  AUDIO_STREAM_READ_DONE = 3,
  AUDIO_STREAM_DRAINING = 4,
  AUDIO_STREAM_EXIT = 5,
};

// Fields the reader, the service thread and the mixer interrupt share are atomics.
struct AudioStreamStruct_ {
  std::atomic<int32_t> inUse;
  int32_t id;
  int32_t index;
  int32_t volume, panpot;
  float pitch;
  int32_t buffClearCnt;
  uint32_t fileBeginPos, fileReadPos, fileLength;
  std::atomic<uint32_t> pauseFlag;
  std::atomic<uint32_t> status;
  std::atomic<uint32_t> inPos, outPos;
  uint32_t buffFillCnt;
  uint32_t dmaCacheFillSize, adpcmInfoIn, adpcmInfoOut;
  uint32_t loopCnt;
  int32_t channelCnt;
  int32_t buffId[2];
  uint16_t chainArr[AUDIO_STREAM_CHAIN_MAX];
  uint16_t chainIndex, chainCnt;
  std::atomic<uint32_t> chunkLeftCnt;
  uint16_t lowerBendRange, upperBendRange;
  uint16_t cachedAdpcmInfoCnt;
  AudioStreamAdpcmInfo_ cachedAdpcmInfoArr[AUDIO_STREAM_INFO_CACHE];
  AudioStreamAdpcmInfo_ adpcmInfoRingArr[AUDIO_STREAM_INFO_RING];
  AudioWaveRec_ waveRec;
  std::atomic<AudioVoice_*> voicePtr;  // cleared by the voice's callback when the mixer takes it
  OSThread thread;
  uint8_t threadStack[2048];
};

extern AudioStreamStruct_* mAudioStreamArr;
extern AudioStreamBuff_* mAudioStreamBuffArr;
extern AudioStreamRec_* mActiveStreamPtr;
extern void* mFilePtr;
extern int32_t mAudioStreamIsFilling;
extern uint32_t mAudioStreamBuffState;

enum AudioStreamCacheResult_ : int32_t {
  AUDIO_STREAM_FILL_RING_END = -1,
  AUDIO_STREAM_FILL_END_OF_DATA = -2,
  AUDIO_STREAM_FILL_EMPTY = -3,
};

// Shared between AudioStream.cpp, AudioStreamSys.Gcn.cpp and VkeAudioStream.cpp.
bool AudioStreamStatusActive(uint32_t status);
AudioStreamStruct_* AudioStreamSlotGet(int32_t streamId);
void AudioStreamExitSet(AudioStreamStruct_* s);
void AudioStreamPauseSet(AudioStreamStruct_* s, uint32_t reason);
void AudioStreamPauseClear(AudioStreamStruct_* s, uint32_t reason);
void AudioStreamAllStop();
void AudioStreamChainListReset();
void AudioStreamChainListAdd(uint32_t chunkGuid);
int32_t AudioStreamChainListPlay(float volume, float pitch);
void AudioStreamSysReaderStop();
int32_t AudioStreamSysBufferUnusedGet();
void AudioStreamSysBufferUsedReturn(int32_t buff);
bool AudioStreamSysThreadStart(AudioStreamStruct_* s, int32_t priority);
int32_t AudioStreamSysCallerPriority();
void AudioStreamSysVoicePitchApply(AudioStreamStruct_* s);
void AudioStreamSysVoiceVolumeApply(AudioStreamStruct_* s);
bool AudioStreamSysKernelStart();
void AudioStreamSysKernelShutdown();
void AudioStreamSysActiveOpen(AudioStreamRec_* stream, uint32_t guid);
void AudioStreamSysActiveClose();
void AudioStreamSysRefresh();
// The service thread's pieces, usable alone over a slot and its buffers.
void AudioStreamSysAramDataPrepare(AudioStreamStruct_* s);
int32_t AudioStreamSysAramDmaCacheFill(AudioStreamStruct_* s);
void AudioStreamSysAramDataTransfer(AudioStreamStruct_* s, uint32_t offset, uint32_t length);
void AudioStreamSysAdpcmInfoRefresh(AudioStreamStruct_* s, uint32_t p, uint32_t prev);
bool AudioStreamSysInfoDue(uint32_t offset, uint32_t p, uint32_t prev);
