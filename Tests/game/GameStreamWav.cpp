// Checks the WAV a headless run of the stream disc wrote: the song's 500 Hz note, silence, then
// the stream's 1 kHz chunk and its 2 kHz chunk with no silent stretch between them.
#include <cmath>
#include <cstdio>
#include <vector>

#include "WavCheck.h"

using namespace wavcheck;

namespace {

size_t Onset(const std::vector<double>& x) {
  size_t i = 0;
  while (i < x.size() && std::fabs(x[i]) < 200) ++i;
  return i;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> l, r;
  if (argc != 2 || !Read(argv[1], &l, &r)) {
    std::printf("not a 32000-Hz 16-bit stereo WAV: %s\n", argc == 2 ? argv[1] : "(none)");
    return 1;
  }
  const size_t ms = 32;
  size_t songOn = Onset(l);
  if (songOn == l.size()) {
    std::printf("silent\n");
    return 1;
  }
  Check("song Hz", Hz(l, songOn + 50 * ms, songOn + 450 * ms), 500, 5);
  Check("silence after the song", Rms(l, songOn + 550 * ms, songOn + 650 * ms), 0, 1);
  std::vector<double> after(r.begin() + long(songOn + 650 * ms), r.end());
  size_t on = songOn + 650 * ms + Onset(after);
  if (on >= r.size()) {
    std::printf("no stream after the song\n");
    return 1;
  }
  Check("first chunk Hz", Hz(r, on + 100 * ms, on + 900 * ms), 1000, 10);
  Check("second chunk Hz", Hz(r, on + 1100 * ms, on + 1900 * ms), 2000, 20);
  // The voice starts on the decoder context it has; the chunk's own arrives at the first poll.
  double quietest = 1e9;
  for (size_t t = on + 60 * ms; t + 20 * ms < on + 1950 * ms; t += 10 * ms)
    quietest = std::fmin(quietest, Rms(r, t, t + 20 * ms));
  std::printf("quietest 20 ms of the stream: rms %.1f\n", quietest);
  Check("no gap in the stream", quietest > 1000 ? 1 : 0, 1, 0);
  Check("silence after the stream", Rms(r, on + 2100 * ms, on + 2600 * ms), 0, 1);
  return gFailures == 0 ? 0 : 1;
}
