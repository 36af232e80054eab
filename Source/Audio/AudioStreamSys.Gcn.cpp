// Disc streams' console layer: the stream file through the file-system manager and the reader's
// states, the stream buffers, rings and caches, the transfers into audio memory, and the service
// threads that feed each slot's looping ADPCM voice and switch decoder contexts between chunks.
#include <cstdio>
#include <cstring>

#include "Base/BeReader.h"
#include "Base/Log.h"
#include "Platform/Ar/Arq.h"
#include "Platform/Os/OsInterrupt.h"
#include "Platform/Os/OsThread.h"
#include "Platform/RtFs/RtFs.h"
#include "Platform/Rw/RwFile.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/World/World.h"

// Keeps looping voices supplied from one file that does one operation at a time. On the main
// thread AudioStreamSysRefresh steps the reader, which serves one slot until its ring is full or
// its reading is finished, and moves inPos. Each slot's ServiceThread moves outPos: it gathers 4
// KB in the cache, sends that to the half of the 8 KB area the voice is not playing, and follows
// the play position to know when. The two sides meet in the slot's atomics, above all its status,
// which goes from streaming to resident or read done, then to draining and exit.
AudioStreamBuff_* mAudioStreamBuffArr = nullptr;
void* mFilePtr = nullptr;
int32_t mAudioStreamIsFilling = -1;
uint32_t mAudioStreamBuffState = 0;

namespace {

// The state of the one operation the file may have under way. An ISSUED state waits for
// CompleteCb, and a RETRY state makes the next Step issue the same operation again.
enum ReaderState : uint32_t {
  IDLE = 0,
  READ_ISSUED = 1,
  READ_DONE = 2,
  SEEK_ISSUED = 3,
  SEEK_DONE = 4,
  READ_RETRY = 5,
  SEEK_RETRY = 6
};

constexpr int32_t kDmaPolls = 50000;  // of 100 microseconds: about 5 seconds
constexpr uint32_t kPollUsec = 5000;
constexpr uint32_t kHeaderBytes = 48;
constexpr uint8_t kMarker[16] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                 'a',  'd',  'p',  'c',  'm',  'h',  'd',  'r'};

uint8_t* gRingBlock = nullptr;   // engine heap, 8 rings + 31
uint8_t* gCacheBlock = nullptr;  // runtime heap, 8 caches + 31
uint32_t gAramAddr = 0;
uint8_t* gReadCache = nullptr;  // the file read target
uint32_t gReadSize = 0;
uint32_t gActiveGuid = 0;

// Rounds up to 32 bytes, the cache line that flushes and transfers work in: 0x1001 becomes 0x1020,
// and 0x1020 stays.
uint8_t* Align32(uint8_t* p) {
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t{31});
}

AudioStreamBuff_* Buff(const AudioStreamStruct_* s, int c) {
  return &mAudioStreamBuffArr[s->buffId[c]];
}

// Equal positions count as an empty ring, so SlotRead must keep inPos from catching up with
// outPos. With in at 96 KB and out at 32 KB, 64 KB are free. inPos is reduced first because
// ChunkEnd may set it to the ring's full size.
uint32_t RingFree(const AudioStreamStruct_* s) {
  uint32_t in = s->inPos.load() % AUDIO_STREAM_RING_SIZE, out = s->outPos.load();
  return in == out ? AUDIO_STREAM_RING_SIZE : (out - in + AUDIO_STREAM_RING_SIZE) % AUDIO_STREAM_RING_SIZE;
}

// Here inPos is taken as it is, so a resident chunk that fills the ring exactly counts as 128 KB
// and not as nothing. Past the wrap, in at 16 KB and out at 112 KB give 32 KB.
uint32_t RingHeld(const AudioStreamStruct_* s) {
  uint32_t in = s->inPos.load(), out = s->outPos.load();
  if (in >= out) return in - out;
  return (in + AUDIO_STREAM_RING_SIZE - out) % AUDIO_STREAM_RING_SIZE;
}

// ===================== The reader (main thread)

void CompleteCb(void* file, RwInt32 status, RwInt32 op, void* user) {
  // An operation completes only from its own ISSUED state, so a completion that arrives after
  // AudioStreamSysReaderStop has set IDLE changes nothing. mActiveStreamPtr is set here and not at
  // the open call, so no chain can be built before the file is open.
  if (status != RTFS_STATUS_READY || file != mFilePtr) return;  // a superseded open finds another file
  if (op == RTFS_OP_OPEN) {
    mActiveStreamPtr = static_cast<AudioStreamRec_*>(user);
  } else if (op == RTFS_OP_SEEK && mAudioStreamBuffState == SEEK_ISSUED) {
    mAudioStreamBuffState = SEEK_DONE;
  } else if (op == RTFS_OP_READ && mAudioStreamBuffState == READ_ISSUED) {
    mAudioStreamBuffState = READ_DONE;
  }
}

// The disc must be there before anything is issued; not ready leaves the retry state.
bool DiscReady(uint32_t retryState) {
  RtFileSystem* fs = RtFSManagerGetDefaultFileSystem();
  if (fs == nullptr) {
    VkeShellShutdown();
    return false;
  }
  if (RtFileSystemGetStatus(fs) != RTFS_STATUS_READY) {
    mAudioStreamBuffState = retryState;
    return false;
  }
  return true;
}

