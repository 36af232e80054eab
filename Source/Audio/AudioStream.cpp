// Disc streams: stream index members, the chain being built, plays on the four slots, stream ids
// and their pauses, stops and volumes.
#include <cstring>

#include "Base/Log.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Common/BeStream.h"
#include "Source/World/World.h"

// Turns stored chunk lists into plays and steers those plays by id. Once an index's file is open
// and the index is mActiveStreamPtr, its chunks are gathered by guid into one shared chain, which
// a play copies into a free slot along with buffers and a service thread. A stop only marks the
// slot; the thread notices and frees the slot itself. A play leaves the shared chain as it was, so
// callers reset it before building another.
AudioStreamStruct_* mAudioStreamArr = nullptr;
AudioStreamRec_* mActiveStreamPtr = nullptr;

namespace {

uint16_t gChainArr[AUDIO_STREAM_CHAIN_MAX];
uint16_t gChainCnt = 0;

}  // namespace

// ===================== Members

uint32_t AudioStreamCreate(AudioRec_* audio, RwStream* stream) {
  // Returns the bytes read, 4 for an empty index, or 0 for a failure; 3 chunks give 4 + 3 * 16 =
  // 52. The record is zeroed first and filled only at the end, so a failed load leaves no array in
  // it.
  AudioStreamRec_* s = &audio->type.streamRec;
  *s = AudioStreamRec_{};
  uint32_t guid = audio->objHdrRec.guidObj;
  BeStreamReader r(stream);
  int32_t cnt = r.S32();
  if (!r.Ok()) {
    VkLog(VK_LOG_ERROR, "audio: stream index 0x%04x: its chunk count is cut short\n", guid);
    return 0;
  }
  if (cnt <= 0) return 4;
  // Summed in 64 bits so that a huge count cannot wrap round and pass the check, which has to come
  // before the allocation sized by that count.
  uint64_t bytes = uint64_t{AUDIO_IO_SIZE} + 4 + uint64_t(cnt) * AUDIO_STREAM_CHUNK_IO_SIZE;
  if (bytes > VkiWorldMbrIoCbBytesLeftGet()) {
    VkLog(VK_LOG_ERROR, "audio: stream index 0x%04x: %d chunks are more than its member file holds\n", guid,
          cnt);
    return 0;
  }
  auto* arr =
      static_cast<AudioStreamChunkInfoRec_*>(AudioMemAlloc(uint32_t(cnt) * sizeof(AudioStreamChunkInfoRec_)));
  if (arr == nullptr) return 0;
  for (int32_t i = 0; i < cnt; ++i) {
    AudioStreamChunkInfoRec_& c = arr[i];
    c.guid = r.U32();
    c.flags = r.U8();
    c.loopCnt = r.U8();
    c.sampleRate = r.U16();
    c.offset = r.U32();
    c.length = r.U32();
    // The rings and the consumer move whole units: 8 bytes a channel.
    uint32_t unit = (c.flags & 1) ? 16 : 8;
    if (c.length % unit != 0) {
      VkLog(VK_LOG_ERROR, "audio: stream index 0x%04x: chunk %u's length %u is cut to whole %u-byte units\n",
            guid, c.guid, c.length, unit);
      // A stereo chunk of 104 bytes becomes 96, while a mono one keeps all 104.
      c.length -= c.length % unit;
    }
  }
  if (!r.Ok()) {
    VkLog(VK_LOG_ERROR, "audio: stream index 0x%04x: its chunk records are cut short\n", guid);
    AudioMemFree(arr);
    return 0;
  }
  s->chunkInfoArr = arr;
  s->chunkCnt = cnt;
  return static_cast<uint32_t>(4 + uint32_t(cnt) * AUDIO_STREAM_CHUNK_IO_SIZE);
}

// The active index is closed first: the reader and the chain must not read freed chunk records.
void AudioStreamDestroy(AudioRec_* audio) {
  AudioStreamRec_* s = &audio->type.streamRec;
  // With no active index but a file already there, an open is still under way and may be for this
  // very record. Its completion would make a freed record active, so it is closed in that case
  // too.
  if (s == mActiveStreamPtr || (mActiveStreamPtr == nullptr && mFilePtr != nullptr)) {
    if (AudioEngineIsOpen()) AudioStreamSysActiveClose();
  }
  if (s == mActiveStreamPtr) mActiveStreamPtr = nullptr;
  AudioMemFree(s->chunkInfoArr);
  *s = AudioStreamRec_{};
}

