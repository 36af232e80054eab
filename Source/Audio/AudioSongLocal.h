// Songs: the song kind of audio members (a MIDI-like score with its own sampled instruments) and
// the player slots whose sequencer alarm plays them.
#pragma once

#include <cstdint>

#include "Platform/Os/OsAlarm.h"
#include "Platform/Rw/RwTypes.h"
#include "Source/Audio/AudioVoice.h"

constexpr uint32_t AUDIO_SONG_DATA_SIZE = 36;
constexpr uint32_t AUDIO_SONG_CHANNEL_QTY = 16;
constexpr uint32_t AUDIO_SONG_KEY_QTY = 128;
constexpr uint32_t AUDIO_SONG_BEND_RANGE_MAX = 24;

struct AudioSongEventRec_ {
  uint16_t data1;  // key, controller, program or 14-bit bend
  uint8_t data2;   // velocity or controller value
  uint8_t status;  // event type in the high nibble, channel in the low one
};

struct AudioSongEventBatchRec_ {
  AudioSongEventBatchRec_* nextPtr;  // null after the last
  uint32_t tickTime;
  uint32_t eventCnt;
  AudioSongEventRec_* eventArr;
};

struct AudioInstSampleRec_ {
  AudioWaveRec_ waveRec;
  uint8_t lowNote, highNote;  // the keys it serves
};

struct AudioSongInstRec_ {
  uint32_t sampleCnt;
  AudioInstSampleRec_* sampleArr;
};

struct AudioSongRec_ {
  uint32_t delta;  // tick length in microseconds, never 0
  uint32_t instCnt, eventCnt, eventBatchCnt, loopPointCnt;
  AudioSongInstRec_* instArr;
  AudioSongEventRec_* eventArr;  // the start of the one block the song owns
  AudioSongEventBatchRec_* eventBatchArr;
  AudioSongEventBatchRec_* loopPointArr;  // loop points held as batches
  uint8_t usedChannel[AUDIO_SONG_CHANNEL_QTY];
  uint32_t sampleCnt;  // all instruments' samples, laid out one after another
  AudioInstSampleRec_* sampleArr;
};

struct AudioSongNote_ {
  AudioSongNote_* nextPtr;  // the next note on the same key (or in the free store)
  AudioVoice_* voicePtr;
  uint8_t baseNote, note, velocity, playMode;
};

struct AudioSongChannelStruct_ {
  AudioSongInstRec_* instrumentPtr;  // null: the channel is silent
  AudioSongNote_* notesPtrArr[AUDIO_SONG_KEY_QTY];
  uint32_t upperRange, lowerRange;      // bend ranges in semitones, at most 24
  uint32_t expression, volume, panpot;  // 0-127
  uint32_t pitch;                       // 14-bit bend, 0x2000 the centre
};

struct AudioSongPlayerRec_ {
  OSAlarm sequencerAlarm;  // first: the handler casts the alarm back to its player
  uint32_t slotIndex;
  AudioSongChannelStruct_ channel[AUDIO_SONG_CHANNEL_QTY];
  AudioSongRec_* songPtr;
  AudioSongEventBatchRec_* curEventBatchPtr;
  uint32_t flags;  // AUDIO_POS_3D, AUDIO_POS_CHANGED
  RwV3d pos;
  int32_t inCircle, direction, distantVol;
  uint32_t volume;  // 0-255
  uint16_t falloffStart, falloffEnd;
  uint32_t tickTime;
  uint32_t playbackCountdown;  // ticks left of a timed play, 0 for none
  int32_t playbackState;       // 0 running, 1 paused
};

extern AudioSongPlayerRec_* mSongPlayerArr;

enum AudioSongStopType_ : uint32_t {
  AUDIO_SONG_STOP_CLOSE = 0,  // engine close or song unload
  AUDIO_SONG_STOP_END = 1,    // the song ended: musical stops, records left to the voices
  AUDIO_SONG_STOP_OTHER = 2,  // another song starts
  AUDIO_SONG_STOP_SCRIPT = 3,
};

// Shared between the song files (AudioSong.cpp, AudioSongSys.Gcn.cpp, VkeAudioSong.cpp).
AudioSongPlayerRec_* AudioSongPlayerGet(uint32_t slot);
AudioSongRec_* AudioSongGet(uint32_t guid);
void AudioSongChannelDefaults(AudioSongChannelStruct_* ch);
float AudioSongBendRatio(const AudioSongChannelStruct_* ch);
// (channel volume x expression x velocity x slot volume) >> 22, 0-124.
int32_t AudioSongNoteVolume(const AudioSongPlayerRec_* p, const AudioSongChannelStruct_* ch,
                            uint32_t velocity);
int32_t AudioSongNoteSurroundVolume(const AudioSongPlayerRec_* p, const AudioSongChannelStruct_* ch,
                                    uint32_t velocity);
void AudioSongSysChannelNoteSurroundUpdate(AudioSongPlayerRec_* p, uint32_t channel);
void AudioSongSysChannelNoteVolPanUpdate(AudioSongPlayerRec_* p, uint32_t channel);
// Whichever of the two the slot's 3-D state asks for.
void AudioSongSysChannelNoteUpdate(AudioSongPlayerRec_* p, uint32_t channel);
void AudioSongSysPlay(AudioSongPlayerRec_* p, AudioSongRec_* song);
void AudioSongSysStop(AudioSongPlayerRec_* p, uint32_t stopType);
void AudioSongSysPause(AudioSongPlayerRec_* p);
void AudioSongSysResume(AudioSongPlayerRec_* p);
void AudioSongSysAlarmCreate(AudioSongPlayerRec_* p);
void AudioSongSysSequencer(OSAlarm* alarm, OSContext* context);
// Hard-stops (type 0) every note of every slot whose voice plays one of the song's samples.
void AudioSongSysNotesOfSongStop(const AudioSongRec_* song);
// The fixed store of note records (the alarm takes them, the mixer interrupt returns them).
AudioSongNote_* AudioSongNoteAlloc();
void AudioSongNoteFree(AudioSongNote_* note);
uint32_t AudioSongNoteFreeCount();
