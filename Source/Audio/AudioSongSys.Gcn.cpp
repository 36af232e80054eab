// Songs' console layer: the sequencer alarm and what it applies (notes on and off, controls,
// programs, bends), the note voices and their updates, stops, pauses and resumes.
#include "Platform/Os/OsAlarm.h"
#include "Source/Audio/AudioLocal.h"

namespace {

constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kControl = 0xB0, kProgram = 0xC0, kBend = 0xE0;
constexpr uint16_t kCtlVolume = 7, kCtlPan = 10, kCtlExpression = 11, kCtlLoop = 104;

bool In3d(const AudioSongPlayerRec_* p) {
  return (p->flags & AUDIO_POS_3D) != 0;
}

// The first sample, in stored order, whose key range holds the key.
AudioInstSampleRec_* SampleFor(AudioSongInstRec_* inst, uint32_t key) {
  for (uint32_t i = 0; i < inst->sampleCnt; ++i) {
    AudioInstSampleRec_* s = &inst->sampleArr[i];
    if (s->lowNote <= key && key <= s->highNote) return s;
  }
  return nullptr;
}

// A note that loses its voice: no callback, the voice stopped at once, the record freed.
void NoteHardStop(AudioSongNote_* n) {
  if (n->voicePtr != nullptr) {
    n->voicePtr->autoFreeCallbackPtr = nullptr;
    n->voicePtr->callbackDataPtr = nullptr;
    AudioVoiceHardStop(n->voicePtr);
  }
  AudioSongNoteFree(n);
}

void KeyHardStop(AudioSongNote_** list) {
  AudioSongNote_* n = *list;
  *list = nullptr;
  while (n != nullptr) {
    AudioSongNote_* next = n->nextPtr;
    NoteHardStop(n);
    n = next;
  }
}

void NoteVoiceLevel(AudioSongPlayerRec_* p, AudioSongChannelStruct_* ch, AudioVoice_* v, uint32_t velocity) {
  if (In3d(p))
    AudioVoiceVolumeSurroundSet(v, AudioSongNoteSurroundVolume(p, ch, velocity), p->direction);
  else
    AudioVoiceVolumePanpotSet(v, AudioSongNoteVolume(p, ch, velocity), static_cast<int32_t>(ch->panpot));
}

// The voice's end, in the mixer interrupt (or where it is hard-stopped): its note leaves the key.
void NoteFreeCallback(AudioVoice_* voice) {
  auto** list = static_cast<AudioSongNote_**>(voice->callbackDataPtr);
  if (list == nullptr) return;
  AudioIntrScope masked;
  for (AudioSongNote_** at = list; *at != nullptr; at = &(*at)->nextPtr) {
    if ((*at)->voicePtr == voice) {
      AudioSongNote_* n = *at;
      *at = n->nextPtr;
      AudioSongNoteFree(n);
      return;
    }
  }
}

void NotePlay(AudioSongPlayerRec_* p, uint32_t channel, uint32_t key, uint32_t velocity) {
  AudioSongChannelStruct_* ch = &p->channel[channel];
  if (ch->instrumentPtr == nullptr || key >= AUDIO_SONG_KEY_QTY) return;
  AudioInstSampleRec_* smp = SampleFor(ch->instrumentPtr, key);
  if (smp == nullptr) return;
  AudioSongNote_** list = &ch->notesPtrArr[key];
  if (smp->waveRec.playMode == AUDIO_VOICE_MODE_ONESHOT) KeyHardStop(list);
  AudioSongNote_* n = AudioSongNoteAlloc();
  if (n == nullptr) return;
  AudioVoice_* v = AudioVoiceGet(&smp->waveRec, AUDIO_VOICE_FLAG_AUTO_FREE);
  if (v == nullptr) {
    AudioSongNoteFree(n);
    return;
  }
  AudioVoicePitchSet(v, smp->waveRec.baseNote, static_cast<int32_t>(key), AudioSongBendRatio(ch));
  NoteVoiceLevel(p, ch, v, velocity);
  n->note = static_cast<uint8_t>(key);
  n->velocity = static_cast<uint8_t>(velocity);
  n->baseNote = smp->waveRec.baseNote;
  n->playMode = static_cast<uint8_t>(smp->waveRec.playMode);
  n->voicePtr = v;
  v->autoFreeCallbackPtr = NoteFreeCallback;
  v->callbackDataPtr = list;
  {
    AudioIntrScope masked;
    n->nextPtr = *list;
    *list = n;
  }
  AudioVoicePlay(v);
}

// One-shot notes play to their end; otherwise every note on the key gets the musical stop.
void NoteStop(AudioSongPlayerRec_* p, uint32_t channel, uint32_t key) {
  if (key >= AUDIO_SONG_KEY_QTY) return;
  AudioIntrScope masked;
  AudioSongNote_* head = p->channel[channel].notesPtrArr[key];
  if (head == nullptr || head->playMode == AUDIO_VOICE_MODE_ONESHOT) return;
  for (AudioSongNote_* n = head; n != nullptr; n = n->nextPtr) AudioVoiceStop(n->voicePtr);
}

void BendApply(AudioSongPlayerRec_* p, uint32_t channel, uint32_t pitch) {
  AudioSongChannelStruct_* ch = &p->channel[channel];
  ch->pitch = pitch > 0x3FFF ? 0x3FFF : pitch;
  float ratio = AudioSongBendRatio(ch);
  AudioIntrScope masked;
  for (AudioSongNote_* head : ch->notesPtrArr) {
    for (AudioSongNote_* n = head; n != nullptr; n = n->nextPtr)
      AudioVoicePitchSet(n->voicePtr, n->baseNote, n->note, ratio);
  }
}

// True when a loop control moved the song to its first loop point (the rest of the batch is
// skipped). A song without loop points ignores the control.
bool ControlApply(AudioSongPlayerRec_* p, uint32_t channel, const AudioSongEventRec_& e) {
  AudioSongChannelStruct_* ch = &p->channel[channel];
  uint32_t value = e.data2 > 127 ? 127 : e.data2;
  switch (e.data1) {
    case kCtlVolume:
    case kCtlExpression:
      (e.data1 == kCtlVolume ? ch->volume : ch->expression) = value;
      AudioSongSysChannelNoteUpdate(p, channel);
      return false;
    case kCtlPan:
      ch->panpot = value;
      if (!In3d(p)) AudioSongSysChannelNoteVolPanUpdate(p, channel);
      return false;
    case kCtlLoop: {
      AudioSongRec_* s = p->songPtr;
      if (s->loopPointCnt == 0) return false;
      p->curEventBatchPtr = &s->loopPointArr[0];
      p->tickTime = s->loopPointArr[0].tickTime;
      return true;
    }
    default:
      return false;
  }
}

bool EventApply(AudioSongPlayerRec_* p, AudioSongEventBatchRec_* batch) {
  for (uint32_t i = 0; i < batch->eventCnt; ++i) {
    const AudioSongEventRec_& e = batch->eventArr[i];
    uint32_t channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
      case kNoteOn:
        if (e.data2 > 0) {
          NotePlay(p, channel, e.data1, e.data2 > 127 ? 127 : e.data2);
          break;
        }
        [[fallthrough]];
      case kNoteOff:
        NoteStop(p, channel, e.data1);
        break;
      case kControl:
        if (ControlApply(p, channel, e)) return true;
        break;
      case kProgram:
        if (e.data1 < p->songPtr->instCnt) p->channel[channel].instrumentPtr = &p->songPtr->instArr[e.data1];
        break;
      case kBend:
        BendApply(p, channel, e.data1);
        break;
      default:
        break;
    }
  }
  p->curEventBatchPtr = batch->nextPtr;
  return false;
}

