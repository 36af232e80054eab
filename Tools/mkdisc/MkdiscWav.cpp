// WAV files for the audio kinds.
#include "Tools/mkdisc/MkdiscWav.h"

#include <fstream>
#include <iterator>

#include "Tools/mkdisc/Mkdisc.h"

namespace {

// Decodes a WAV file into 16-bit samples, one list per channel. MkdiscWavRead loads the whole file
// and walks its chunks: the format chunk sets the channels, rate and sample size that the data
// chunk needs, so it has to come first, and other chunks are skipped. Le reads the little-endian
// fields and relies on its caller for the bounds.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

}  // namespace

// PCM WAV files of 8 or 16 bits, mono or stereo.
MkdiscWave MkdiscWavRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MkdiscError("cannot read " + path);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    throw MkdiscError(path + ": not a WAV file");
  MkdiscWave w;
  uint32_t channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    size_t size = Le(b, at + 4, 4), body = at + 8;
    // The loop condition keeps body within the file, so the subtraction can't go below zero,
    // whereas body + size could overflow a 32-bit size_t.
    if (size > b.size() - body) throw MkdiscError(path + ": chunk " + id + " runs past the end");
    if (id == "fmt " && size >= 16) {
      if (Le(b, body, 2) != 1) throw MkdiscError(path + ": only PCM WAV files are supported");
      channels = Le(b, body + 2, 2);
      w.rate = Le(b, body + 4, 4);
      bits = Le(b, body + 14, 2);
      if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        throw MkdiscError(path + ": a sound is mono or stereo, 8 or 16 bits");
    } else if (id == "data") {
      if (channels == 0) throw MkdiscError(path + ": data before the format");
      // One sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4 bytes. An incomplete group
      // at the end is dropped.
      size_t step = channels * bits / 8;
      for (size_t f = body; f + step <= body + size; f += step) {
        for (uint32_t c = 0; c < channels; ++c) {
          size_t p = f + c * bits / 8;
          // WAV stores 8-bit samples unsigned around 128, so 0, 128 and 255 become -32768, 0 and
          // 32512.
          int16_t s = bits == 16 ? int16_t(Le(b, p, 2)) : int16_t((int(b[p]) - 128) * 256);
          (c == 0 ? w.left : w.right).push_back(s);
        }
      }
    }
    // Chunks start at even distances, so a body of 5 bytes is followed by one byte of padding.
    at = body + size + (size & 1);
  }
  if (channels == 0) throw MkdiscError(path + ": no format chunk");
  return w;
}
