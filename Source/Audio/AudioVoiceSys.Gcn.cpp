// Engine voices over the mixer's voices: the pool, starting, counted loops, release envelopes,
// stops, collection and drops, and the pan and surround laws.
#include "Platform/Ax/Ax.h"
#include "Platform/Os/OsInterrupt.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Audio/AudioVoiceLocal.h"

// Hands engine voices from a free pool to callers, then keeps them running from the mixer's frame
// callback. AudioVoiceGet takes the pool's head with its mixer voices, and AudioVoicePlay starts
// these and puts the voice on the active list. FrameService walks that list to count loops and
// step releases, and from time to time has GarbageCollector unlink the voices that have stopped.
// The pool and the list share nextPtr, so a voice must leave one before it joins the other. The
// callback uses the same state as the callers, so code that changes it masks interrupts.
// AudioVoiceInit has to come first.
AudioVoice_ mAudioVoicePoolArr[AUDIO_VOICE_QTY];
AudioVoice_* mAudioVoicePoolHeadPtr = nullptr;
AudioVoice_* mAudioVoiceListHeadPtr = nullptr;
// Eight bits on purpose of the period: the count wraps from 255 to 0, and FrameService collects at
// the wrap.
uint8_t garbageCollectCounter = 0;

namespace {

constexpr uint32_t kVoicePriority = AX_PRIORITY_NODROP;

uint32_t Join(uint16_t hi, uint16_t lo) {
  return (uint32_t{hi} << 16) | lo;
}

bool Stereo(const AudioVoice_* v) {
  // A mono voice holds the same pointer on both sides; without the second test it would be stopped
  // and freed twice.
  return v->voiceRPtr != nullptr && v->voiceRPtr != v->voiceLPtr;
}

// The mixer voices of v, one for mono; n is their count.
int Channels(AudioVoice_* v, AXVPB* out[2]) {
  int n = 0;
  // Left comes first, so a caller's loop index also picks the channel's addresses and ADPCM data.
  // A voice without mixer voices gives 0 and the loops do nothing.
  if (v->voiceLPtr != nullptr) out[n++] = v->voiceLPtr;
  if (Stereo(v)) out[n++] = v->voiceRPtr;
  return n;
}

const AudioAddrRec_& ChannelAddr(const AudioVoice_* v, int channel) {
  return channel == 0 ? v->wavePtr->addrL : v->wavePtr->addrR;
}

uint32_t PlayAddr(const AXVPB* vpb) {
  return Join(vpb->pb.addr.currentAddressHi, vpb->pb.addr.currentAddressLo);
}

void ListUnlink(AudioVoice_* v) {
  // Walks the links rather than the voices, so the head needs no case of its own. A voice that
  // isn't listed leaves the list as it is.
  for (AudioVoice_** p = &mAudioVoiceListHeadPtr; *p != nullptr; p = &(*p)->nextPtr) {
    if (*p == v) {
      *p = v->nextPtr;
      break;
    }
  }
  v->nextPtr = nullptr;
}

void PoolPush(AudioVoice_* v) {
  v->nextPtr = mAudioVoicePoolHeadPtr;
  mAudioVoicePoolHeadPtr = v;
}

// A voice back in the pool: its mixer voices released (when it still holds them; a dropped one
// is the mixer's again already), pointers and flags cleared. A voice that holds none is in the
// pool already and is not pushed twice.
void PoolReturn(AudioVoice_* v, bool freeMixerVoices) {
  if ((v->internalFlags & 1) == 0) return;
  if (freeMixerVoices) {
    AXVPB* ch[2];
    for (int i = 0, n = Channels(v, ch); i < n; ++i) AXFreeVoice(ch[i]);
  }
  v->voiceLPtr = v->voiceRPtr = nullptr;
  v->internalFlags = 0;
  PoolPush(v);
}

void Finish(AudioVoice_* v) {
  // Callers run this before PoolReturn, so the owner's callback still finds the voice's fields
  // filled.
  if (v->autoFreeCallbackPtr != nullptr) v->autoFreeCallbackPtr(v);
}

void StateAll(AudioVoice_* v, uint16_t state) {
  AXVPB* ch[2];
  for (int i = 0, n = Channels(v, ch); i < n; ++i) AXSetVoiceState(ch[i], state);
}

void AudioVoiceDropCallback(void* mixerVoice);

AXVPB* MixerVoiceGet(AudioVoice_* v) {
  // v goes along as the user context, from which AudioVoiceDropCallback finds the engine voice
  // again.
  AXVPB* vpb = AXAcquireVoice(kVoicePriority, AudioVoiceDropCallback, v);
  if (vpb == nullptr) return nullptr;
  AXSetVoiceSrcType(vpb, AX_SRC_TYPE_LINEAR);
  AXPBSRC src{};
  // The ratio is 16.16 fixed point, so a high half of 1 is the unchanged rate until
  // AudioVoicePitchSet replaces it.
  src.ratioHi = 1;
  AXSetVoiceSrc(vpb, &src);
  // An all-zero mix keeps the voice silent until a volume is set.
  AXPBMIX mix{};
  AXSetVoiceMix(vpb, &mix);
  return vpb;
}

// Step 1 of the frame: the count ran out; end the looping (see the algorithm in FrameService).
void LoopEnd(AudioVoice_* v) {
  const AudioWaveRec_* w = v->wavePtr;
  bool release = w->loopReleaseEnd != 0;
  if (!release && v->releaseTime != 0) return;  // the release envelope ends it instead
  AXVPB* ch[2];
  for (int i = 0, n = Channels(v, ch); i < n; ++i) {
    // Starts from the voice's present addresses, so format and position carry over. With the loop
    // flag off, playback runs past the loop end into the release section, or stops at the loop end
    // when there is none.
    AXPBADDR a = ch[i]->pb.addr;
    a.loopFlag = 0;
    if (release) {
      a.endAddressHi = ChannelAddr(v, i).releaseEndHi;
      a.endAddressLo = ChannelAddr(v, i).releaseEndLo;
    }
    AXSetVoiceAddr(ch[i], &a);
  }
}

void LoopCount(AudioVoice_* v) {
  uint32_t addr = PlayAddr(v->voiceLPtr);
  // The first frame counts as a pass, later ones when the address has fallen back. With loopCnt 3
  // the first frame leaves 2, the first wrap 1 and the second 0; the looping then ends and the
  // third pass is the last.
  if (v->internalPrevAddr == 0 || v->internalPrevAddr > addr) {
    if (--v->internalLoopCnt == 0) LoopEnd(v);
  }
  v->internalPrevAddr = addr;
}

// The trigger compares mixer addresses: the release begins when the play position reaches the
// release section's first sample, or at a wrap. A wave without a release section has 0 there, so
// its release begins on the frame after the count ran out.
void ReleaseTrigger(AudioVoice_* v) {
  // The left channel decides for both. While the condition holds, the release is begun anew each
  // frame from the volume reached so far.
  uint32_t addr = PlayAddr(v->voiceLPtr);
  const AudioAddrRec_& a = v->wavePtr->addrL;
  if (addr < v->internalPrevAddr || addr >= Join(a.releaseStartHi, a.releaseStartLo))
    AudioVoiceEnvelopRelease(v);
  v->internalPrevAddr = addr;
}

void ReleaseProgress(AudioVoice_* v) {
  AXVPB* ch[2];
  int n = Channels(v, ch);
  if (v->releaseTime <= AUDIO_REL_MIXER_LAST) {
    for (int i = 0; i < n; ++i) {
      AXPBVE& ve = ch[i]->pb.ve;
      int32_t vol = ve.currentVolume, delta = ve.currentDelta;
      // The delta applies per sample and a frame has 160 samples. At delta -20 a frame takes off
      // 3200, so a volume of 3000 would pass below zero; it is set to 0 and the voice stopped
      // instead. A delta rounded to 0 would never finish, so it ends here too.
      if (vol == 0 || delta == 0 || vol < -160 * delta) {
        AXPBVE zero{0, 0};
        AXSetVoiceVe(ch[i], &zero);
      }
      if (ch[i]->pb.ve.currentVolume == 0) AXSetVoiceState(ch[i], AX_PB_STATE_STOP);
    }
    return;
  }
  uint32_t down = static_cast<uint32_t>(-v->internalEnvelopDelta);
  // The volume is unsigned, so a step larger than what is left must end at 0 and not wrap round to
  // a loud value.
  v->internalEnvelopVolume = v->internalEnvelopVolume > down ? v->internalEnvelopVolume - down : 0;
  // Back to mixer units: anything under 1024 becomes 0 and stops the voice.
  AXPBVE ve{static_cast<uint16_t>(v->internalEnvelopVolume >> 10), 0};
  for (int i = 0; i < n; ++i) {
    AXSetVoiceVe(ch[i], &ve);
    if (ve.currentVolume == 0) AXSetVoiceState(ch[i], AX_PB_STATE_STOP);
  }
}

void FrameVoice(AudioVoice_* v) {
  if (v->wavePtr == nullptr || v->voiceLPtr == nullptr) return;
  // An endless loop has count 0 and a previous address still at 0, so neither branch runs. Once a
  // count has run out, the address it left behind selects ReleaseTrigger from the next frame on.
  if (v->internalLoopCnt != 0)
    LoopCount(v);
  else if (v->internalPrevAddr != 0)
    ReleaseTrigger(v);
  // Comes after the trigger, so a release begun in this frame is also checked or stepped in it.
  if (v->internalPlayMode == AUDIO_VOICE_MODE_RELEASING && v->releaseTime != 0) ReleaseProgress(v);
}

bool Stopped(AudioVoice_* v) {
  AXVPB* ch[2];
  int n = Channels(v, ch);
  for (int i = 0; i < n; ++i) {
    // Both channels must have stopped; a stereo voice with one side still running stays listed.
    if (ch[i]->pb.state != AX_PB_STATE_STOP) return false;
  }
  return true;
}

// The mixer took one of v's voices: the partner goes, the engine voice returns to the pool.
void AudioVoiceDropCallback(void* mixerVoice) {
  auto* vpb = static_cast<AXVPB*>(mixerVoice);
  auto* v = static_cast<AudioVoice_*>(vpb->userContext);
  if (v == nullptr) return;
  OSHostInterruptScope masked;
  if (Stereo(v)) {
    AXVPB* partner = vpb == v->voiceLPtr ? v->voiceRPtr : v->voiceLPtr;
    AXSetVoiceState(partner, AX_PB_STATE_STOP);
    AXFreeVoice(partner);
  }
  // The voice goes back whatever its auto-free flag says, since it has no mixer voices left to
  // play with. PoolReturn must not free them: one is the mixer's and the partner was freed above.
  ListUnlink(v);
  v->internalPlayMode = AUDIO_VOICE_MODE_IDLE;
  Finish(v);
  PoolReturn(v, false);
}

void PoolInit() {
  for (int i = 0; i < AUDIO_VOICE_QTY; ++i) {
    AudioVoice_& v = mAudioVoicePoolArr[i];
    v = AudioVoice_{};
    v.voiceId = static_cast<uint32_t>(i);
    v.internalPlayMode = AUDIO_VOICE_MODE_IDLE;
    // Linked in array order, so the first voice handed out is number 0. Later the most recently
    // returned one goes first.
    v.nextPtr = i + 1 < AUDIO_VOICE_QTY ? &mAudioVoicePoolArr[i + 1] : nullptr;
  }
  mAudioVoicePoolHeadPtr = &mAudioVoicePoolArr[0];
  mAudioVoiceListHeadPtr = nullptr;
  garbageCollectCounter = 0;
}

}  // namespace