void SeekIssue(AudioStreamStruct_* s) {
  if (!DiscReady(SEEK_RETRY)) return;
  // Set before the call so that a completion arriving during it finds the state it expects.
  mAudioStreamBuffState = SEEK_ISSUED;
  if (RwFseek(mFilePtr, long(s->fileBeginPos + s->fileReadPos), SEEK_SET) != 0)
    mAudioStreamBuffState = SEEK_RETRY;
}

void ReadIssue() {
  if (!DiscReady(READ_RETRY)) return;
  mAudioStreamBuffState = READ_ISSUED;
  // SlotRead has already moved fileReadPos past this block, so a retry comes straight back here;
  // going through SlotRead would skip the block.
  if (RwFread(gReadCache, 1, gReadSize, mFilePtr) != gReadSize) mAudioStreamBuffState = READ_RETRY;
}

void Reread(AudioStreamStruct_* s) {
  s->fileReadPos = 0;
  SeekIssue(s);
}

void FillStop(AudioStreamStruct_* s, uint32_t status) {
  // Status 0 leaves the slot streaming: it only gives up its turn at the file.
  if (status != 0) s->status.store(status);
  mAudioStreamBuffState = IDLE;
  mAudioStreamIsFilling = -1;
}

// The end of the chunk being read: again, the next chained chunk, resident, or done.
void ChunkEnd(AudioStreamStruct_* s) {
  if (s->chainCnt > 1) {
    // A loop count of 0 repeats without end; otherwise it is the number of plays, so 2 reads the
    // chunk once more and 1 moves on.
    if (s->loopCnt == 0 || --s->loopCnt > 0) {
      Reread(s);
      return;
    }
    AudioStreamRec_* a = mActiveStreamPtr;
    if (a == nullptr || s->chainIndex >= s->chainCnt || s->chainArr[s->chainIndex] >= uint32_t(a->chunkCnt)) {
      FillStop(s, AUDIO_STREAM_READ_DONE);
      return;
    }
    const AudioStreamChunkInfoRec_& c = a->chunkInfoArr[s->chainArr[s->chainIndex++]];
    s->fileBeginPos = c.offset;
    s->fileLength = c.length;
    s->loopCnt = c.loopCnt;
    // Counted before any of the chunk is read, so the service thread, on reaching the end mark of
    // the chunk before, knows that more is to come.
    s->chunkLeftCnt.fetch_add(1);
    Reread(s);
    return;
  }
  // True if the chunk fits the ring with nothing overwritten: no lap finished, or exactly one with
  // the writer back at 0. The slot then loops from memory without the disc, and Pass counts the
  // repeats. After exactly one lap inPos is moved from 0 to the ring's size, as 0 would read as
  // empty.
  bool whole = s->buffFillCnt == 0 || (s->buffFillCnt == 1 && s->inPos.load() == 0);
  if (whole) {
    if (s->buffFillCnt == 1) s->inPos.store(AUDIO_STREAM_RING_SIZE);
    FillStop(s, AUDIO_STREAM_RESIDENT);
    return;
  }
  if (s->loopCnt == 0 || --s->loopCnt > 0) {
    Reread(s);
    return;
  }
  FillStop(s, AUDIO_STREAM_READ_DONE);
}

void SlotRead(AudioStreamStruct_* s) {
  // Another slot may have moved the file position, so a turn starts with a seek; SEEK_DONE leads
  // back here with this slot as the filler. The blocks after that follow on without seeking.
  if (mAudioStreamIsFilling != s->index) {
    mAudioStreamIsFilling = s->index;
    SeekIssue(s);
    return;
  }
  if (s->fileReadPos >= s->fileLength) {
    ChunkEnd(s);
    return;
  }
  // More than a block must be free: with exactly one, inPos would land on outPos and the full ring
  // would look empty.
  if (RingFree(s) <= AUDIO_STREAM_BLOCK_SIZE) {
    FillStop(s, 0);
    return;
  }
  // Two channels ask for 32 KB, all that gReadCache holds. A stereo chunk of 40000 bytes is read
  // as 32768 and then 7232.
  uint32_t n = AUDIO_STREAM_BLOCK_SIZE * uint32_t(s->channelCnt);
  uint32_t left = s->fileLength - s->fileReadPos;
  gReadSize = n < left ? n : left;
  s->fileReadPos += gReadSize;
  ReadIssue();
}

