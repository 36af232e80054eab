// Audio interface (AI) stand-in: the output that takes a mixed frame every 5 ms and plays it, on
// the host into a WAV file (--audio-out), an SDL2 audio device (in a window), or nowhere.
#pragma once

#include <cstdint>

// Starts the output (the engine passes no DMA stack): from now on every 5 ms of the time base
// one mixer frame is rendered (silence while the mixer is closed) and handed to the sinks.
void AIInit(uint8_t* stack);
// Stops the frames, finalises the WAV file and closes the device.
void AIReset();

// ---- host side of the stand-in ----
// Frames rendered since AIInit.
int64_t AIHostFramesGet();
// Writes the WAV file's sizes now (the reset path calls it before the process ends).
void AIHostFlush();
// Where each rendered frame goes besides the sinks (tests): 160 interleaved stereo pairs.
using AIHostFrameTapFn = void (*)(const int16_t* stereo, int samples, void* ctx);
void AIHostFrameTapSet(AIHostFrameTapFn fn, void* ctx);

// The sinks (AiWav.cpp, AiSdl.cpp).
bool AiWavOpen(const char* path);
void AiWavWrite(const int16_t* stereo, int samples);
void AiWavFinish(bool close);
// True once the window's video subsystem is up.
bool AiSdlWindowUp();
bool AiSdlOpen();
void AiSdlWrite(const int16_t* stereo, int samples);
void AiSdlClose();
