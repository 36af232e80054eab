// Sounds: the sound kind of audio members (a PCM wave uploaded at load), their plays by play id,
// and the flat and placed mappings of volume, pitch and pan.
#include <cmath>

#include "Base/Log.h"
#include "Base/Saturate.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Common/BeStream.h"
#include "Source/World/World.h"

// Loads PCM waves and runs their plays, one record per engine voice, indexed by voiceId. A load
// goes from the header through a size test to the upload, and only then are the hardware addresses
// worked out. A play takes a voice, fills that voice's record, sets its level and starts it; the
// caller gets an id made of slot and play counter. Later calls turn the id back into a record
// through AudioSoundPlayRecGet, which refuses ids of ended plays. The voice's callback ends a play
// by clearing voicePtr, and the refresh takes the interrupt lock against it.
AudioSoundPlayStruct_ mAudioSoundPlayRecArr[AUDIO_VOICE_QTY];

namespace {

// The counter runs from 0 to 0xFFFFFE. Its 24 bits and the 6 slot bits make 30, so an id is never
// negative and -1 stays free for failure.
constexpr uint32_t kPlayCounterWrap = 0xFFFFFF;
// Room for slots 0 to 63; AUDIO_VOICE_QTY must not go above 64, or slot and counter bits would
// mix.
constexpr uint32_t kSlotBits = 6;
// Used for a placed play when the sound's own falloff range is empty or reversed.
constexpr uint16_t kFalloffStartDefault = 10;
constexpr uint16_t kFalloffEndDefault = 3000;

struct AudioSoundDataRec_ {
  uint32_t sampleRate, numSampleFrames;
  uint32_t loopSustainStart, loopSustainEnd, loopReleaseStart, loopReleaseEnd;
  uint16_t falloffStart, falloffEnd;
  uint8_t loopCnt, playMode, waveType, baseNote, envRelRate, lowerBend, upperBend;
};

// Reads 36 bytes in stream order and tests the reader once at the end, so the record must not be
// used after a false.
bool DataRead(RwStream* stream, AudioSoundDataRec_* d) {
  BeStreamReader r(stream);
  d->sampleRate = r.U32();
  d->numSampleFrames = r.U32();
  d->loopSustainStart = r.U32();
  d->loopSustainEnd = r.U32();
  d->loopReleaseStart = r.U32();
  d->loopReleaseEnd = r.U32();
  d->falloffStart = r.U16();
  d->falloffEnd = r.U16();
  d->loopCnt = r.U8();
  d->playMode = r.U8();
  d->waveType = r.U8();
  d->baseNote = r.U8();
  d->envRelRate = r.U8();
  d->lowerBend = r.U8();
  d->upperBend = r.U8();
  r.U8();  // pad
  return r.Ok();
}

// Keeps a bend range usable on both sides of the power table's middle: 127 minus it stays at 0 or
// above, 127 plus it at 254 or below.
uint8_t Clamp127(uint8_t v) {
  return v > 127 ? 127 : v;
}

void WaveFill(AudioSoundRec_* s, const AudioSoundDataRec_& d) {
  // Filled by position, so the values must stay in the field order of AudioWaveDataRec_.
  AudioWaveFill(&s->waveRec, {d.sampleRate, d.numSampleFrames, d.loopSustainStart, d.loopSustainEnd,
                              d.loopReleaseStart, d.loopReleaseEnd, d.loopCnt, d.playMode, d.waveType,
                              d.baseNote, d.envRelRate});
  s->lowerBendRange = Clamp127(d.lowerBend);
  s->upperBendRange = Clamp127(d.upperBend);
  s->falloffStart = d.falloffStart;
  s->falloffEnd = d.falloffEnd;
}

void Split(uint32_t v, uint16_t* hi, uint16_t* lo) {
  *hi = static_cast<uint16_t>(v >> 16);
  *lo = static_cast<uint16_t>(v & 0xFFFF);
}

// All addresses count in the unit of s, one step per sample of one channel, so loop points in
// frames can be added directly.
void ChannelAddrs(AudioAddrRec_* a, uint32_t s, const AudioWaveRec_& w) {
  Split(s, &a->waveStartHi, &a->waveStartLo);
  Split(s + w.loopSustainStart, &a->sustainStartHi, &a->sustainStartLo);
  Split(s + w.loopSustainEnd, &a->sustainEndHi, &a->sustainEndLo);
  // Start and end both 0 means no release loop, and its addresses stay 0 instead of pointing at
  // the wave's start.
  bool release = w.loopReleaseStart != 0 || w.loopReleaseEnd != 0;
  Split(release ? s + w.loopReleaseStart : 0, &a->releaseStartHi, &a->releaseStartLo);
  Split(release ? s + w.loopReleaseEnd : 0, &a->releaseEndHi, &a->releaseEndLo);
}

void AddrFill(AudioWaveRec_& w) {
  bool pcm16 = w.format == AX_PB_FORMAT_PCM16;
  // PCM16 addresses count 16-bit samples, not bytes: a wave at byte 0x8000 starts at 0x4000. PCM8
  // addresses are byte addresses.
  uint32_t s = pcm16 ? w.aramAddr / 2 : w.aramAddr;
  w.adpcmL = AXPBADPCM{};
  w.adpcmL.gain = pcm16 ? 0x800 : 0x100;
  w.adpcmR = w.adpcmL;
  ChannelAddrs(&w.addrL, s, w);
  // The channels are stored one after the other, not interleaved. With 1000 frames and a left
  // start of 0x4000, the right channel starts at 0x43E8.
  if (w.isStereo)
    ChannelAddrs(&w.addrR, s + w.numSampleFrames, w);
  else
    w.addrR = AudioAddrRec_{};
}

// The wave's bytes, computed wide: a frame count from the file must fit in what it has left.
bool WaveBytes(const AudioSoundDataRec_& d, uint32_t* bytes) {
  uint64_t n = AudioWaveBytes(d.numSampleFrames, d.waveType);
  uint64_t left = VkiWorldMbrIoCbBytesLeftGet();
  // The header and AUDIO_IO_SIZE count as well, as in SongRead's test. The byte count is written
  // only on success.
  if (n + AUDIO_IO_SIZE + AUDIO_SOUND_DATA_SIZE > left) return false;
  *bytes = static_cast<uint32_t>(n);
  return true;
}

bool WaveUpload(AudioWaveRec_& w, RwStream* stream, uint32_t bytes) {
  // Asks for at least one byte, so that null means no memory even for an empty wave.
  auto* data = static_cast<uint8_t*>(AudioRtAlloc(bytes == 0 ? 1 : bytes));
  if (data == nullptr) return false;
  BeStreamReader r(stream);
  r.Bytes(data, bytes);
  bool ok = r.Ok();
  if (ok) w.aramAddr = AudioAramWaveWrite(data, bytes);
  AudioRtFree(data);
  // Address 0 counts as failure, which lets the release code read 0 as nothing to free.
  return ok && w.aramAddr != 0;
}

// The counter moves before the id is made, so the id of the slot's previous play stops matching.
// Slot 5 with counter 3 gives 5 + 3 * 64 = 197.
int32_t PlayIdMake(uint32_t slot) {
  AudioSoundPlayStruct_& rec = mAudioSoundPlayRecArr[slot];
  if (++rec.playCounter >= kPlayCounterWrap) rec.playCounter = 0;
  return static_cast<int32_t>(slot | (rec.playCounter << kSlotBits));
}

// Null for an unknown guid and for a member of another kind, so a song's guid can't be played as a
// sound.
AudioSoundRec_* SoundGet(uint32_t guid) {
  AudioRec_* audio = AudioGet(guid);
  return audio != nullptr && audio->typeFlag == AUDIO_TYPE_SOUND ? &audio->type.soundRec : nullptr;
}

// Steps 1, 2 and 4 of both plays: the voice, the slot's record, a new id.
AudioSoundPlayStruct_* PlayBegin(uint32_t guid, float volume, float pitch, int32_t* id) {
  if (!AudioEngineIsOpen()) return nullptr;
  AudioSoundRec_* sound = SoundGet(guid);
  if (sound == nullptr) return nullptr;
  AudioVoice_* voice = AudioVoiceGet(&sound->waveRec, AUDIO_VOICE_FLAG_AUTO_FREE);
  if (voice == nullptr) return nullptr;
  // Key and base note are both 64, so the ratio alone decides the pitch.
  AudioVoicePitchSet(voice, 64, 64, AudioSoundPitchRatio(sound, pitch));
  *id = PlayIdMake(voice->voiceId);
  AudioSoundPlayStruct_& rec = mAudioSoundPlayRecArr[voice->voiceId];
  rec.voicePtr = voice;
  rec.soundPtr = sound;
  rec.guid = guid;
  // Starts as a flat play at full distance volume: 128 is 1.0 in SurroundApply's shift. Stereo
  // waves played through AudioSoundPlay3d keep these values.
  rec.flags = 0;
  rec.pos = RwV3d{0, 0, 0};
  rec.inCircle = 1;
  rec.distantVol = 128;
  rec.volume = AudioVolumeMap(volume);
  rec.panpot = 64;
  rec.direction = -1;
  return &rec;
}

// Called last, with level and pitch already set. The callback must be in place before the voice
// runs, or a play that ended at once would keep its voicePtr.
void PlayStart(AudioSoundPlayStruct_* rec) {
  rec->voicePtr->autoFreeCallbackPtr = AudioSoundFreeCallback;
  rec->voicePtr->callbackDataPtr = rec;
  AudioVoicePlay(rec->voicePtr);
}

void SurroundApply(AudioSoundPlayStruct_* rec) {
  // Volume 100 with a distantVol of 64 gives 50.
  AudioVoiceVolumeSurroundSet(rec->voicePtr, (rec->distantVol * rec->volume) >> 7, rec->direction);
}

}  // namespace

