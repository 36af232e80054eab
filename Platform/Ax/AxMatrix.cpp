// The stereo fold of mode 2: front pair straight through, each rear channel shifted by 90 degrees
// into both outputs with opposite signs, stronger on its own side (Pro Logic II style encoding).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Ax/AxLocal.h"
#include "Platform/Os/OsInterrupt.h"

namespace {

// A 127-tap Hilbert transformer (Hamming window): its gain is within 1% of 1 from about 200 Hz
// to 15.5 kHz at 32000 Hz (0.74 at 100 Hz). The front pair is delayed by its 63 samples of group
// delay so both stay aligned.
constexpr int kHalf = 63;
constexpr int kTaps = 2 * kHalf + 1;
// Rear weights: sqrt(0.76) to the rear channel's own side, sqrt(0.24) to the other, in Q15; the
// two add up in power to the channel's own.
constexpr int64_t kNear = 28568;  // 0.8718
constexpr int64_t kFar = 16053;   // 0.4899

struct Taps {
  int32_t q15[kTaps];
  Taps() {
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < kTaps; ++i) {
      int k = i - kHalf;
      double h = (k % 2 != 0) ? 2.0 / (pi * k) : 0.0;
      double w = 0.54 + 0.46 * std::cos(pi * k / (kHalf + 1));
      q15[i] = static_cast<int32_t>(std::lround(h * w * 32768.0));
    }
  }
};
const Taps kTapsTbl;

// History of the four buses across frames: the last kTaps - 1 samples before the new ones.
constexpr int kHist = kTaps - 1;
int32_t gHist[4][kHist + AX_FRAME_SAMPLES];

int16_t Clamp16(int64_t x) {
  return static_cast<int16_t>(std::clamp<int64_t>(x, -32768, 32767));
}

// The shifted rear sample at t (an index into the history, t >= kHist).
int64_t Shifted(const int32_t* x, int t) {
  int64_t acc = 0;
  for (int i = 0; i < kTaps; i += 2) acc += int64_t{kTapsTbl.q15[i]} * x[t - i];  // odd k only: even i
  return acc >> 15;
}

void Run(const int32_t* const buses[4], int16_t* out, int samples) {
  for (int b = 0; b < 4; ++b) std::memcpy(gHist[b] + kHist, buses[b], sizeof(int32_t) * samples);
  for (int n = 0; n < samples; ++n) {
    int t = kHist + n;
    int64_t hl = Shifted(gHist[2], t);
    int64_t hr = Shifted(gHist[3], t);
    int64_t fl = gHist[0][t - kHalf];
    int64_t fr = gHist[1][t - kHalf];
    out[2 * n] = Clamp16(fl - ((kNear * hl + kFar * hr) >> 15));
    out[2 * n + 1] = Clamp16(fr + ((kFar * hl + kNear * hr) >> 15));
  }
  for (int b = 0; b < 4; ++b) std::memmove(gHist[b], gHist[b] + samples, sizeof(int32_t) * kHist);
}

}  // namespace

void AXHostMatrixReset() {
  OSHostInterruptScope masked;
  std::memset(gHist, 0, sizeof gHist);
}

void AXHostMatrixRun(const int32_t* const buses[4], int16_t* out, int samples) {
  OSHostInterruptScope masked;
  for (int done = 0; done < samples; done += AX_FRAME_SAMPLES) {
    int n = std::min(samples - done, AX_FRAME_SAMPLES);
    const int32_t* const part[4] = {buses[0] + done, buses[1] + done, buses[2] + done, buses[3] + done};
    Run(part, out + 2 * done, n);
  }
}