void AudioVoiceInit() {
  OSHostInterruptScope masked;
  // The pool must be complete before the callback that walks the list is registered.
  PoolInit();
  AXRegisterCallback(FrameService);
}

void AudioVoiceClose() {}

AudioVoice_* AudioVoiceGet(AudioWaveRec_* wave, uint32_t flags) {
  OSHostInterruptScope masked;
  // The voice stays at the pool's head until its mixer voices are secured, so a failure leaves the
  // pool unchanged.
  AudioVoice_* v = mAudioVoicePoolHeadPtr;
  if (v == nullptr || wave == nullptr) return nullptr;
  // Song samples reach here with their own release index: it indexes a 28-entry table.
  v->releaseTime = wave->envRelRate > AUDIO_VOICE_REL_TIME_MAX ? AUDIO_VOICE_REL_TIME_MAX : wave->envRelRate;
  AXVPB* left = MixerVoiceGet(v);
  if (left == nullptr) return nullptr;
  // For a mono wave the right pointer stays equal to the left, which is the mark Stereo tests.
  AXVPB* right = left;
  if (wave->isStereo && (right = MixerVoiceGet(v)) == nullptr) {
    AXFreeVoice(left);
    return nullptr;
  }
  mAudioVoicePoolHeadPtr = v->nextPtr;
  v->nextPtr = nullptr;
  v->wavePtr = wave;
  v->voiceLPtr = left;
  v->voiceRPtr = right;
  v->internalFlags = 1;
  v->autoFreeCallbackPtr = nullptr;
  v->callbackDataPtr = nullptr;
  v->flags = flags;
  return v;
}

