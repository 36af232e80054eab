// Shared inside the mixer stand-in: the voice pool and the frame's buses.
#pragma once

#include "Platform/Ax/Ax.h"

struct AxState_ {
  AXVPB voices[AX_MAX_VOICES];
  int voiceLimit = AX_MAX_VOICES;
  int32_t open = 0;
  uint32_t mode = 0;
  AXUserCallback userCallback = nullptr;
  AXHostBusCaptureFn capture = nullptr;
  void* captureCtx = nullptr;
  int32_t buses[4][AX_FRAME_SAMPLES];  // front L, front R, rear L, rear R
};

extern AxState_ axState;

// Mixes one running voice into the buses (AxMix.cpp).
void AxVoiceMix(AXVPB* vpb);
