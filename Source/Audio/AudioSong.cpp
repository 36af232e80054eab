// Songs: the song kind of audio members (its score and instruments read and checked, the samples
// uploaded to audio memory), the player slots, the note-record store, and step 1 of the 3-D
// refresh.
#include <cstring>

#include "Base/Log.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Common/BeStream.h"
#include "Source/World/World.h"

// Turns a song's stream into one heap block of score tables plus waves in audio memory, and
// supplies the slots and note records with which the sequencer layer plays it. A load runs from
// AudioSongCreate through SongRead, which tests the counts against the bytes left before it
// allocates for them; a failed load ends in SongRelease. AudioSongKernelStart has to publish the
// slot array before AudioSongPlayerGet returns a slot. Taking down follows a fixed order: players
// stop, then leftover notes, then the memory they point into is freed. The note store is shared
// with interrupt code, so its list is touched under AudioIntrScope.
AudioSongPlayerRec_* mSongPlayerArr = nullptr;

namespace {

// Record sizes in the stream, not in memory, where batches and instruments hold pointers. A
// descriptor is six words and eight single bytes, 32 in all. SongRead's size tests hold only while
// these match its reads.
constexpr uint32_t kEventBytes = 4, kBatchBytes = 12, kLoopBytes = 16, kDescBytes = 32;

// One note record per engine voice: a note always holds a voice until its record is freed, so
// the store never runs dry before the voices do. Taken in the sequencer alarm and returned in the
// mixer interrupt or on the main thread, all under the interrupt lock, so a plain free list will
// do where a heap could not be used.
AudioSongNote_ gNoteStore[AUDIO_VOICE_QTY];
AudioSongNote_* gNoteFree = nullptr;
// Set once and kept over a kernel shutdown: building the list anew while a record is still on a
// key would hand that record out twice.
bool gNoteStoreReady = false;

// Callers hold the interrupt lock. Each record is pushed on the front, so the last one in the
// array is handed out first.
void NoteStoreInit() {
  gNoteFree = nullptr;
  for (AudioSongNote_& n : gNoteStore) {
    n = AudioSongNote_{};
    n.nextPtr = gNoteFree;
    gNoteFree = &n;
  }
  gNoteStoreReady = true;
}

// Rounds up to a multiple of 8, so that the next part of the block starts aligned: 13 gives 16,
// and 16 stays 16.
size_t Align8(uint64_t n) {
  return static_cast<size_t>((n + 7) & ~uint64_t{7});
}

// The counts and layout of a song's one block, wide, so that no count from the file overflows.
struct SongLayout {
  // Bytes of each part after rounding, not numbers of records.
  uint64_t events, batches, loops, insts, samples;
  uint64_t size;
};

// The parts are summed in the order in which SongRead places them; a change to one needs the same
// change in the other. Three events of 4 bytes take 12, rounded to 16, so the batches start at
// offset 16.
SongLayout LayoutOf(const AudioSongRec_& s, uint64_t samples) {
  SongLayout l{};
  l.events = Align8(uint64_t{s.eventCnt} * sizeof(AudioSongEventRec_));
  l.batches = Align8(uint64_t{s.eventBatchCnt} * sizeof(AudioSongEventBatchRec_));
  l.loops = Align8(uint64_t{s.loopPointCnt} * sizeof(AudioSongEventBatchRec_));
  l.insts = Align8(uint64_t{s.instCnt} * sizeof(AudioSongInstRec_));
  l.samples = Align8(samples * sizeof(AudioInstSampleRec_));
  l.size = l.events + l.batches + l.loops + l.insts + l.samples;
  return l;
}

// Returns false so that a caller can log and leave in one statement. It frees nothing: the block
// and any uploaded waves are left to SongRelease.
bool Fail(uint32_t guid, const char* why) {
  VkLog(VK_LOG_ERROR, "audio: song 0x%04x: %s\n", guid, why);
  return false;
}

// Batches and loop points: their events must lie inside the event array.
bool BatchRead(BeStreamReader& r, AudioSongRec_* s, AudioSongEventBatchRec_* b, bool loop,
               uint32_t* nextIndex) {
  b->tickTime = r.U32();
  b->eventCnt = r.U32();
  uint32_t index = r.U32();
  // Loop points carry a fourth word, the batch to go on with.
  if (loop) *nextIndex = r.U32();
  if (!r.Ok()) return false;
  // Added in 64 bits: index 0xFFFFFFFF with a count of 2 would wrap to 1 in 32 bits and pass. An
  // empty batch may start right at the end of the array.
  if (uint64_t{index} + b->eventCnt > s->eventCnt) return false;
  b->eventArr = s->eventArr + index;
  return true;
}

void SamplesRelease(AudioSongRec_* s) {
  for (uint32_t i = 0; s->sampleArr != nullptr && i < s->sampleCnt; ++i) {
    uint32_t addr = s->sampleArr[i].waveRec.aramAddr;
    // Address 0 marks a sample that was never uploaded, as after a load that failed halfway.
    if (addr == 0) continue;
    AudioAramWaveWriteCancel(addr);
    AudioAramFree(addr);
    s->sampleArr[i].waveRec.aramAddr = 0;
  }
}

// Samples go first, because the array that lists their addresses lies inside the block freed next.
void SongRelease(AudioSongRec_* s) {
  SamplesRelease(s);
  AudioRtFree(s->eventArr);
  *s = AudioSongRec_{};
}

// Reads strictly in stream order: header, sample counts, events, batches, loop points,
// descriptors, waves. On false the record may be half filled, and the caller must pass it to
// SongRelease.
bool SongRead(AudioSongRec_* s, RwStream* stream, uint32_t guid, uint32_t* used) {
  BeStreamReader r(stream);
  s->delta = r.U32();
  s->instCnt = r.U32();
  s->eventCnt = r.U32();
  s->eventBatchCnt = r.U32();
  s->loopPointCnt = r.U32();
  r.Bytes(s->usedChannel, AUDIO_SONG_CHANNEL_QTY);
  if (!r.Ok()) return Fail(guid, "its header is cut short");
  // A tick of 0 microseconds would divide timed plays by 0 and arm an alarm without a period.
  if (s->delta == 0) return Fail(guid, "its tick length is 0");
  uint64_t left = VkiWorldMbrIoCbBytesLeftGet();
  // Includes the 36 header bytes already read. The products are wide because 2^30 events of 4
  // bytes would come to 0 in 32 bits.
  uint64_t fixed = uint64_t{AUDIO_IO_SIZE} + AUDIO_SONG_DATA_SIZE + uint64_t{s->instCnt} * 4 +
                   uint64_t{s->eventCnt} * kEventBytes + uint64_t{s->eventBatchCnt} * kBatchBytes +
                   uint64_t{s->loopPointCnt} * kLoopBytes;
  if (fixed > left) return Fail(guid, "its counts are larger than its member file");
  uint64_t samples = 0;
  // The extra 4 bytes keep the request above zero for a song without instruments.
  auto* perInst = static_cast<uint32_t*>(AudioRtAlloc(s->instCnt * 4u + 4u));
  if (perInst == nullptr) return Fail(guid, "no memory");
  for (uint32_t i = 0; i < s->instCnt; ++i) samples += perInst[i] = r.U32();
  if (!r.Ok() || fixed + samples * kDescBytes > left) {
    AudioRtFree(perInst);
    return Fail(guid, "its sample counts are larger than its member file");
  }
  SongLayout l = LayoutOf(*s, samples);
  // Tested again because records in memory differ in size from those in the stream, and the
  // allocator takes a 32-bit size.
  if (l.size > UINT32_MAX) {
    AudioRtFree(perInst);
    return Fail(guid, "its arrays are too large");
  }
  auto* block = static_cast<uint8_t*>(AudioRtAlloc(static_cast<uint32_t>(l.size == 0 ? 8 : l.size)));
  if (block == nullptr) {
    AudioRtFree(perInst);
    return Fail(guid, "no memory");
  }
  // Zeroed before any upload, so that SamplesRelease finds address 0 in samples not reached yet.
  std::memset(block, 0, static_cast<size_t>(l.size));
  // From here the song owns the block through eventArr, so later failures need no freeing of their
  // own.
  s->eventArr = reinterpret_cast<AudioSongEventRec_*>(block);
  s->eventBatchArr = reinterpret_cast<AudioSongEventBatchRec_*>(block + l.events);
  s->loopPointArr = reinterpret_cast<AudioSongEventBatchRec_*>(block + l.events + l.batches);
  s->instArr = reinterpret_cast<AudioSongInstRec_*>(block + l.events + l.batches + l.loops);
  s->sampleArr = reinterpret_cast<AudioInstSampleRec_*>(block + l.events + l.batches + l.loops + l.insts);
  s->sampleCnt = static_cast<uint32_t>(samples);
  // Running start of each instrument's samples: counts 2, 0, 3 give starts 0, 2, 2. The step adds
  // perInst[i] before i moves on; the other order would add the next instrument's count.
  for (uint32_t i = 0, at = 0; i < s->instCnt; at += perInst[i], ++i) {
    s->instArr[i].sampleCnt = perInst[i];
    s->instArr[i].sampleArr = s->sampleArr + at;
  }
  AudioRtFree(perInst);
  for (uint32_t i = 0; i < s->eventCnt; ++i) {
    AudioSongEventRec_& e = s->eventArr[i];
    e.data1 = r.U16();
    e.data2 = r.U8();
    e.status = r.U8();
  }
  if (!r.Ok()) return Fail(guid, "its events are cut short");
  for (uint32_t i = 0; i < s->eventBatchCnt; ++i) {
    AudioSongEventBatchRec_* b = &s->eventBatchArr[i];
    if (!BatchRead(r, s, b, false, nullptr)) return Fail(guid, "a batch's events lie outside the events");
    // The sequencer takes a null next batch as the end of the song.
    b->nextPtr = i + 1 < s->eventBatchCnt ? b + 1 : nullptr;
  }
  for (uint32_t i = 0; i < s->loopPointCnt; ++i) {
    uint32_t next = 0;
    AudioSongEventBatchRec_* b = &s->loopPointArr[i];
    if (!BatchRead(r, s, b, true, &next)) return Fail(guid, "a loop point's events lie outside the events");
    // With 10 batches, a next of 4 goes on at batch 4, while 10 or more is accepted and ends the
    // song after this loop point's events.
    b->nextPtr = next < s->eventBatchCnt ? &s->eventBatchArr[next] : nullptr;
  }
  uint64_t waveTotal = 0;
  for (uint32_t i = 0; i < s->sampleCnt; ++i) {
    AudioWaveDataRec_ d{};
    d.sampleRate = r.U32();
    d.numSampleFrames = r.U32();
    d.loopSustainStart = r.U32();
    d.loopSustainEnd = r.U32();
    d.loopReleaseStart = r.U32();
    d.loopReleaseEnd = r.U32();
    d.loopCnt = r.U8();
    d.playMode = r.U8();
    d.waveType = r.U8();
    d.baseNote = r.U8();
    AudioInstSampleRec_& smp = s->sampleArr[i];
    // The key range sits between the base note and the release rate in the stream, so these reads
    // can't be grouped by target.
    smp.lowNote = r.U8();
    smp.highNote = r.U8();
    d.envRelRate = r.U8();
    r.U8();  // pad
    AudioWaveFill(&smp.waveRec, d);
    waveTotal += AudioWaveBytes(d.numSampleFrames, d.waveType);
  }
  if (!r.Ok()) return Fail(guid, "its sample descriptors are cut short");
  // Tested before the first upload, so an oversized song takes no audio memory.
  if (fixed + samples * kDescBytes + waveTotal > left)
    return Fail(guid, "its waves are larger than its member file");
  // A second pass, since the waves follow after the last descriptor.
  for (uint32_t i = 0; i < s->sampleCnt; ++i) {
    AudioWaveRec_& w = s->sampleArr[i].waveRec;
    auto bytes = static_cast<uint32_t>(AudioWaveBytes(w.numSampleFrames, w.waveType));
    if (!AudioWaveUpload(&w, stream, bytes))
      return Fail(guid, "a sample's wave could not be read or uploaded");
  }
  *used = static_cast<uint32_t>(fixed + samples * kDescBytes + waveTotal - AUDIO_IO_SIZE);
  return true;
}

}  // namespace

