// Stream index records and DSP-ADPCM chunks. The encoder decodes as the mixer does (rounded,
// clamped, 11-bit coefficients), so each frame's history is the one the mixer will have.
#include "Tools/MbrWriter/MbrAudioStream.h"

#include <algorithm>
#include <cstdint>

#include "Tools/MbrWriter/MbrAudio.h"

// Encodes PCM in 14-sample frames by trying each coefficient pair with each shift from 0 to 12 and
// keeping the least squared error. Try rebuilds the samples as it encodes, and the winner's last
// two become the next frame's history, so frames must be encoded in order. Stereo chunks encode
// each channel on its own and interleave the results afterwards.
const int16_t kMbrAdpcmCoefs[16] = {0,    0,     2048, 0,     4096, -2048, 3584, -1536,
                                    3072, -1024, 3840, -1856, 1024, 0,     2560, -512};

namespace {

int16_t Clamp16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

// The error starts at the maximum so that the first candidate tried replaces the empty choice.
struct FrameChoice {
  uint8_t ps = 0;
  uint8_t nibbles[14] = {};
  int16_t yn1 = 0, yn2 = 0;
  int64_t error = INT64_MAX;
};

FrameChoice Try(const int16_t* x, int pred, int shift, int16_t yn1, int16_t yn2) {
  FrameChoice c;
  c.ps = static_cast<uint8_t>(pred << 4 | shift);
  c.error = 0;
  int64_t c1 = kMbrAdpcmCoefs[2 * pred], c2 = kMbrAdpcmCoefs[2 * pred + 1];
  for (int i = 0; i < 14; ++i) {
    int64_t p = c1 * yn1 + c2 * yn2;
    // The target is scaled by 2048 to match the prediction, whose coefficients carry 11 fractional
    // bits.
    int64_t want = (int64_t{x[i]} << 11) - p;
    int64_t step = int64_t{1} << (shift + 11);
    // Division truncates toward zero, so negatives are negated first to round evenly: with a step
    // of 2048, 3072 gives 2 and -3072 gives -2.
    int64_t n = want >= 0 ? (want + step / 2) / step : -((-want + step / 2) / step);
    n = std::clamp<int64_t>(n, -8, 7);
    // Adding 1024, half of 2048, rounds to nearest before the shift drops the fractional bits.
    int16_t y = Clamp16(((n << shift << 11) + p + 1024) >> 11);
    // Keeps the low four bits in two's complement, so -3 is stored as 13.
    c.nibbles[i] = static_cast<uint8_t>(n & 15);
    int64_t e = int64_t{x[i]} - y;
    c.error += e * e;
    yn2 = yn1;
    yn1 = y;
  }
  c.yn1 = yn1;
  c.yn2 = yn2;
  return c;
}

}  // namespace

void MbrStreamIndexRecord(MbrMember& m, uint32_t guid, int32_t rttiId,
                          const std::vector<MbrStreamChunkIo>& chunks) {
  MbrBytes& b = MbrAudioRecord(m, kMbrAudioStream, guid, rttiId);
  b.S32(static_cast<int32_t>(chunks.size()));
  for (const MbrStreamChunkIo& c : chunks)
    b.U32(c.guid).U8(c.stereo ? 1 : 0).U8(c.loopCnt).U16(c.sampleRate).U32(c.offset).U32(c.length);
}

MbrData MbrAdpcmChannel(const std::vector<int16_t>& pcm) {
  MbrData out = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 'a', 'd', 'p', 'c', 'm', 'h', 'd', 'r'};
  size_t headerAt = out.size();
  for (int16_t c : kMbrAdpcmCoefs) {
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(c) >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  out.resize(headerAt + 48, 0);  // gain, ps (set below), history and the unused loop fields
  int16_t yn1 = 0, yn2 = 0;
  // Rounds up, so 15 samples take two frames, the second padded with zeros; empty input yields the
  // marker and header alone.
  size_t frames = (pcm.size() + 13) / 14;
  for (size_t f = 0; f < frames; ++f) {
    int16_t x[14] = {};
    for (size_t i = 0; i < 14 && f * 14 + i < pcm.size(); ++i) x[i] = pcm[f * 14 + i];
    FrameChoice best;
    for (int pred = 0; pred < 8; ++pred) {
      for (int shift = 0; shift <= 12; ++shift) {
        FrameChoice c = Try(x, pred, shift, yn1, yn2);
        // The strict comparison keeps the earliest candidate on a tie, so silence with zero
        // history takes pair 0 and shift 0.
        if (c.error < best.error) best = c;
      }
    }
    if (f == 0) out[headerAt + 35] = best.ps;
    out.push_back(best.ps);
    for (int i = 0; i < 14; i += 2)
      out.push_back(static_cast<uint8_t>(best.nibbles[i] << 4 | best.nibbles[i + 1]));
    yn1 = best.yn1;
    yn2 = best.yn2;
  }
  return out;
}

MbrData MbrStreamChunkData(const std::vector<int16_t>& left, const std::vector<int16_t>& right) {
  MbrData l = MbrAdpcmChannel(left);
  if (right.empty()) return l;
  MbrData r = MbrAdpcmChannel(right);
  // Makes the right stream as long as the left, since the loop below slices both by the left's
  // size.
  r.resize(l.size(), 0);
  MbrData out;
  // A channel is 64 bytes plus 8 for each frame, so the last slice ends exactly at its end.
  for (size_t u = 0; u < l.size(); u += 8) {
    out.insert(out.end(), l.begin() + long(u), l.begin() + long(u + 8));
    out.insert(out.end(), r.begin() + long(u), r.begin() + long(u + 8));
  }
  return out;
}