void AudioVoicePlay(AudioVoice_* v) {
  if (v == nullptr || v->wavePtr == nullptr || (v->internalFlags & 1) == 0) return;
  OSHostInterruptScope masked;
  const AudioWaveRec_* w = v->wavePtr;
  v->internalLoopCnt = w->loopCnt;
  v->internalPlayMode = w->playMode;
  // 0 tells LoopCount that no frame has passed yet.
  v->internalPrevAddr = 0;
  AXVPB* ch[2];
  for (int i = 0, n = Channels(v, ch); i < n; ++i) {
    const AudioAddrRec_& c = ChannelAddr(v, i);
    AXSetVoiceAdpcm(ch[i], i == 0 ? &w->adpcmL : &w->adpcmR);
    // Play begins at the wave's start and loops between the sustain addresses. A one-shot also
    // ends at the sustain end, so its record needs its last sample there.
    AXPBADDR a{w->playMode,    w->format,      c.sustainStartHi, c.sustainStartLo,
               c.sustainEndHi, c.sustainEndLo, c.waveStartHi,    c.waveStartLo};
    AXSetVoiceAddr(ch[i], &a);
    // Full volume without a ramp, so a voice played again sheds an earlier release.
    AXPBVE ve{0x7FFF, 0};
    AXSetVoiceVe(ch[i], &ve);
    // Set last, when addresses, coefficients and volume are in place. With interrupts masked, both
    // channels start in the same frame.
    AXSetVoiceState(ch[i], AX_PB_STATE_RUN);
  }
  ListUnlink(v);  // a voice started again is listed once
  v->nextPtr = mAudioVoiceListHeadPtr;
  mAudioVoiceListHeadPtr = v;
}

