// What the headless audio checks share: reading a 32000-Hz 16-bit stereo WAV, and measuring a
// stretch of one channel for its level and its pitch.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace wavcheck {

// Check prints each measurement and counts the misses in gFailures, one counter shared by the
// whole program. Read fills two channel vectors, which Rms and Hz then measure over a half-open
// range of sample indices.
inline int gFailures = 0;


inline void Check(const char* what, double got, double want, double tolerance) {
  // A NaN measurement compares false here and so counts as a failure.
  bool ok = std::fabs(got - want) <= tolerance;
  std::printf("%-28s %10.2f (want %.2f +- %.2f)%s\n", what, got, want, tolerance, ok ? "" : "  FAILED");
  gFailures += !ok;
}

inline bool Read(const char* path, std::vector<double>* left, std::vector<double>* right) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44) return false;
  auto le32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  if (le32(24) != 32000 || b[22] != 2 || b[34] != 16) return false;
  for (size_t at = 44; at + 4 <= b.size(); at += 4) {
    left->push_back(int16_t(b[at] | b[at + 1] << 8));
    right->push_back(int16_t(b[at + 2] | b[at + 3] << 8));
  }
  return true;
}

inline double Rms(const std::vector<double>& x, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to && i < x.size(); ++i) s += x[i] * x[i];
  // The divisor is the requested length, so samples past the end count as silence: 100 samples of
  // 1000 measured over 200 give about 707.
  return to > from ? std::sqrt(s / double(to - from)) : 0;
}

inline double Hz(const std::vector<double>& x, size_t from, size_t to) {
  double first = -1, last = -1;
  int n = 0;
  for (size_t i = from + 1; i < to && i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      // The crossing is placed between the two samples by a straight line: -100 followed by 300
      // crosses a quarter of a sample after i - 1.
      double t = double(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++n;
    }
  }
  // n crossings enclose n - 1 periods: 11 crossings spanning 320 samples give 1000 Hz.
  return n < 2 ? 0 : (n - 1) * 32000.0 / (last - first);
}

}  // namespace wavcheck