// ===================== Members

uint32_t AudioSongCreate(AudioRec_* audio, RwStream* stream) {
  AudioSongRec_* s = &audio->type.songRec;
  *s = AudioSongRec_{};
  uint32_t used = 0;
  if (!SongRead(s, stream, audio->objHdrRec.guidObj, &used)) {
    SongRelease(s);
    return 0;
  }
  // Bytes used without AUDIO_IO_SIZE. The header alone is 36, which leaves 0 free to mean failure.
  return used;
}

// Notes of an ended song still sound out on their voices; they go too, before the samples do.
void AudioSongDestroy(AudioRec_* audio) {
  AudioSongRec_* s = &audio->type.songRec;
  // Players stop first: with its alarm cancelled, no tick can start another note on samples about
  // to be freed.
  for (uint32_t i = 0; i < mSongSlotCount && mSongPlayerArr != nullptr; ++i) {
    if (mSongPlayerArr[i].songPtr == s) AudioSongSysStop(&mSongPlayerArr[i], AUDIO_SONG_STOP_CLOSE);
  }
  AudioSongSysNotesOfSongStop(s);
  SongRelease(s);
}

AudioSongRec_* AudioSongGet(uint32_t guid) {
  AudioRec_* audio = AudioGet(guid);
  return audio != nullptr && audio->typeFlag == AUDIO_TYPE_SONG ? &audio->type.songRec : nullptr;
}

