// The voice layer's state and tables, shared by its files and tests.
#pragma once

#include <cstdint>

#include "Source/Audio/AudioVoice.h"

struct AudioVoiceTables_ {
  uint8_t volTbl[128];
  uint8_t panRTbl[128];
  uint8_t panLTbl[128];
  uint16_t surroundTbl[90];
  float powerTbl[255];
};
extern const AudioVoiceTables_ audioVoiceTbl;
extern const uint32_t audioReleaseTimeTbl[AUDIO_VOICE_REL_TIME_MAX + 1];
constexpr uint32_t AUDIO_REL_MIXER_LAST = 12;  // 1-12 ramp in the mixer, 13-27 per frame

extern AudioVoice_ mAudioVoicePoolArr[AUDIO_VOICE_QTY];
extern AudioVoice_* mAudioVoicePoolHeadPtr;
extern AudioVoice_* mAudioVoiceListHeadPtr;
extern uint8_t garbageCollectCounter;

// The mixer's frame callback and the collection it runs every 256 frames.
void FrameService();
void GarbageCollector();
