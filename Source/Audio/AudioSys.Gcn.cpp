// The audio module's console layer: the output interface, the mixer's open and close, the
// transfer queue's and audio memory's resets, and interrupt masking.
#include "Platform/Ai/Ai.h"
#include "Platform/Ar/Ar.h"
#include "Platform/Ax/Ax.h"
#include "Platform/Os/OsInterrupt.h"
#include "Source/Audio/AudioLocal.h"

void AudioSysBoot() {
  AIInit(nullptr);
}

void AudioSysQuit() {
  ARReset();
  AIReset();
}

void AudioSysWaveOutOpen() {
  AXInit();
  AXSetMode(AX_MODE_DPL2);
}

// Voice calls after this are harmless: the kernels shut down after the mixer.
void AudioSysWaveOutClose() {
  AXQuit();
}

int32_t AudioSysIntrDisable() {
  return OSDisableInterrupts();
}

void AudioSysIntrRestore(int32_t level) {
  OSRestoreInterrupts(level);
}