// ===================== Ids and their operations

bool AudioStreamStatusActive(uint32_t status) {
  return status != AUDIO_STREAM_FREE && status != AUDIO_STREAM_EXIT;
}

// A slot keeps its last id after its play ends, so the status must be active as well. A stale id
// or a closed engine gives null.
AudioStreamStruct_* AudioStreamSlotGet(int32_t streamId) {
  if (!AudioEngineIsOpen() || mAudioStreamArr == nullptr) return nullptr;
  for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
    AudioStreamStruct_* s = &mAudioStreamArr[i];
    if (s->id == streamId && AudioStreamStatusActive(s->status.load())) return s;
  }
  return nullptr;
}

// The service thread sees the status at its next check and gives its buffers back. A reader busy
// with this slot has to stop now, or it would go on writing into rings that another play may take.
void AudioStreamExitSet(AudioStreamStruct_* s) {
  s->status.store(AUDIO_STREAM_EXIT);
  if (mAudioStreamIsFilling == s->index) AudioStreamSysReaderStop();
}

// Each reason owns one bit, so it must be below 32, and the stream runs only with all bits clear.
// Reasons 0 and 2 give 5; clearing 0 leaves 4, and the voice stays at pitch 0.
void AudioStreamPauseSet(AudioStreamStruct_* s, uint32_t reason) {
  s->pauseFlag.fetch_or(1u << reason);
  AudioStreamSysVoicePitchApply(s);
}

void AudioStreamPauseClear(AudioStreamStruct_* s, uint32_t reason) {
  s->pauseFlag.fetch_and(~(1u << reason));
  AudioStreamSysVoicePitchApply(s);
}

void AudioStreamAllPause(uint32_t reason) {
  if (!AudioEngineIsOpen() || mAudioStreamArr == nullptr) return;
  for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
    if (AudioStreamStatusActive(mAudioStreamArr[i].status.load()))
      AudioStreamPauseSet(&mAudioStreamArr[i], reason);
  }
}

void AudioStreamAllResume(uint32_t reason) {
  if (!AudioEngineIsOpen() || mAudioStreamArr == nullptr) return;
  for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
    if (AudioStreamStatusActive(mAudioStreamArr[i].status.load()))
      AudioStreamPauseClear(&mAudioStreamArr[i], reason);
  }
}

void AudioStreamAllStop() {
  if (!AudioEngineIsOpen() || mAudioStreamArr == nullptr) return;
  for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
    if (AudioStreamStatusActive(mAudioStreamArr[i].status.load())) AudioStreamExitSet(&mAudioStreamArr[i]);
  }
}

// ===================== Chains and plays

void AudioStreamChainListReset() {
  gChainCnt = 0;
}

// Stores the chunk's position in the index, not its guid, and takes the same chunk more than once.
// With no active index, a full chain, an unknown guid or a format unlike the first chunk's, it
// silently adds nothing.
void AudioStreamChainListAdd(uint32_t chunkGuid) {
  AudioStreamRec_* a = mActiveStreamPtr;
  if (a == nullptr || gChainCnt >= AUDIO_STREAM_CHAIN_MAX) return;
  for (int32_t i = 0; i < a->chunkCnt; ++i) {
    const AudioStreamChunkInfoRec_& c = a->chunkInfoArr[i];
    if (c.guid != chunkGuid) continue;
    if (gChainCnt > 0) {
      // One voice plays the whole chain, with channels and rate set from the first chunk alone.
      const AudioStreamChunkInfoRec_& first = a->chunkInfoArr[gChainArr[0]];
      if ((first.flags & 1) != (c.flags & 1) || first.sampleRate != c.sampleRate) return;
    }
    gChainArr[gChainCnt++] = static_cast<uint16_t>(i);
    return;
  }
}