AudioSongPlayerRec_* AudioSongPlayerGet(uint32_t slot) {
  if (!AudioEngineIsOpen() || mSongPlayerArr == nullptr || slot >= mSongSlotCount) return nullptr;
  return &mSongPlayerArr[slot];
}

// ===================== Kernel

void AudioSongChannelDefaults(AudioSongChannelStruct_* ch) {
  // Leaves the instrument and the note lists alone, since AudioSongSysPlay calls this while notes
  // of an earlier song may still be sounding.
  ch->upperRange = ch->lowerRange = 2;
  ch->expression = 127;
  ch->volume = 127;
  ch->panpot = 64;
  ch->pitch = 0x2000;
}

void AudioSongKernelStart() {
  {
    AudioIntrScope masked;
    if (!gNoteStoreReady) NoteStoreInit();
  }
  auto* arr = static_cast<AudioSongPlayerRec_*>(AudioRtAlloc(mSongSlotCount * sizeof(AudioSongPlayerRec_)));
  if (arr == nullptr) {
    // With no slots, the loops over them do nothing and the engine runs without songs.
    mSongSlotCount = 0;
    return;
  }
  for (uint32_t i = 0; i < mSongSlotCount; ++i) {
    AudioSongPlayerRec_* p = &arr[i];
    *p = AudioSongPlayerRec_{};
    // Comes after the record is cleared, which would otherwise wipe the alarm.
    AudioSongSysAlarmCreate(p);
    p->slotIndex = i;
    p->volume = 255;
    for (AudioSongChannelStruct_& ch : p->channel) AudioSongChannelDefaults(&ch);
  }
  // Published last, so AudioSongPlayerGet can't return a slot that is only half set up.
  mSongPlayerArr = arr;
}