void AudioVoiceEnvelopRelease(AudioVoice_* v) {
  if (v == nullptr || v->releaseTime == 0 || v->voiceLPtr == nullptr) return;
  OSHostInterruptScope masked;
  uint32_t t = audioReleaseTimeTbl[v->releaseTime];
  if (v->releaseTime <= AUDIO_REL_MIXER_LAST) {
    AXVPB* ch[2];
    for (int i = 0, n = Channels(v, ch); i < n; ++i) {
      int32_t vol = ch[i]->pb.ve.currentVolume;
      // The ramp takes about t / 31.25 samples, which makes t microseconds at 32000 Hz. From
      // volume 32767 with t = 10000 the step is 102 and the ramp lasts some 321 samples, or 10 ms.
      int32_t step = static_cast<int32_t>(static_cast<uint32_t>(vol * 125 / 4) / t);
      // A step that would pass zero within the frame is cut to vol / 160. With t = 1000 the step
      // would be 1023; -204 is used, leaving 127 after 160 samples for ReleaseProgress to clear.
      ch[i]->pb.ve.currentDelta = static_cast<int16_t>(vol < 160 * step ? -(vol / 160) : -step);
      // The delta is written straight into the parameter block, so the sync bit has to be set by
      // hand for the mixer to take it over.
      ch[i]->sync |= AX_SYNC_USER_VE;
    }
  } else {
    // The left volume stands for both channels, since ReleaseProgress gives them the same value.
    v->internalEnvelopVolume = uint32_t{v->voiceLPtr->pb.ve.currentVolume} << 10;
    // Here t counts milliseconds, at 5 per frame: from full volume with t = 1000 the step is
    // -167767 and the release takes about 200 frames. The 64-bit type keeps the division by the
    // unsigned t signed.
    int64_t delta = -static_cast<int64_t>(v->internalEnvelopVolume) * 5 / t;
    // Re-begun at every frame, a long release would shrink its own step to 0 and never end: one
    // mixer volume unit per frame at least.
    if (delta == 0 && v->internalEnvelopVolume > 0) delta = -1024;
    v->internalEnvelopDelta = static_cast<int32_t>(delta);
  }
  v->internalPlayMode = AUDIO_VOICE_MODE_RELEASING;
}