// A block each channel: what was read, then 0xFF to the block's end.
void Copy(AudioStreamStruct_* s) {
  uint32_t got = RtFSManagerFileReadBytesGet(mFilePtr);
  if (got < gReadSize) {
    VkLog(VK_LOG_ERROR,
          "audio: stream file of member 0x%04x is shorter than its index: the chunk ends early\n",
          gActiveGuid);
    std::memset(gReadCache + got, 0xFF, gReadSize - got);
    // Makes the SlotRead below treat the chunk as finished.
    s->fileReadPos = s->fileLength;
  }
  uint32_t in = s->inPos.load() % AUDIO_STREAM_RING_SIZE;
  uint8_t* left = Buff(s, 0)->buffPtr + in;
  uint32_t perChannel = gReadSize;
  if (s->channelCnt == 1) {
    std::memcpy(left, gReadCache, gReadSize);
  } else {
    uint8_t* right = Buff(s, 1)->buffPtr + in;
    perChannel = gReadSize / 2;
    // Stereo data alternates 8 bytes left and 8 bytes right. A last read of 7232 bytes gives each
    // channel 3616, followed by 12768 bytes of 0xFF, which the service thread takes for the end of
    // the data.
    for (uint32_t u = 0; u + 16 <= gReadSize; u += 16) {
      std::memcpy(left + u / 2, gReadCache + u, 8);
      std::memcpy(right + u / 2, gReadCache + u + 8, 8);
    }
    std::memset(right + perChannel, 0xFF, AUDIO_STREAM_BLOCK_SIZE - perChannel);
  }
  std::memset(left + perChannel, 0xFF, AUDIO_STREAM_BLOCK_SIZE - perChannel);
  in += AUDIO_STREAM_BLOCK_SIZE;
  if (in >= AUDIO_STREAM_RING_SIZE) {
    in = 0;
    // Held at its maximum, since wrapping to 0 would make a long looping chunk look as if it
    // fitted the ring.
    if (s->buffFillCnt != UINT32_MAX) ++s->buffFillCnt;
  }
  // Published only once the data is in place, as the service thread reads up to it.
  s->inPos.store(in);
  SlotRead(s);
}

void Step() {
  if (mAudioStreamIsFilling < 0) {
    AudioStreamStruct_* best = nullptr;
    uint32_t bestFree = 0;
    for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
      AudioStreamStruct_* s = &mAudioStreamArr[i];
      // Resident and read-done slots want nothing more from the file. Among the rest the emptiest
      // ring goes first, and on a tie the lower slot.
      if (s->inUse.load() == 0 || s->status.load() != AUDIO_STREAM_STREAMING) continue;
      uint32_t f = RingFree(s);
      if (best == nullptr || f > bestFree) {
        best = s;
        bestFree = f;
      }
    }
    if (best != nullptr && bestFree > AUDIO_STREAM_BLOCK_SIZE) SlotRead(best);
    return;
  }
  AudioStreamStruct_* s = &mAudioStreamArr[mAudioStreamIsFilling];
  switch (mAudioStreamBuffState) {
    case READ_DONE:
      Copy(s);
      break;
    case SEEK_DONE:
      SlotRead(s);
      break;
    case READ_RETRY:
      ReadIssue();
      break;
    case SEEK_RETRY:
      SeekIssue(s);
      break;
    default:
      break;
  }
}

// ===================== Buffers and transfers

void DmaCompleteCallback(uintptr_t requestAddr) {
  auto* b = reinterpret_cast<AudioStreamBuff_*>(requestAddr);
  if (b->posted.exchange(0) == 0) return;  // withdrawn: the cache may hold new data already
  // Zeroed before the count is cleared, because a count of 0 lets the service thread fill the
  // cache again. The zeros are also the silence that a short fill or a draining stream sends.
  std::memset(b->dmaCachePtr, 0, AUDIO_STREAM_CACHE_SIZE);
  b->dmaProgressCnt.store(0);
}

void DmaCompleteWait(AudioStreamStruct_* s) {
  for (int c = 0; c < s->channelCnt; ++c) {
    AudioStreamBuff_* b = Buff(s, c);
    for (int32_t n = b->dmaProgressCnt.load(); n > 0; n = b->dmaProgressCnt.load()) {
      VkiShellSysThreadSleep(100);
      // The exchange fails if the completion has stored 0 meanwhile, so that 0 is never
      // overwritten by n - 1. Going from 1 to 0 here means the time has run out, and the request
      // is withdrawn.
      if (b->dmaProgressCnt.compare_exchange_strong(n, n - 1) && n == 1) {
        AudioIntrScope masked;
        if (b->posted.exchange(0) != 0) ARQRemoveRequest(&b->dmaData);
      }
    }
  }
}

// Waits only while the slot is streaming, as in the other states the reader brings nothing more
// and the wait might not end.
void FillSizeWait(AudioStreamStruct_* s, uint32_t bytes) {
  while (s->status.load() == AUDIO_STREAM_STREAMING && RingHeld(s) < bytes) VkiShellSysThreadSleep(1000);
}

void ContextRead(AXPBADPCM* d, const uint8_t* p) {
  for (int i = 0; i < 16; ++i) d->coef[i] = BeLoadU16(p + 2 * i);
  d->gain = BeLoadU16(p + 32);
  d->pred_scale = BeLoadU16(p + 34);
  d->yn1 = BeLoadU16(p + 36);
  d->yn2 = BeLoadU16(p + 38);
}