void AlarmArm(AudioSongPlayerRec_* p) {
  OSSetPeriodicAlarm(&p->sequencerAlarm, OSGetTime(), OSMicrosecondsToTicks(p->songPtr->delta),
                     AudioSongSysSequencer);
}

}  // namespace

void AudioSongSysAlarmCreate(AudioSongPlayerRec_* p) {
  OSCreateAlarm(&p->sequencerAlarm);
}

void AudioSongSysChannelNoteVolPanUpdate(AudioSongPlayerRec_* p, uint32_t channel) {
  AudioSongChannelStruct_* ch = &p->channel[channel];
  AudioIntrScope masked;
  for (AudioSongNote_* head : ch->notesPtrArr) {
    for (AudioSongNote_* n = head; n != nullptr; n = n->nextPtr)
      AudioVoiceVolumePanpotSet(n->voicePtr, AudioSongNoteVolume(p, ch, n->velocity),
                                static_cast<int32_t>(ch->panpot));
  }
}

void AudioSongSysChannelNoteSurroundUpdate(AudioSongPlayerRec_* p, uint32_t channel) {
  AudioSongChannelStruct_* ch = &p->channel[channel];
  AudioIntrScope masked;
  for (AudioSongNote_* head : ch->notesPtrArr) {
    for (AudioSongNote_* n = head; n != nullptr; n = n->nextPtr)
      AudioVoiceVolumeSurroundSet(n->voicePtr, AudioSongNoteSurroundVolume(p, ch, n->velocity), p->direction);
  }
}

void AudioSongSysChannelNoteUpdate(AudioSongPlayerRec_* p, uint32_t channel) {
  if (In3d(p))
    AudioSongSysChannelNoteSurroundUpdate(p, channel);
  else
    AudioSongSysChannelNoteVolPanUpdate(p, channel);
}

