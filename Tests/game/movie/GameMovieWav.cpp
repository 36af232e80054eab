// Checks the WAV a headless run of the movie disc wrote: the movie's 1 kHz tone on both sides, at
// its pitch, for most of the movie's second.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44) {
    std::printf("no WAV\n");
    return 1;
  }
  std::vector<double> ch[2];
  for (size_t at = 44; at + 4 <= b.size(); at += 4) {
    ch[0].push_back(int16_t(b[at] | b[at + 1] << 8));
    ch[1].push_back(int16_t(b[at + 2] | b[at + 3] << 8));
  }
  int failures = 0;
  for (int c = 0; c < 2; ++c) {
    const std::vector<double>& x = ch[c];
    size_t onset = 0;
    while (onset < x.size() && std::fabs(x[onset]) < 1000) ++onset;
    const size_t span = 24000;  // three quarters of a second
    if (onset + span > x.size()) {
      std::printf("channel %d: the tone is missing or short (starts at %zu of %zu)\n", c, onset, x.size());
      ++failures;
      continue;
    }
    int crossings = 0;
    double peak = 0;
    for (size_t i = onset + 1; i < onset + span; ++i) {
      if (x[i - 1] < 0 && x[i] >= 0) ++crossings;
      peak = std::fmax(peak, std::fabs(x[i]));
    }
    const double hz = crossings * 32000.0 / span;
    const bool ok = std::fabs(hz - 1000) <= 10 && peak > 8000;
    std::printf("channel %d: %.1f Hz, peak %.0f%s\n", c, hz, peak, ok ? "" : "  FAILED");
    failures += !ok;
  }
  return failures == 0 ? 0 : 1;
}