// ===================== Waves (sounds and song samples)

void AudioWaveFill(AudioWaveRec_* wave, const AudioWaveDataRec_& d) {
  // Leaves aramAddr and the hardware addresses alone; AudioWaveUpload sets them later.
  AudioWaveRec_& w = *wave;
  // Ratio to a 32000 Hz output: a 16000 Hz wave gives 0.5.
  w.sampleRateRatio = static_cast<float>(d.sampleRate) / 32000.0f;
  w.sampleRate = d.sampleRate;
  w.numSampleFrames = d.numSampleFrames;
  w.loopSustainStart = d.loopSustainStart;
  w.loopSustainEnd = d.loopSustainEnd;
  w.loopReleaseStart = d.loopReleaseStart;
  w.loopReleaseEnd = d.loopReleaseEnd;
  w.playMode = d.playMode;
  // Bit 1 of waveType means stereo and bit 0 means 16-bit samples, the same reading as in the
  // table of AudioWaveBytes.
  w.isStereo = (d.waveType >> 1) & 1;
  w.format = (d.waveType & 1) ? AX_PB_FORMAT_PCM16 : AX_PB_FORMAT_PCM8;
  w.loopCnt = d.loopCnt;
  w.waveType = d.waveType;
  w.baseNote = d.baseNote;
  // Member files index 28-entry and 255-entry tables with these; keep them inside.
  w.envRelRate = d.envRelRate > AUDIO_VOICE_REL_TIME_MAX ? AUDIO_VOICE_REL_TIME_MAX : d.envRelRate;
}