int32_t AudioStreamChainListPlay(float volume, float pitch) {
  AudioStreamRec_* a = mActiveStreamPtr;
  if (!AudioEngineIsOpen() || mAudioStreamArr == nullptr || a == nullptr || gChainCnt == 0) return -1;
  AudioStreamStruct_* s = nullptr;
  for (uint32_t i = 0; i < mAudioStreamCnt && s == nullptr; ++i) {
    if (mAudioStreamArr[i].inUse.load() == 0) s = &mAudioStreamArr[i];
  }
  if (s == nullptr) return -1;
  const AudioStreamChunkInfoRec_& first = a->chunkInfoArr[gChainArr[0]];
  s->inUse.store(1);
  std::memcpy(s->chainArr, gChainArr, sizeof(gChainArr));
  s->chainCnt = gChainCnt;
  // Entry 0 is loaded into the slot right here, so the reader goes on from entry 1.
  s->chainIndex = 1;
  s->chunkLeftCnt.store(1);
  s->buffClearCnt = 2;
  s->pauseFlag.store(0);
  s->inPos.store(0);
  s->outPos.store(0);
  s->buffFillCnt = 0;
  s->dmaCacheFillSize = 0;
  s->cachedAdpcmInfoCnt = 0;
  s->adpcmInfoIn = s->adpcmInfoOut = 0;
  s->fileBeginPos = first.offset;
  s->fileLength = first.length;
  s->fileReadPos = 0;
  s->loopCnt = first.loopCnt;
  s->lowerBendRange = s->upperBendRange = 12;
  s->volume = AudioVolumeMap(volume);
  AudioSoundRec_ bends{};
  bends.lowerBendRange = bends.upperBendRange = 12;
  s->pitch = AudioSoundPitchRatio(&bends, pitch);
  s->panpot = 64;
  s->voicePtr.store(nullptr);
  AudioWaveRec_& w = s->waveRec;
  w.sampleRate = first.sampleRate;
  w.sampleRateRatio = static_cast<float>(first.sampleRate) / 32000.0f;
  w.format = AX_PB_FORMAT_ADPCM;
  // The voice loops over its small audio memory area for as long as the stream lasts; the chunk's
  // own repeats are counted in the slot's loopCnt.
  w.playMode = AUDIO_VOICE_MODE_LOOPED;
  w.loopCnt = 0;
  bool stereo = (first.flags & 1) != 0;
  w.isStereo = stereo ? 1 : 0;
  w.waveType = stereo ? 3 : 1;
  w.adpcmL = w.adpcmR = AXPBADPCM{};
  s->channelCnt = stereo ? 2 : 1;
  s->buffId[0] = AudioStreamSysBufferUnusedGet();
  s->buffId[1] = stereo ? AudioStreamSysBufferUnusedGet() : -1;
  // A lower number is a higher priority, so the service thread goes ahead of the caller.
  int32_t prio = AudioStreamSysCallerPriority() - 1;
  // Must come before the thread starts, since ServiceThread leaves its loop at once if the status
  // is inactive.
  s->status.store(AUDIO_STREAM_STREAMING);
  if (s->buffId[0] < 0 || (stereo && s->buffId[1] < 0) ||
      !AudioStreamSysThreadStart(s, prio < 0 ? 0 : prio)) {
    AudioStreamSysBufferUsedReturn(s->buffId[0]);
    AudioStreamSysBufferUsedReturn(s->buffId[1]);
    s->buffId[0] = s->buffId[1] = -1;
    s->status.store(AUDIO_STREAM_FREE);
    s->inUse.store(0);
    return -1;
  }
  // The slot number plus one sits above a 16-bit play count, so an id is never 0 and differs from
  // the slot's last one: slot 2 goes from 0x00030005 to 0x00030006, and from 0x0003FFFF to
  // 0x00030000.
  s->id = static_cast<int32_t>((uint32_t(s->index + 1) << 16) | ((uint32_t(s->id) + 1) & 0xFFFF));
  return s->id;
}

// ===================== Kernel

void AudioStreamKernelStart() {
  gChainCnt = 0;
  // A start that fails halfway is undone by the shutdown, which also leaves the slot and buffer
  // counts at 0.
  if (!AudioStreamSysKernelStart()) AudioStreamSysKernelShutdown();
}

void AudioStreamKernelShutdown() {
  AudioStreamSysKernelShutdown();
}