void AudioVoiceStop(AudioVoice_* v) {
  if (v == nullptr || v->wavePtr == nullptr) return;
  OSHostInterruptScope masked;
  const AudioWaveRec_* w = v->wavePtr;
  // A voice already releasing or idle matches neither branch, so stopping it again doesn't restart
  // its release.
  if (v->internalPlayMode == AUDIO_VOICE_MODE_ONESHOT) {
    StateAll(v, AX_PB_STATE_STOP);
  } else if (v->internalPlayMode == AUDIO_VOICE_MODE_LOOPED) {
    if (w->loopReleaseEnd == 0) {
      if (v->releaseTime == 0)
        StateAll(v, AX_PB_STATE_STOP);
      else
        AudioVoiceEnvelopRelease(v);
      return;
    }
    // Stops LoopCount from counting passes in the release section.
    v->internalLoopCnt = 0;
    AXVPB* ch[2];
    for (int i = 0, n = Channels(v, ch); i < n; ++i) {
      const AudioAddrRec_& c = ChannelAddr(v, i);
      // Jumps to the release section at once, without waiting for the loop's end, and plays it
      // through once. With release time 0 no envelope follows and the section's end address ends
      // the voice.
      AXPBADDR a{0,
                 w->format,
                 c.releaseStartHi,
                 c.releaseStartLo,
                 c.releaseEndHi,
                 c.releaseEndLo,
                 c.releaseStartHi,
                 c.releaseStartLo};
      AXSetVoiceAddr(ch[i], &a);
    }
    AudioVoiceEnvelopRelease(v);
  }
}

void AudioVoiceHardStop(AudioVoice_* v) {
  if (v == nullptr) return;
  OSHostInterruptScope masked;
  StateAll(v, AX_PB_STATE_STOP);
  ListUnlink(v);
  // Without auto-free the voice keeps its mixer voices and can be played again; its callback isn't
  // run.
  if ((v->flags & AUDIO_VOICE_FLAG_AUTO_FREE) == 0) return;
  Finish(v);
  PoolReturn(v, true);
}

void GarbageCollector() {
  OSHostInterruptScope masked;
  AudioVoice_** p = &mAudioVoiceListHeadPtr;
  // After a removal p stays put, as its link already leads to the next voice. The unlinking must
  // come before PoolReturn, which reuses nextPtr for the pool.
  while (AudioVoice_* v = *p) {
    if (!Stopped(v)) {
      p = &v->nextPtr;
      continue;
    }
    *p = v->nextPtr;
    v->nextPtr = nullptr;
    v->internalPlayMode = AUDIO_VOICE_MODE_IDLE;
    if (v->flags & AUDIO_VOICE_FLAG_AUTO_FREE) {
      Finish(v);
      PoolReturn(v, true);
    }
  }
}

void FrameService() {
  {
    OSHostInterruptScope masked;
    // The collection waits until this walk is over, because it takes voices out of the list.
    for (AudioVoice_* v = mAudioVoiceListHeadPtr; v != nullptr; v = v->nextPtr) FrameVoice(v);
  }
  if (++garbageCollectCounter == 0) GarbageCollector();
}

void AudioVoicePitchSet(AudioVoice_* v, int32_t baseNote, int32_t note, float ratio) {
  if (v == nullptr || v->wavePtr == nullptr) return;
  // Index 127 is the wave's own pitch. A 16000 Hz wave has base ratio 0.5; twelve semitones up
  // gives index 139, factor 2, and so ratio 1.0. The interval comes from the baseNote passed in,
  // not from the wave's.
  float r = ratio * v->wavePtr->sampleRateRatio * AudioVoicePowerGet(note - baseNote + 127);
  OSHostInterruptScope masked;
  AXVPB* ch[2];
  for (int i = 0, n = Channels(v, ch); i < n; ++i) AXSetVoiceSrcRatio(ch[i], r);
}

namespace {

int32_t Level7(int32_t v) {
  // The volume and pan tables have 128 entries, so this limit also keeps their index in range.
  return v < 0 ? 0 : v > 127 ? 127 : v;
}

// A stereo voice: its left channel feeds the left pair only, its right channel the right pair.
void StereoMix(AudioVoice_* v, uint16_t left, uint16_t right) {
  AXPBMIX l{}, r{};
  l.vL = l.vAuxBL = left;
  r.vR = r.vAuxBR = right;
  AXSetVoiceMix(v->voiceLPtr, &l);
  AXSetVoiceMix(v->voiceRPtr, &r);
}

// Angular distance along the shorter arc, 0-180.
int32_t Arc(int32_t a, int32_t b) {
  int32_t d = (a - b) % 360;
  // The remainder of a negative difference is negative: 10 against 315 gives -305, which becomes
  // 55.
  if (d < 0) d += 360;
  return d > 180 ? 360 - d : d;
}

uint16_t SpeakerLevel(int32_t volume, int32_t direction, int32_t speaker) {
  int32_t d = Arc(direction, speaker);
  // The limit of 90 silences the farther speakers and keeps d inside the 90-entry table. Straight
  // ahead, both front speakers are 45 away and both rear ones 135, so the rear stays silent.
  // volume must already be limited to 0-127.
  return d < 90 ? static_cast<uint16_t>((audioVoiceTbl.volTbl[volume] * audioVoiceTbl.surroundTbl[d]) >> 9)
                : 0;
}

}  // namespace

