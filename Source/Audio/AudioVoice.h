// The audio module's voice layer: the playable wave records that sounds, song samples and disc
// streams fill, and the engine voices (one mixer voice for mono, two for stereo) that play them.
#pragma once

#include <cstdint>

#include "Platform/Ax/Ax.h"

// One channel's play addresses: five 32-bit mixer addresses split in halves. Mixer addresses
// count in the format's unit: bytes (8-bit PCM), samples (16-bit PCM), nibbles (ADPCM).
struct AudioAddrRec_ {
  uint16_t waveStartHi, waveStartLo;        // first sample
  uint16_t sustainStartHi, sustainStartLo;  // loop start
  uint16_t sustainEndHi, sustainEndLo;      // loop end: the last sample of the loop
  uint16_t releaseStartHi, releaseStartLo;  // the release section after the loop; 0 and 0: none
  uint16_t releaseEndHi, releaseEndLo;
};

struct AudioWaveRec_ {
  float sampleRateRatio;  // sampleRate / 32000
  uint32_t sampleRate;    // Hz
  uint32_t numSampleFrames;
  uint32_t loopSustainStart;  // sample offsets from the wave's start, as stored
  uint32_t loopSustainEnd;
  uint32_t loopReleaseStart;
  uint32_t loopReleaseEnd;
  uint32_t aramAddr;  // byte address of the data in audio memory
  AudioAddrRec_ addrL, addrR;
  AXPBADPCM adpcmL, adpcmR;  // PCM: all 0 but gain (0x800 16-bit, 0x100 8-bit)
  uint16_t playMode;         // 0 one-shot, 1 looped (the mixer's loop flag at start)
  uint16_t isStereo;
  uint16_t format;     // AX_PB_FORMAT_*
  uint8_t loopCnt;     // passes through the loop; 0 loops until stopped
  uint8_t waveType;    // bit 0 16-bit, bit 1 stereo
  uint8_t baseNote;    // the note at which the wave plays at its own rate
  uint8_t envRelRate;  // release-time index 0-27
};

constexpr int AUDIO_VOICE_QTY = 48;
constexpr uint32_t AUDIO_VOICE_FLAG_AUTO_FREE = 0x1;
constexpr uint32_t AUDIO_VOICE_REL_TIME_MAX = 27;  // the last release-time index

enum AudioVoicePlayMode_ : uint32_t {
  AUDIO_VOICE_MODE_ONESHOT = 0,
  AUDIO_VOICE_MODE_LOOPED = 1,
  AUDIO_VOICE_MODE_RELEASING = 2,
  AUDIO_VOICE_MODE_IDLE = 3,
};

struct AudioVoice_;
// Called with the voice when it finishes or is taken away; the owner must not use it afterwards.
using AudioVoiceCallback = void (*)(AudioVoice_* voice);

struct AudioVoice_ {
  AudioVoice_* nextPtr;  // free pool or active list
  AudioWaveRec_* wavePtr;
  AXVPB* voiceLPtr;
  AXVPB* voiceRPtr;        // the same as voiceLPtr for a mono wave
  uint32_t voiceId;        // 0-47; sounds use it as their play slot
  uint32_t internalFlags;  // bit 0: holds mixer voices
  uint32_t internalLoopCnt;
  uint32_t internalPlayMode;       // AudioVoicePlayMode_
  uint32_t internalPrevAddr;       // left play address at the previous frame; 0 before the first
  uint32_t internalEnvelopVolume;  // frame-stepped release: mixer volume << 10
  int32_t internalEnvelopDelta;    // its change per frame
  AudioVoiceCallback autoFreeCallbackPtr;
  void* callbackDataPtr;
  uint32_t releaseTime;  // release-time index, from the wave's envRelRate
  uint32_t flags;        // AUDIO_VOICE_FLAG_*
};

// Fills the pool and installs the frame callback (after AXInit).
void AudioVoiceInit();
void AudioVoiceClose();
// A voice for the wave, holding its mixer voices, not yet started; null when the pool or the
// mixer has none (nothing stays taken) or the wave is null.
AudioVoice_* AudioVoiceGet(AudioWaveRec_* wave, uint32_t flags);
void AudioVoicePlay(AudioVoice_* voice);
// The musical stop: release section and envelope, or at once where the wave has none.
void AudioVoiceStop(AudioVoice_* voice);
// At once; an auto-free voice goes back to the pool after its callback.
void AudioVoiceHardStop(AudioVoice_* voice);
void AudioVoiceEnvelopRelease(AudioVoice_* voice);
// ratio × the wave's base ratio × 2^((note − baseNote) / 12); the interval is limited to ±127.
void AudioVoicePitchSet(AudioVoice_* voice, int32_t baseNote, int32_t note, float ratio);
// volume 0-127, panpot 0-127 (0 left).
void AudioVoiceVolumePanpotSet(AudioVoice_* voice, int32_t volume, int32_t panpot);
// direction in degrees clockwise from ahead (0-360), negative for none.
void AudioVoiceVolumeSurroundSet(AudioVoice_* voice, int32_t volume, int32_t direction);
void AudioVoiceStreamEnable(AudioVoice_* voice);
void AudioVoiceStreamLoopContextSet(AudioVoice_* voice, uint8_t loopContextL, uint8_t loopContextR);
void AudioVoiceSysAdpcmRefresh(AudioVoice_* voice);

// The semitone ratio table: 2^((index − 127) / 12), the index limited to 0-254.
float AudioVoicePowerGet(int32_t index);