uint64_t AudioWaveBytes(uint32_t frames, uint8_t waveType) {
  // Indexed by the two low type bits: 8-bit mono, 16-bit mono, 8-bit stereo, 16-bit stereo. 1000
  // frames of type 3 take 4000 bytes.
  static const uint64_t kPerFrame[4] = {1, 2, 2, 4};
  return uint64_t{frames} * kPerFrame[waveType & 3];
}

bool AudioWaveUpload(AudioWaveRec_* w, RwStream* stream, uint32_t bytes) {
  if (!WaveUpload(*w, stream, bytes)) return false;
  // Needs the address that the upload has just stored.
  AddrFill(*w);
  return true;
}

// ===================== Members

uint32_t AudioSoundCreate(AudioSoundRec_* sound, RwStream* stream) {
  AudioSoundDataRec_ d;
  uint32_t bytes = 0;
  if (!DataRead(stream, &d)) return 0;
  WaveFill(sound, d);
  if (!WaveBytes(d, &bytes)) {
    VkLog(VK_LOG_ERROR, "audio: sound of %u frames (type %u) is larger than its member file\n",
          d.numSampleFrames, d.waveType);
    return 0;
  }
  if (!AudioWaveUpload(&sound->waveRec, stream, bytes)) return 0;
  // The member's bytes after AUDIO_IO_SIZE, counted as in AudioSongCreate; 0 is kept for failure.
  return AUDIO_SOUND_DATA_SIZE + bytes;
}

// A pending upload is taken off the queue first: the block may be handed out again at once.
void AudioSoundDestroy(AudioSoundRec_* sound) {
  if (sound == nullptr) return;
  // Plays are cut at once rather than released, since their voices read the wave and their records
  // point at this sound.
  for (AudioSoundPlayStruct_& rec : mAudioSoundPlayRecArr) {
    if (rec.voicePtr != nullptr && rec.soundPtr == sound) AudioVoiceHardStop(rec.voicePtr);
  }
  if (sound->waveRec.aramAddr != 0) {
    AudioAramWaveWriteCancel(sound->waveRec.aramAddr);
    AudioAramFree(sound->waveRec.aramAddr);
  }
  // Cleared so that a second destroy doesn't free the block again.
  sound->waveRec.aramAddr = 0;
}