void AudioSongKernelShutdown() {
  if (mSongPlayerArr == nullptr) return;
  for (uint32_t i = 0; i < mSongSlotCount; ++i) AudioSongSysStop(&mSongPlayerArr[i], AUDIO_SONG_STOP_CLOSE);
  // Soft-stopped notes of ended songs: the mixer is closed, their callbacks will not come.
  AudioSongSysNotesOfSongStop(nullptr);
  // Voices' callback data points at key lists inside this array, so it goes only after the notes
  // have been stopped.
  AudioRtFree(mSongPlayerArr);
  mSongPlayerArr = nullptr;
}

// ===================== Note records

AudioSongNote_* AudioSongNoteAlloc() {
  AudioIntrScope masked;
  if (!gNoteStoreReady) NoteStoreInit();
  // Null when the store is empty; NotePlay then drops the note. Clearing the record also cuts its
  // link into the free list.
  AudioSongNote_* n = gNoteFree;
  if (n != nullptr) {
    gNoteFree = n->nextPtr;
    *n = AudioSongNote_{};
  }
  return n;
}

// The note must already be off its key's list, as its link is overwritten here. Returning it twice
// in a row would link it to itself and make the list endless.
void AudioSongNoteFree(AudioSongNote_* note) {
  if (note == nullptr) return;
  AudioIntrScope masked;
  note->voicePtr = nullptr;
  note->nextPtr = gNoteFree;
  gNoteFree = note;
}