void AudioVoiceVolumePanpotSet(AudioVoice_* v, int32_t volume, int32_t panpot) {
  if (v == nullptr || v->voiceLPtr == nullptr) return;
  volume = Level7(volume);
  panpot = Level7(panpot);
  // Two 8-bit factors give at most 65025, halved to 32512, so the level fits 16 bits.
  auto left = static_cast<uint16_t>((audioVoiceTbl.volTbl[volume] * audioVoiceTbl.panLTbl[panpot]) >> 1);
  auto right = static_cast<uint16_t>((audioVoiceTbl.volTbl[volume] * audioVoiceTbl.panRTbl[panpot]) >> 1);
  OSHostInterruptScope masked;
  if (Stereo(v)) {
    StereoMix(v, left, right);
    return;
  }
  AXPBMIX m{};
  m.vL = m.vAuxBL = left;
  m.vR = m.vAuxBR = right;
  AXSetVoiceMix(v->voiceLPtr, &m);
}

void AudioVoiceVolumeSurroundSet(AudioVoice_* v, int32_t volume, int32_t direction) {
  if (v == nullptr || v->voiceLPtr == nullptr) return;
  volume = Level7(volume);
  OSHostInterruptScope masked;
  auto flat = static_cast<uint16_t>(audioVoiceTbl.volTbl[volume] << 7);
  // A stereo voice ignores the direction: each channel keeps its own side, at equal level front
  // and rear.
  if (Stereo(v)) {
    StereoMix(v, flat, flat);
    return;
  }
  AXPBMIX m{};
  if (direction < 0) {
    m.vL = m.vR = m.vAuxBL = m.vAuxBR = flat;
  } else {
    // The speakers stand at the four diagonals, and the auxiliary B pair carries the rear. A sound
    // at exactly 45 degrees is heard from the front right alone, as its neighbours are 90 away.
    m.vL = SpeakerLevel(volume, direction, 315);
    m.vR = SpeakerLevel(volume, direction, 45);
    m.vAuxBL = SpeakerLevel(volume, direction, 225);
    m.vAuxBR = SpeakerLevel(volume, direction, 135);
  }
  AXSetVoiceMix(v->voiceLPtr, &m);
}

void AudioVoiceStreamEnable(AudioVoice_* v) {
  if (v == nullptr) return;
  OSHostInterruptScope masked;
  AXVPB* ch[2];
  // At a loop wrap the mixer keeps a stream voice's running ADPCM history instead of loading the
  // stored one, so new data behind the wrap decodes on without a break.
  for (int i = 0, n = Channels(v, ch); i < n; ++i) AXSetVoiceType(ch[i], AX_PB_TYPE_STREAM);
}

void AudioVoiceStreamLoopContextSet(AudioVoice_* v, uint8_t loopContextL, uint8_t loopContextR) {
  if (v == nullptr) return;
  OSHostInterruptScope masked;
  AXVPB* ch[2];
  for (int i = 0, n = Channels(v, ch); i < n; ++i) {
    // Gives just the predictor and scale for the loop start, with a history of 0, which suits
    // voices set to the stream type. A mono voice uses loopContextL.
    AXPBADPCMLOOP loop{i == 0 ? loopContextL : loopContextR, 0, 0};
    AXSetVoiceAdpcmLoop(ch[i], &loop);
  }
}

void AudioVoiceSysAdpcmRefresh(AudioVoice_* v) {
  if (v == nullptr || v->wavePtr == nullptr) return;
  OSHostInterruptScope masked;
  AXVPB* ch[2];
  for (int i = 0, n = Channels(v, ch); i < n; ++i) {
    // Hands the record's ADPCM state to the mixer voices again, so the owner must update the
    // record before the call.
    AXSetVoiceAdpcm(ch[i], i == 0 ? &v->wavePtr->adpcmL : &v->wavePtr->adpcmR);
  }
}