// Note lists are kept: notes of a song that ended softly still wait there for their voices.
void AudioSongSysPlay(AudioSongPlayerRec_* p, AudioSongRec_* song) {
  if (p->songPtr == song) {
    AudioSongSysResume(p);
    return;
  }
  AudioSongSysStop(p, AUDIO_SONG_STOP_OTHER);
  AudioIntrScope masked;
  for (uint32_t c = 0, k = 0; c < AUDIO_SONG_CHANNEL_QTY; ++c) {
    AudioSongChannelStruct_* ch = &p->channel[c];
    ch->instrumentPtr = nullptr;
    if (song->usedChannel[c] != 0 && k < song->instCnt) ch->instrumentPtr = &song->instArr[k++];
    AudioSongChannelDefaults(ch);
  }
  p->tickTime = 0;
  p->playbackCountdown = 0;
  p->playbackState = 0;
  p->curEventBatchPtr = song->eventBatchCnt > 0 ? &song->eventBatchArr[0] : nullptr;
  p->songPtr = song;
  AlarmArm(p);
}

void AudioSongSysStop(AudioSongPlayerRec_* p, uint32_t stopType) {
  AudioIntrScope masked;
  if (p->songPtr == nullptr) return;
  p->songPtr = nullptr;
  p->curEventBatchPtr = nullptr;
  OSCancelAlarm(&p->sequencerAlarm);
  for (AudioSongChannelStruct_& ch : p->channel) {
    for (AudioSongNote_*& head : ch.notesPtrArr) {
      if (stopType == AUDIO_SONG_STOP_END) {
        // The musical stop would cut a one-shot wave: as at a note-off, one-shot notes play out.
        for (AudioSongNote_* n = head; n != nullptr; n = n->nextPtr) {
          if (n->playMode != AUDIO_VOICE_MODE_ONESHOT) AudioVoiceStop(n->voicePtr);
        }
      } else {
        KeyHardStop(&head);
      }
    }
  }
}

void AudioSongSysPause(AudioSongPlayerRec_* p) {
  AudioIntrScope masked;
  if (p->songPtr == nullptr || p->playbackState != 0) return;
  OSCancelAlarm(&p->sequencerAlarm);
  p->playbackState = 1;
}

void AudioSongSysResume(AudioSongPlayerRec_* p) {
  AudioIntrScope masked;
  if (p->songPtr == nullptr || p->playbackState == 0) return;
  p->playbackState = 0;
  AlarmArm(p);
}

// The alarm handler, under the interrupt lock. At most one batch falls due per tick, and at most
// one loop jump is followed: a loop point whose own events hold the loop control jumps again at
// the next tick instead of spinning here.
void AudioSongSysSequencer(OSAlarm* alarm, OSContext*) {
  auto* p = reinterpret_cast<AudioSongPlayerRec_*>(alarm);
  if (!AudioEngineIsOpen() || p->songPtr == nullptr) return;
  if (p->curEventBatchPtr == nullptr) {
    AudioSongSysStop(p, AUDIO_SONG_STOP_END);
    return;
  }
  if (p->tickTime >= p->curEventBatchPtr->tickTime) {
    if (EventApply(p, p->curEventBatchPtr) && p->curEventBatchPtr != nullptr)
      EventApply(p, p->curEventBatchPtr);
  }
  ++p->tickTime;
  if (p->playbackCountdown != 0 && --p->playbackCountdown == 0) AudioSongSysPause(p);
}

// A closed mixer leaves callbacks undelivered, and an unloaded song's waves go away: such notes
// are taken off their keys here. A null song means every note.
void AudioSongSysNotesOfSongStop(const AudioSongRec_* song) {
  AudioIntrScope masked;
  for (uint32_t i = 0; i < mSongSlotCount && mSongPlayerArr != nullptr; ++i) {
    for (AudioSongChannelStruct_& ch : mSongPlayerArr[i].channel) {
      for (AudioSongNote_*& head : ch.notesPtrArr) {
        for (AudioSongNote_** at = &head; *at != nullptr;) {
          AudioSongNote_* n = *at;
          const AudioWaveRec_* w = n->voicePtr != nullptr ? n->voicePtr->wavePtr : nullptr;
          bool ofSong =
              song == nullptr ||
              (song->sampleArr != nullptr && w != nullptr &&
               reinterpret_cast<const uint8_t*>(w) >= reinterpret_cast<const uint8_t*>(song->sampleArr) &&
               reinterpret_cast<const uint8_t*>(w) <
                   reinterpret_cast<const uint8_t*>(song->sampleArr + song->sampleCnt));
          if (!ofSong) {
            at = &n->nextPtr;
            continue;
          }
          *at = n->nextPtr;
          NoteHardStop(n);
        }
      }
    }
  }
}