uint32_t AudioSongNoteFreeCount() {
  AudioIntrScope masked;
  if (!gNoteStoreReady) NoteStoreInit();
  uint32_t n = 0;
  for (AudioSongNote_* p = gNoteFree; p != nullptr; p = p->nextPtr) ++n;
  return n;
}

// ===================== Arithmetic

float AudioSongBendRatio(const AudioSongChannelStruct_* ch) {
  // Goes in a straight line from 1 to the ratio at the end of the range: 0x3000 is 4096 steps up
  // and adds half of the full rise. Down reaches its full range at 0, while up stops one step
  // short at 0x3FFF.
  if (ch->pitch > 0x2000) {
    float up = AudioVoicePowerGet(127 + static_cast<int32_t>(ch->upperRange)) - 1.0f;
    return 1.0f + static_cast<float>(ch->pitch - 0x2000) * up / 8192.0f;
  }
  if (ch->pitch < 0x2000) {
    float down = 1.0f - AudioVoicePowerGet(127 - static_cast<int32_t>(ch->lowerRange));
    return 1.0f - static_cast<float>(0x2000 - ch->pitch) * down / 8192.0f;
  }
  return 1.0f;
}

int32_t AudioSongNoteVolume(const AudioSongPlayerRec_* p, const AudioSongChannelStruct_* ch,
                            uint32_t velocity) {
  // Volume 100, expression 127, velocity 64 and slot volume 255 multiply to 207264000, which the
  // shift turns into 49.
  uint64_t v = (uint64_t{ch->volume} * ch->expression * velocity * p->volume) >> 22;
  return static_cast<int32_t>(v > 127 ? 127 : v);
}

int32_t AudioSongNoteSurroundVolume(const AudioSongPlayerRec_* p, const AudioSongChannelStruct_* ch,
                                    uint32_t velocity) {
  // A distantVol of 128 leaves the channel volume as it is; 64 turns 127 into 63, which at full
  // expression, velocity and slot volume ends as 61. Negative values become 0 first, because the
  // unsigned cast would make them huge.
  uint64_t dv = p->distantVol < 0 ? 0 : (uint64_t{ch->volume} * static_cast<uint32_t>(p->distantVol)) >> 7;
  uint64_t v = (uint64_t{p->volume} * dv * ch->expression * velocity) >> 22;
  return static_cast<int32_t>(v > 127 ? 127 : v);
}

// ===================== 3-D refresh, step 1

void AudioSongPos3dRefresh(uint32_t listenerFlags) {
  for (uint32_t i = 0; i < mSongSlotCount && mSongPlayerArr != nullptr; ++i) {
    AudioSongPlayerRec_* p = &mSongPlayerArr[i];
    if (p->songPtr == nullptr || (p->flags & AUDIO_POS_3D) == 0) continue;
    if ((p->flags & AUDIO_POS_CHANGED) == 0 && listenerFlags == 0) continue;
    // When the listener changed in some other way than position, the distance still holds and only
    // the direction is worked out again.
    if ((listenerFlags & AUDIO_LISTENER_POS_CHANGED) != 0 || (p->flags & AUDIO_POS_CHANGED) != 0) {
      AudioBandRec_ band = AudioMathBandGet(AudioMathDistantGet2(&mAudioListener.pos, &p->pos),
                                            p->falloffStart, p->falloffEnd);
      p->distantVol = band.distantVol;
      p->inCircle = band.inCircle;
      p->flags &= ~AUDIO_POS_CHANGED;
    }
    p->direction =
        p->inCircle ? -1 : AudioMathSourceDirGet(&mAudioListener.pos, &mAudioListener.quat, &p->pos);
    // Sounding voices keep their old level and direction until they are set again, so every
    // channel is passed over.
    for (uint32_t c = 0; c < AUDIO_SONG_CHANNEL_QTY; ++c) AudioSongSysChannelNoteSurroundUpdate(p, c);
  }
}