// ===================== Kernel

void AudioSoundKernelStart() {}

// The mixer is gone by now and its callbacks with it: no old play id may act on a reused voice.
void AudioSoundKernelShutdown() {
  AudioIntrScope masked;
  // The play counters are kept, so an id from before the shutdown doesn't match the slot's next
  // play after a restart.
  for (AudioSoundPlayStruct_& rec : mAudioSoundPlayRecArr) rec.voicePtr = nullptr;
}

void AudioSoundFreeCallback(AudioVoice_* voice) {
  if (voice == nullptr) return;
  auto* rec = static_cast<AudioSoundPlayStruct_*>(voice->callbackDataPtr);
  // From here AudioSoundPlayRecGet refuses the id. The other fields stay until the slot's next
  // play overwrites them.
  if (rec != nullptr) rec->voicePtr = nullptr;
}

// ===================== Mappings

float AudioSoundPitchRatio(const AudioSoundRec_* sound, float pitch) {
  // Pitch -1 gives the ratio at the bottom of the range and 0 gives 1, in a straight line between:
  // if the bottom is 0.5, then -0.5 gives 0.75. Pitch itself isn't limited, so values beyond -1
  // run on until the floor of 0.25.
  if (pitch < 0.0f) {
    float r = 1.0f + pitch * (1.0f - AudioVoicePowerGet(127 - sound->lowerBendRange));
    return r < 0.25f ? 0.25f : r;
  }
  float r = 1.0f + pitch * (AudioVoicePowerGet(127 + sound->upperBendRange) - 1.0f);
  return r > 4.0f ? 4.0f : r;
}

int32_t AudioVolumeMap(float v) {
  // 1.0 gives 127, louder values stay there, and negative ones become silence.
  int32_t n = VkSatS32(127.0f * v);
  return n < 0 ? 0 : n > 127 ? 127 : n;
}

// A pan that is no number is the centre.
int32_t AudioPanMap(float pan) {
  if (pan != pan) return 64;
  // The sides have different scales because 64 steps lie left of the centre and 63 right of it: -1
  // gives 0, 0 gives 64, 1 gives 127.
  if (pan < 0.0f) {
    int32_t n = VkSatS32(64.0f * pan) + 64;
    return n < 0 ? 0 : n;
  }
  int32_t n = VkSatS32(63.0f * pan);
  // Compared before 64 is added, so a saturated value can't overflow.
  return n > 63 ? 127 : n + 64;
}

// ===================== Plays

AudioSoundPlayStruct_* AudioSoundPlayRecGet(int32_t playId) {
  if (playId < 0) return nullptr;
  // Id 197 splits into slot 5 and counter 3. Six bits can name a slot beyond the array, hence the
  // range test.
  uint32_t slot = static_cast<uint32_t>(playId) & ((1u << kSlotBits) - 1);
  if (slot >= AUDIO_VOICE_QTY) return nullptr;
  AudioSoundPlayStruct_& rec = mAudioSoundPlayRecArr[slot];
  // A different counter means the slot has been taken by a newer play; a null voice means this
  // play has ended.
  if (rec.playCounter != (static_cast<uint32_t>(playId) >> kSlotBits) || rec.voicePtr == nullptr)
    return nullptr;
  return &rec;
}

bool AudioSoundValidChk(int32_t playId) {
  return AudioSoundPlayRecGet(playId) != nullptr;
}

int32_t AudioSoundPlay(uint32_t guid, float volume, float pitch, float pan) {
  int32_t id = -1;
  AudioSoundPlayStruct_* rec = PlayBegin(guid, volume, pitch, &id);
  if (rec == nullptr) return -1;
  rec->panpot = AudioPanMap(pan);
  AudioVoiceVolumePanpotSet(rec->voicePtr, rec->volume, rec->panpot);
  PlayStart(rec);
  return id;
}