// Gives up, and the header plays as audio, when the ring does not hold it or 3 are cached.
void HeaderExtract(AudioStreamStruct_* s) {
  FillSizeWait(s, kHeaderBytes);
  if (RingHeld(s) < kHeaderBytes || !AudioStreamStatusActive(s->status.load()) ||
      s->cachedAdpcmInfoCnt >= AUDIO_STREAM_INFO_CACHE)
    return;
  AudioStreamAdpcmInfo_& info = s->cachedAdpcmInfoArr[s->cachedAdpcmInfoCnt++];
  info = AudioStreamAdpcmInfo_{};
  // Where in the cache the data after this header will lie; the transfer adds the offset of the
  // half it goes to.
  info.byteOffset = s->dmaCacheFillSize;
  uint32_t out = s->outPos.load();
  // The caller has just stepped over a marker at a block's start, so these 48 bytes end 64 bytes
  // into the block and cannot cross the ring's end.
  ContextRead(&info.adpcmL, Buff(s, 0)->buffPtr + out);
  if (s->channelCnt == 2) ContextRead(&info.adpcmR, Buff(s, 1)->buffPtr + out);
  s->outPos.store((out + kHeaderBytes) % AUDIO_STREAM_RING_SIZE);
}

// A resident pass: true when it was the last one (the stream drains).
bool Pass(AudioStreamStruct_* s) {
  // With a count of 3 the first two calls return false and the third starts the draining; 0
  // repeats without end.
  if (s->loopCnt == 0) return false;
  if (--s->loopCnt == 0) {
    s->status.store(AUDIO_STREAM_DRAINING);
    return true;
  }
  return false;
}

bool Own(AudioStreamStruct_* s, AudioVoice_* v) {
  AudioIntrScope masked;
  return s->voicePtr.load() == v && v != nullptr && (v->internalFlags & 1) != 0;
}

// The voice's end or its taking by the mixer: the slot lets go of it, so nothing acts on a voice
// that another owner may have acquired since.
void VoiceLost(AudioVoice_* v) {
  auto* s = static_cast<AudioStreamStruct_*>(v->callbackDataPtr);
  if (s == nullptr) return;
  AudioVoice_* expected = v;
  // Leaves a newer voice alone if the slot has already moved on to one.
  s->voicePtr.compare_exchange_strong(expected, nullptr);
}

uint32_t PlayPos(AudioStreamStruct_* s, AudioVoice_* v) {
  AudioIntrScope masked;
  if (s->voicePtr.load() != v || v->voiceLPtr == nullptr) return 0;
  // ADPCM addresses count nibbles. With the area at 0x4000, nibble address 0xA010 is byte 0x5008,
  // which gives 0x1008, in the second half. The left voice stands for both channels.
  const AXPBADDR& a = v->voiceLPtr->pb.addr;
  uint32_t nibble = (uint32_t{a.currentAddressHi} << 16) | a.currentAddressLo;
  return ((nibble >> 1) - Buff(s, 0)->aramAddr) % AUDIO_STREAM_AREA_SIZE;
}

void WaveAddrs(AudioStreamStruct_* s) {
  for (int c = 0; c < s->channelCnt; ++c) {
    AudioAddrRec_& a = c == 0 ? s->waveRec.addrL : s->waveRec.addrR;
    // Also in nibbles. The first byte of an ADPCM frame is its header, so the start skips two.
    // With audio memory at 0x10000 the base is 0x20000, the start 0x20002 and the end 0x23FFF, the
    // last nibble of the 8 KB.
    uint32_t base = 2 * Buff(s, c)->aramAddr;
    a = AudioAddrRec_{};
    a.waveStartHi = a.sustainStartHi = uint16_t((base + 2) >> 16);
    a.waveStartLo = a.sustainStartLo = uint16_t(base + 2);
    a.sustainEndHi = uint16_t((base + 0x3FFF) >> 16);
    a.sustainEndLo = uint16_t(base + 0x3FFF);
  }
  if (s->channelCnt == 1) s->waveRec.addrR = AudioAddrRec_{};
}

// A voice taken by the mixer leaves behind the data it had not played, and with it the places
// where the contexts still waiting in the ring were to take effect. The data the new voice starts
// on follows theirs, so they take effect now, and its first frame's predictor and scale (the one
// header byte the voice skips) are the cache's first byte.
void ContextsCatchUp(AudioStreamStruct_* s, AudioVoice_* v) {
  AudioIntrScope masked;
  while (s->adpcmInfoOut != s->adpcmInfoIn) {
    const AudioStreamAdpcmInfo_& info = s->adpcmInfoRingArr[s->adpcmInfoOut];
    s->waveRec.adpcmL = info.adpcmL;
    s->waveRec.adpcmR = info.adpcmR;
    s->adpcmInfoOut = (s->adpcmInfoOut + 1) % AUDIO_STREAM_INFO_RING;
  }
  s->waveRec.adpcmL.pred_scale = Buff(s, 0)->dmaCachePtr[0];
  if (s->channelCnt == 2) s->waveRec.adpcmR.pred_scale = Buff(s, 1)->dmaCachePtr[0];
  if (s->voicePtr.load() == v) AudioVoiceSysAdpcmRefresh(v);
}

