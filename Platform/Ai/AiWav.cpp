// The file sink: 16-bit 32000-Hz stereo WAV, its sizes written at each finish.
#include <cstdio>
#include <cstring>

#include "Platform/Ai/Ai.h"
#include "Platform/Ax/Ax.h"

namespace {

// Streams samples after a 44-byte header that starts with a data size of zero, then rewrites that
// header as the data grows. AiWavWrite counts the bytes written and calls AiWavFinish after each
// further kFinishEvery bytes. A null gFile makes both do nothing.
FILE* gFile = nullptr;
uint32_t gDataBytes = 0;
uint32_t gSinceFinish = 0;
constexpr uint32_t kFinishEvery = 2 * 2 * AX_SAMPLE_RATE;  // a killed run still leaves a readable file

// Stores bytes by shifting, so the file is little-endian whatever the host's byte order.
void Le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Le32(uint8_t* p, uint32_t v) {
  Le16(p, static_cast<uint16_t>(v));
  Le16(p + 2, static_cast<uint16_t>(v >> 16));
}

void Header(uint8_t* h, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 640 data bytes give 676, in a file of 684.
  Le32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Le32(h + 16, 16);
  Le16(h + 20, 1);  // PCM
  Le16(h + 22, 2);
  Le32(h + 24, AX_SAMPLE_RATE);
  Le32(h + 28, AX_SAMPLE_RATE * 4);
  Le16(h + 32, 4);
  Le16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Le32(h + 40, dataBytes);
}

}  // namespace

bool AiWavOpen(const char* path) {
  gFile = std::fopen(path, "wb");
  if (gFile == nullptr) return false;
  gDataBytes = gSinceFinish = 0;
  uint8_t h[44];
  Header(h, 0);
  return std::fwrite(h, 1, sizeof h, gFile) == sizeof h;
}

void AiWavWrite(const int16_t* stereo, int samples) {
  if (gFile == nullptr) return;
  uint8_t buf[4 * AX_FRAME_SAMPLES];
  // buf holds a single mixer frame, so samples beyond AX_FRAME_SAMPLES are dropped.
  int n = samples > AX_FRAME_SAMPLES ? AX_FRAME_SAMPLES : samples;
  for (int i = 0; i < 2 * n; ++i) Le16(buf + 2 * i, static_cast<uint16_t>(stereo[i]));
  size_t bytes = 4 * static_cast<size_t>(n);
  if (std::fwrite(buf, 1, bytes, gFile) != bytes) return;
  gDataBytes += static_cast<uint32_t>(bytes);
  gSinceFinish += static_cast<uint32_t>(bytes);
  if (gSinceFinish >= kFinishEvery) AiWavFinish(false);
}

void AiWavFinish(bool close) {
  if (gFile == nullptr) return;
  gSinceFinish = 0;
  uint8_t h[44];
  Header(h, gDataBytes);
  // The position is restored after the header is rewritten, so that the next samples append
  // instead of overwriting the start.
  long at = std::ftell(gFile);
  std::fseek(gFile, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, gFile);
  std::fseek(gFile, at, SEEK_SET);
  std::fflush(gFile);
  if (close) {
    std::fclose(gFile);
    gFile = nullptr;
  }
}