int32_t AudioSoundPlay3d(uint32_t guid, float volume, float pitch, const RwV3d* pos) {
  if (pos == nullptr) return -1;
  int32_t id = -1;
  AudioSoundPlayStruct_* rec = PlayBegin(guid, volume, pitch, &id);
  if (rec == nullptr) return -1;
  const AudioSoundRec_* s = rec->soundPtr;
  // A sound with 0 for both falls back to the defaults 10 and 3000.
  bool own = s->falloffEnd > s->falloffStart;
  rec->falloffStart = own ? s->falloffStart : kFalloffStartDefault;
  rec->falloffEnd = own ? s->falloffEnd : kFalloffEndDefault;
  rec->pos = *pos;
  // Stereo waves aren't placed: without AUDIO_POS_3D the refresh passes them over, and later
  // volume changes go through the pan path at centre.
  if (!s->waveRec.isStereo) {
    AudioBandRec_ band =
        AudioMathBandGet(AudioMathDistantGet2(&mAudioListener.pos, pos), rec->falloffStart, rec->falloffEnd);
    rec->distantVol = band.distantVol;
    rec->inCircle = band.inCircle;
    rec->direction =
        band.inCircle ? -1 : AudioMathSourceDirGet(&mAudioListener.pos, &mAudioListener.quat, pos);
    rec->flags = AUDIO_POS_3D;
  }
  SurroundApply(rec);
  PlayStart(rec);
  return id;
}

void VkeAudioSoundPitchSet(int32_t playId, float pitch) {
  if (AudioSoundPlayStruct_* rec = AudioSoundPlayRecGet(playId))
    AudioVoicePitchSet(rec->voicePtr, 64, 64, AudioSoundPitchRatio(rec->soundPtr, pitch));
}

void VkeAudioSoundVolumeSet(int32_t playId, float volume) {
  AudioSoundPlayStruct_* rec = AudioSoundPlayRecGet(playId);
  if (rec == nullptr) return;
  rec->volume = AudioVolumeMap(volume);
  // The distance volume is kept in the record, so a placed play's new volume is scaled by it at
  // once.
  if (rec->flags & AUDIO_POS_3D)
    SurroundApply(rec);
  else
    AudioVoiceVolumePanpotSet(rec->voicePtr, rec->volume, rec->panpot);
}

void VkeAudioSoundPosSet(int32_t playId, const RwV3d* pos) {
  AudioSoundPlayStruct_* rec = AudioSoundPlayRecGet(playId);
  if (rec == nullptr || pos == nullptr) return;
  // Only notes the move; the level follows at the next AudioSoundPos3dRefresh. An unchanged
  // position sets no flag and costs no update there.
  if (rec->pos.x != pos->x || rec->pos.y != pos->y || rec->pos.z != pos->z) {
    rec->pos = *pos;
    rec->flags |= AUDIO_POS_CHANGED;
  }
}

void VkeAudioSoundStop(int32_t playId) {
  // The id stays valid until the voice has really ended and its callback has run.
  if (AudioSoundPlayStruct_* rec = AudioSoundPlayRecGet(playId)) AudioVoiceStop(rec->voicePtr);
}

bool VkeAudioSoundValidChk(int32_t playId) {
  return AudioSoundValidChk(playId);
}

int32_t VkeAudioSoundPlay(uint32_t guid, float volume, float pitch, float pan) {
  return AudioSoundPlay(guid, volume, pitch, pan);
}

int32_t VkeAudioSoundPlay3d(uint32_t guid, float volume, float pitch, const RwV3d* pos) {
  return AudioSoundPlay3d(guid, volume, pitch, pos);
}

// 3-D refresh step 2: placed plays that moved, or all of them when the listener did.
void AudioSoundPos3dRefresh(uint32_t listenerFlags) {
  for (AudioSoundPlayStruct_& rec : mAudioSoundPlayRecArr) {
    // Taken per slot so interrupts are held off only briefly. The voice test and the updates share
    // one lock, or the callback could clear voicePtr between them.
    AudioIntrScope masked;
    if (rec.voicePtr == nullptr || (rec.flags & AUDIO_POS_3D) == 0) continue;
    if ((rec.flags & AUDIO_POS_CHANGED) == 0 && listenerFlags == 0) continue;
    // Unlike the song refresh, distance is worked out again for any listener change, a turn
    // included.
    AudioBandRec_ band = AudioMathBandGet(AudioMathDistantGet2(&mAudioListener.pos, &rec.pos),
                                          rec.falloffStart, rec.falloffEnd);
    rec.distantVol = band.distantVol;
    rec.inCircle = band.inCircle;
    rec.flags &= ~AUDIO_POS_CHANGED;
    rec.direction =
        band.inCircle ? -1 : AudioMathSourceDirGet(&mAudioListener.pos, &mAudioListener.quat, &rec.pos);
    SurroundApply(&rec);
  }
}