void* ServiceThread(void* param) {
  AudioStreamStruct_* s = &mAudioStreamArr[reinterpret_cast<uintptr_t>(param)];
  // Each turn lasts as long as one voice: if the mixer takes it, the next turn gets another and
  // plays on from the ring. The stream ends when the status turns inactive or no voice is to be
  // had.
  for (bool again = false; AudioStreamStatusActive(s->status.load()); again = true) {
    AudioVoice_* v = AudioVoiceGet(&s->waveRec, AUDIO_VOICE_FLAG_AUTO_FREE);
    if (v == nullptr) break;
    {
      AudioIntrScope masked;
      v->autoFreeCallbackPtr = VoiceLost;
      v->callbackDataPtr = s;
      s->voicePtr.store(v);
    }
    AudioVoiceStreamEnable(v);
    AudioVoiceVolumePanpotSet(v, s->volume, 64);
    AudioStreamSysVoicePitchApply(s);  // a pause that came first holds the new voice too
    // Before the voice starts, both halves are filled and a third 4 KB waits in the cache. Each
    // prepare first waits for the transfer before it, since they share that cache.
    FillSizeWait(s, AUDIO_STREAM_CACHE_SIZE);
    AudioStreamSysAramDataPrepare(s);
    // Has to fall between the prepare and the transfer: it needs the cache's new first byte, which
    // the transfer's completion zeroes.
    if (again) ContextsCatchUp(s, v);
    AudioStreamSysAramDataTransfer(s, 0, AUDIO_STREAM_CACHE_SIZE);
    AudioStreamSysAramDataPrepare(s);
    AudioStreamSysAramDataTransfer(s, AUDIO_STREAM_CACHE_SIZE, AUDIO_STREAM_CACHE_SIZE);
    AudioStreamSysAramDataPrepare(s);
    DmaCompleteWait(s);
    AudioVoicePlay(v);
    uint32_t prev = 0;
    for (;;) {
      // Far shorter than a half lasts: 4096 bytes are 512 frames of 14 samples, or 224 ms at 32000
      // Hz.
      VkiShellSysThreadSleep(kPollUsec);
      if (!AudioStreamStatusActive(s->status.load()) || !Own(s, v)) break;
      uint32_t p = PlayPos(s, v);
      AudioStreamSysAdpcmInfoRefresh(s, p, prev);
      if (p >= AUDIO_STREAM_CACHE_SIZE && prev < AUDIO_STREAM_CACHE_SIZE) {
        // The voice has entered the second half, so the first can be overwritten. On looping back
        // it skips that half's first header byte, which therefore has to be handed over now,
        // before the transfer clears it from the cache.
        uint8_t r = s->channelCnt == 2 ? Buff(s, 1)->dmaCachePtr[0] : 0;
        {
          AudioIntrScope masked;
          if (s->voicePtr.load() == v) AudioVoiceStreamLoopContextSet(v, Buff(s, 0)->dmaCachePtr[0], r);
        }
        AudioStreamSysAramDataTransfer(s, 0, AUDIO_STREAM_CACHE_SIZE);
        AudioStreamSysAramDataPrepare(s);
      } else if (p < prev) {
        // A smaller position means the voice has looped, as from 0x1FF0 to 0x0020, so the second
        // half can be refilled.
        AudioStreamSysAramDataTransfer(s, AUDIO_STREAM_CACHE_SIZE, AUDIO_STREAM_CACHE_SIZE);
        AudioStreamSysAramDataPrepare(s);
      }
      prev = p;
    }
    {
      AudioIntrScope masked;
      if (s->voicePtr.load() == v) {
        AudioVoiceStop(v);
        v->autoFreeCallbackPtr = nullptr;  // collected by the mixer's sweep; the slot is done with it
        s->voicePtr.store(nullptr);
      }
    }
  }
  DmaCompleteWait(s);
  s->status.store(AUDIO_STREAM_FREE);
  AudioStreamSysBufferUsedReturn(s->buffId[0]);
  AudioStreamSysBufferUsedReturn(s->buffId[1]);
  s->buffId[0] = s->buffId[1] = -1;
  // Last of all, since a new play may claim the slot, with its thread and stack, as soon as this
  // is 0.
  s->inUse.store(0);
  return nullptr;
}

}  // namespace

// ===================== The service side's pieces

bool AudioStreamSysInfoDue(uint32_t offset, uint32_t p, uint32_t prev) {
  // Due are offsets from prev up to but not including p, across the wrap too: going from 0x1F00 to
  // 0x0100, 0x1FC0 and 0x0040 are due and 0x0800 is not. With p equal to prev nothing is due.
  if (p >= prev) return prev <= offset && offset < p;
  return offset >= prev || offset < p;
}

void AudioStreamSysAdpcmInfoRefresh(AudioStreamStruct_* s, uint32_t p, uint32_t prev) {
  while (s->adpcmInfoOut != s->adpcmInfoIn) {
    const AudioStreamAdpcmInfo_& info = s->adpcmInfoRingArr[s->adpcmInfoOut];
    // Contexts are queued in playing order, so the first one not yet due ends the search.
    if (!AudioStreamSysInfoDue(info.byteOffset, p, prev)) break;
    {
      AudioIntrScope masked;
      s->waveRec.adpcmL = info.adpcmL;
      s->waveRec.adpcmR = info.adpcmR;
      AudioVoice_* v = s->voicePtr.load();
      if (v != nullptr) AudioVoiceSysAdpcmRefresh(v);
    }
    s->adpcmInfoOut = (s->adpcmInfoOut + 1) % AUDIO_STREAM_INFO_RING;
  }
}

