// The device sink: SDL2 audio fed through a small ring; an underrun plays silence.
#include "Platform/Ai/Ai.h"
#include "Base/Log.h"

#if VK_WITH_SDL
#include <SDL.h>

#include <mutex>

#include "Platform/Ax/Ax.h"

namespace {

// Buffers mixed stereo frames between the time base, which writes them, and the SDL callback,
// which drains them at the device's pace. Pull and AiSdlWrite share the ring, its read position
// and its fill count under one mutex. The write position is derived from those two, so an empty
// and a full ring stay distinct. Without SDL2, stubs report no window and no device.
constexpr int kRingPairs = AX_SAMPLE_RATE / 4;  // 250 ms
int16_t gRing[2 * kRingPairs];
int gRead = 0, gFill = 0;  // in stereo pairs
std::mutex gRingLock;
SDL_AudioDeviceID gDevice = 0;

void Pull(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  // Four bytes make a pair, two 16-bit channels: a len of 2048 asks for 512 pairs.
  int pairs = len / 4;
  std::lock_guard<std::mutex> lock(gRingLock);
  for (int i = 0; i < pairs; ++i) {
    if (gFill == 0) {
      out[2 * i] = out[2 * i + 1] = 0;
      continue;
    }
    out[2 * i] = gRing[2 * gRead];
    out[2 * i + 1] = gRing[2 * gRead + 1];
    gRead = (gRead + 1) % kRingPairs;
    --gFill;
  }
}

}  // namespace

bool AiSdlWindowUp() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool AiSdlOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    VkLog(VK_LOG_ERROR, "AI: no audio device (%s); playing silently\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AX_SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = Pull;
  // The final 0 allows no format changes, so SDL converts if needed and Pull can rely on 16-bit
  // stereo.
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (gDevice == 0) {
    VkLog(VK_LOG_ERROR, "AI: no audio device (%s); playing silently\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens a device paused, so the ring is emptied before the next line lets Pull run.
  gRead = gFill = 0;
  SDL_PauseAudioDevice(gDevice, 0);
  return true;
}

// A full ring drops the new frame: the device is behind the time base.
void AiSdlWrite(const int16_t* stereo, int samples) {
  std::lock_guard<std::mutex> lock(gRingLock);
  for (int i = 0; i < samples && gFill < kRingPairs; ++i) {
    // With 8000 pairs, gRead 7998 and gFill 3, the next free slot wraps to 1.
    int at = (gRead + gFill) % kRingPairs;
    gRing[2 * at] = stereo[2 * i];
    gRing[2 * at + 1] = stereo[2 * i + 1];
    ++gFill;
  }
}

void AiSdlClose() {
  if (gDevice != 0) SDL_CloseAudioDevice(gDevice);
  gDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

#else

bool AiSdlWindowUp() {
  return false;
}
bool AiSdlOpen() {
  VkLog(VK_LOG_ERROR, "AI: built without SDL2: no audio device; playing silently\n");
  return false;
}
void AiSdlWrite(const int16_t*, int) {}
void AiSdlClose() {}

#endif
