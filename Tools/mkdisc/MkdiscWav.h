// WAV files for the audio kinds (sounds, song samples, stream chunks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MkdiscWave {
  uint32_t rate = 32000;
  std::vector<int16_t> left, right;  // right is empty for a mono file
};

// PCM WAV files of 8 or 16 bits, mono or stereo; a mistake throws MkdiscError naming the file.
MkdiscWave MkdiscWavRead(const std::string& path);