// Returns the bytes added, or a negative reason for stopping. After a header it returns early with
// what it has, possibly 0, and AudioStreamSysAramDataPrepare simply calls again.
int32_t AudioStreamSysAramDmaCacheFill(AudioStreamStruct_* s) {
  uint8_t* ringL = Buff(s, 0)->buffPtr;
  uint8_t* ringR = s->channelCnt == 2 ? Buff(s, 1)->buffPtr : nullptr;
  int32_t added = 0;
  while (s->dmaCacheFillSize < AUDIO_STREAM_CACHE_SIZE) {
    uint32_t out = s->outPos.load();
    if (out == s->inPos.load()) return AUDIO_STREAM_FILL_EMPTY;
    if (out % AUDIO_STREAM_BLOCK_SIZE == 0 && std::memcmp(ringL + out, kMarker, sizeof(kMarker)) == 0) {
      s->outPos.store(out + sizeof(kMarker));
      HeaderExtract(s);
      return added;
    }
    std::memcpy(Buff(s, 0)->dmaCachePtr + s->dmaCacheFillSize, ringL + out, 8);
    if (ringR != nullptr) std::memcpy(Buff(s, 1)->dmaCachePtr + s->dmaCacheFillSize, ringR + out, 8);
    s->dmaCacheFillSize += 8;
    added += 8;
    out += 8;
    s->outPos.store(out);
    // outPos stays at the ring's size until the caller sets it to 0, after counting a resident
    // pass.
    if (out >= AUDIO_STREAM_RING_SIZE) return AUDIO_STREAM_FILL_RING_END;
    // At the reader's position lies an earlier lap's data, its end marks too: not this data's end.
    static const uint8_t kEnd[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (out != s->inPos.load() && std::memcmp(ringL + out, kEnd, 8) == 0)
      return AUDIO_STREAM_FILL_END_OF_DATA;
  }
  return added;
}

void AudioStreamSysAramDataPrepare(AudioStreamStruct_* s) {
  DmaCompleteWait(s);
  // Nothing more goes into the cache, so zeros follow the last data out. Two calls take
  // buffClearCnt from 2 to 0, one for each half of the area, and the third sets EXIT.
  if (s->status.load() == AUDIO_STREAM_DRAINING) {
    if (s->buffClearCnt > 0)
      --s->buffClearCnt;
    else
      s->status.store(AUDIO_STREAM_EXIT);
    return;
  }
  while (AudioStreamStatusActive(s->status.load()) && s->dmaCacheFillSize < AUDIO_STREAM_CACHE_SIZE) {
    int32_t r = AudioStreamSysAramDmaCacheFill(s);
    uint32_t st = s->status.load();
    if (r >= 0) continue;
    if (r == AUDIO_STREAM_FILL_RING_END) {
      if (st == AUDIO_STREAM_RESIDENT && Pass(s)) return;
      s->outPos.store(0);
    } else if (r == AUDIO_STREAM_FILL_END_OF_DATA) {
      uint32_t left = s->chunkLeftCnt.load();
      // The reader may add a chunk at the same moment, so the count is lowered by exchange, and
      // never below 0.
      while (left > 0 && !s->chunkLeftCnt.compare_exchange_weak(left, left - 1)) {
      }
      // The rest of the block is filler and the next data starts a fresh one: an outPos of 3616
      // goes to 16384, and one of 125000 goes to 131072, which wraps to 0.
      uint32_t next = ((s->outPos.load() / AUDIO_STREAM_BLOCK_SIZE) + 1) * AUDIO_STREAM_BLOCK_SIZE %
                      AUDIO_STREAM_RING_SIZE;
      if (st == AUDIO_STREAM_STREAMING) {
        s->outPos.store(next);
      } else if (st == AUDIO_STREAM_RESIDENT) {
        if (Pass(s)) return;
        s->outPos.store(0);
      } else if (st == AUDIO_STREAM_READ_DONE) {
        // The file is fully read, but later chunks of the chain may still lie in the ring.
        if (s->chunkLeftCnt.load() > 0) {
          s->outPos.store(next);
        } else {
          s->status.store(AUDIO_STREAM_DRAINING);
          return;
        }
      } else {
        return;
      }
    } else {  // the ring is empty
      if (st == AUDIO_STREAM_RESIDENT) {
        if (Pass(s)) return;
        s->outPos.store(0);
      } else if (st == AUDIO_STREAM_READ_DONE) {
        s->status.store(AUDIO_STREAM_DRAINING);
        return;
      } else {
        // While streaming, the reader is merely behind: the cache goes out part filled, with zeros
        // after the data, and the voice's loop is not held up.
        return;
      }
    }
  }
}

void AudioStreamSysAramDataTransfer(AudioStreamStruct_* s, uint32_t offset, uint32_t length) {
  for (int c = 0; c < s->channelCnt; ++c) {
    AudioStreamBuff_* b = Buff(s, c);
    // Both are set before posting, as the completion may come at once and clears them.
    b->dmaProgressCnt.store(kDmaPolls);
    b->posted.store(1);
    // The transfer reads main memory, so what the processor's cache holds has to be written back
    // first.
    DCFlushRange(b->dmaCachePtr, AUDIO_STREAM_CACHE_SIZE);
    ARQPostRequest(&b->dmaData, uint32_t(s->index), ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH,
                   reinterpret_cast<uintptr_t>(b->dmaCachePtr), b->aramAddr + offset, length,
                   DmaCompleteCallback);
  }
  for (uint32_t i = 0; i < s->cachedAdpcmInfoCnt; ++i) {
    AudioStreamAdpcmInfo_ info = s->cachedAdpcmInfoArr[i];
    // A context 0x200 bytes into the cache lands at 0x1200 when the second half is sent.
    info.byteOffset += offset;
    s->adpcmInfoRingArr[s->adpcmInfoIn] = info;
    s->adpcmInfoIn = (s->adpcmInfoIn + 1) % AUDIO_STREAM_INFO_RING;
  }
  s->cachedAdpcmInfoCnt = 0;
  s->dmaCacheFillSize = 0;
}

// ===================== Slots' voices and threads

void AudioStreamSysVoicePitchApply(AudioStreamStruct_* s) {
  AudioIntrScope masked;
  AudioVoice_* v = s->voicePtr.load();
  // With no voice there is nothing to do yet: ServiceThread applies the pitch, or the pause, to
  // each voice it gets.
  if (v != nullptr) AudioVoicePitchSet(v, 64, 64, s->pauseFlag.load() != 0 ? 0.0f : s->pitch);
}

void AudioStreamSysVoiceVolumeApply(AudioStreamStruct_* s) {
  AudioIntrScope masked;
  AudioVoice_* v = s->voicePtr.load();
  if (v != nullptr) AudioVoiceVolumePanpotSet(v, s->volume, 64);
}

int32_t AudioStreamSysCallerPriority() {
  return OSGetThreadPriority(OSGetCurrentThread());
}

bool AudioStreamSysThreadStart(AudioStreamStruct_* s, int32_t priority) {
  // Needs the buffers assigned already, as the wave addresses come from them.
  WaveAddrs(s);
  // The stack grows downwards, so its end is passed. The thread is created suspended and runs from
  // the resume on.
  if (!OSCreateThread(&s->thread, ServiceThread, reinterpret_cast<void*>(uintptr_t(s->index)),
                      s->threadStack + sizeof(s->threadStack), sizeof(s->threadStack), priority, 1))
    return false;
  OSResumeThread(&s->thread);
  return true;
}

int32_t AudioStreamSysBufferUnusedGet() {
  for (uint32_t i = 0; mAudioStreamBuffArr != nullptr && i < mAudioStreamBuffCnt; ++i) {
    AudioStreamBuff_* b = &mAudioStreamBuffArr[i];
    int32_t expected = 0;
    if (!b->inUse.compare_exchange_strong(expected, 1)) continue;
    b->dmaData = ARQRequest{};
    b->dmaProgressCnt.store(0);
    b->posted.store(0);
    std::memset(b->dmaCachePtr, 0, AUDIO_STREAM_CACHE_SIZE);
    return int32_t(i);
  }
  return -1;
}

void AudioStreamSysBufferUsedReturn(int32_t buff) {
  if (buff < 0 || mAudioStreamBuffArr == nullptr || uint32_t(buff) >= mAudioStreamBuffCnt) return;
  AudioStreamBuff_* b = &mAudioStreamBuffArr[buff];
  {
    AudioIntrScope masked;
    // Withdrawn while the buffer is still claimed, so that no old request touches it under its
    // next owner.
    if (b->posted.exchange(0) != 0) ARQRemoveRequest(&b->dmaData);
  }
  b->dmaProgressCnt.store(0);
  b->inUse.store(0);
}

// ===================== The file and the kernel

void AudioStreamSysReaderStop() {
  if (mFilePtr != nullptr) RwFAsyncCancel(mFilePtr);
  mAudioStreamBuffState = IDLE;
  mAudioStreamIsFilling = -1;
}

// Also at the engine's close, which has cleared the open flag already.
void AudioStreamSysActiveClose() {
  // AudioStreamAllStop would do nothing once the open flag is cleared, so the slots are marked
  // here directly. Their threads are not waited for: they use the rings, not the file or the
  // index.
  for (uint32_t i = 0; mAudioStreamArr != nullptr && i < mAudioStreamCnt; ++i) {
    if (AudioStreamStatusActive(mAudioStreamArr[i].status.load())) AudioStreamExitSet(&mAudioStreamArr[i]);
  }
  AudioStreamSysReaderStop();
  if (mFilePtr != nullptr) RwFclose(mFilePtr);
  mFilePtr = nullptr;
  mActiveStreamPtr = nullptr;
}

void AudioStreamSysActiveOpen(AudioStreamRec_* stream, uint32_t guid) {
  // Comes first even for a null or empty index, so such a call just ends the current one.
  AudioStreamSysActiveClose();
  if (stream == nullptr || stream->chunkCnt <= 0) return;
  char path[16];
  // Only the low 16 bits name the file: guid 0x00120A3F gives GCN/0a3f.med.
  std::snprintf(path, sizeof(path), "GCN/%04x.med", guid & 0xFFFF);
  gActiveGuid = guid;
  mFilePtr = RtFSManagerFOpen(path, RTFS_MODE_READ | RTFS_MODE_ASYNC, CompleteCb, stream);
  if (mFilePtr == nullptr) AudioStreamSysActiveClose();
}

void AudioStreamSysRefresh() {
  if (mFilePtr == nullptr || mAudioStreamArr == nullptr) return;
  Step();
  RtFSManagerSyncAllFiles();
}

// On false, whatever was allocated stays in place, and the caller must run
// AudioStreamSysKernelShutdown to free it.
bool AudioStreamSysKernelStart() {
  mFilePtr = nullptr;
  mActiveStreamPtr = nullptr;
  mAudioStreamBuffState = IDLE;
  mAudioStreamIsFilling = -1;
  mAudioStreamArr =
      static_cast<AudioStreamStruct_*>(AudioRtAlloc(mAudioStreamCnt * sizeof(AudioStreamStruct_)));
  if (mAudioStreamArr == nullptr) return false;
  std::memset(static_cast<void*>(mAudioStreamArr), 0, mAudioStreamCnt * sizeof(AudioStreamStruct_));
  for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
    AudioStreamStruct_* s = &mAudioStreamArr[i];
    s->index = int32_t(i);
    s->buffId[0] = s->buffId[1] = -1;
    s->waveRec.sampleRate = 44100;
    s->waveRec.baseNote = 64;
    s->waveRec.envRelRate = 0;
    s->waveRec.playMode = AUDIO_VOICE_MODE_LOOPED;
  }
  mAudioStreamBuffArr =
      static_cast<AudioStreamBuff_*>(AudioMemAlloc(mAudioStreamBuffCnt * sizeof(AudioStreamBuff_)));
  gRingBlock = static_cast<uint8_t*>(AudioMemAlloc(mAudioStreamBuffCnt * AUDIO_STREAM_RING_SIZE + 31));
  gCacheBlock = static_cast<uint8_t*>(AudioRtAlloc(mAudioStreamBuffCnt * AUDIO_STREAM_CACHE_SIZE + 31));
  gReadCache = static_cast<uint8_t*>(AudioRtAlloc(AUDIO_STREAM_READ_CACHE));
  gAramAddr = AudioAramAlloc(mAudioStreamBuffCnt * AUDIO_STREAM_AREA_SIZE);
  if (mAudioStreamBuffArr == nullptr || gRingBlock == nullptr || gCacheBlock == nullptr ||
      gReadCache == nullptr || gAramAddr == 0)
    return false;
  // Ring and cache sizes are multiples of 32, so aligning the first one aligns them all.
  uint8_t* rings = Align32(gRingBlock);
  uint8_t* caches = Align32(gCacheBlock);
  for (uint32_t i = 0; i < mAudioStreamBuffCnt; ++i) {
    AudioStreamBuff_* b = &mAudioStreamBuffArr[i];
    b->aramAddr = gAramAddr + i * AUDIO_STREAM_AREA_SIZE;
    b->buffPtr = rings + i * AUDIO_STREAM_RING_SIZE;
    b->dmaCachePtr = caches + i * AUDIO_STREAM_CACHE_SIZE;
  }
  return true;
}

// The threads end by themselves once asked to; a sleep here lets the clock move them on.
void AudioStreamSysKernelShutdown() {
  if (mAudioStreamArr != nullptr) {
    AudioStreamSysActiveClose();
    // Waits about 20 seconds at most, in 20000 sleeps of 1 ms.
    for (int polls = 0; polls < 20000; ++polls) {
      bool busy = false;
      for (uint32_t i = 0; i < mAudioStreamCnt; ++i) busy |= mAudioStreamArr[i].inUse.load() != 0;
      if (!busy) break;
      VkiShellSysThreadSleep(1000);
    }
    // A thread that never ended keeps its slot (and leaks it) rather than hanging the close.
    for (uint32_t i = 0; i < mAudioStreamCnt; ++i) {
      if (mAudioStreamArr[i].inUse.load() != 0) {
        VkLog(VK_LOG_ERROR, "audio: stream slot %u did not end at the engine's close\n", i);
        return;
      }
      // inUse drops to 0 just before the thread function returns, so the join makes sure the stack
      // is no longer in use when the slots are freed.
      OSHostThreadJoin(&mAudioStreamArr[i].thread);
    }
  }
  // Withdraws requests still queued before the memory they work on is freed.
  for (uint32_t i = 0; mAudioStreamBuffArr != nullptr && i < mAudioStreamBuffCnt; ++i)
    AudioStreamSysBufferUsedReturn(int32_t(i));
  AudioAramFree(gAramAddr);
  gAramAddr = 0;
  AudioRtFree(gCacheBlock);
  gCacheBlock = nullptr;
  AudioRtFree(gReadCache);
  gReadCache = nullptr;
  AudioMemFree(gRingBlock);
  gRingBlock = nullptr;
  AudioMemFree(mAudioStreamBuffArr);
  mAudioStreamBuffArr = nullptr;
  AudioRtFree(mAudioStreamArr);
  mAudioStreamArr = nullptr;
  // The counts have to be set again before another AudioStreamSysKernelStart, which sizes its
  // blocks by them.
  mAudioStreamCnt = 0;
  mAudioStreamBuffCnt = 0;
}
