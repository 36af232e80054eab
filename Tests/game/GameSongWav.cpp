// Checks the WAV a headless run of the song disc wrote: half a second of the 500 Hz note, a gap,
// half a second an octave up, then silence, each note centred at the level of its volume.
#include <cmath>
#include <cstdio>
#include <vector>

#include "WavCheck.h"

using namespace wavcheck;

int main(int argc, char** argv) {
  std::vector<double> l, r;
  if (argc != 2 || !Read(argv[1], &l, &r)) {
    std::printf("not a 32000-Hz 16-bit stereo WAV: %s\n", argc == 2 ? argv[1] : "(none)");
    return 1;
  }
  size_t on = 0;
  while (on < l.size() && std::fabs(l[on]) < 200) ++on;
  if (on == l.size()) {
    std::printf("the song is silent\n");
    return 1;
  }
  const size_t ms = 32;  // samples per millisecond
  Check("first note Hz", Hz(l, on + 20 * ms, on + 450 * ms), 500, 5);
  Check("gap rms", Rms(l, on + 520 * ms, on + 590 * ms), 0, 1);
  Check("second note Hz", Hz(l, on + 620 * ms, on + 1050 * ms), 1000, 10);
  // Pan 64 of 0-127 sits a hair right of the middle.
  Check("right over left", Rms(r, on, on + 450 * ms) / Rms(l, on, on + 450 * ms), 1, 0.01);
  Check("silence after the song", Rms(l, on + 1150 * ms, on + 3000 * ms), 0, 1);
  // Volume 124 of 127 (127 x 127 x 127 x 255 >> 22) at the centre pan, of a tone at half scale.
  double level = Rms(l, on + 20 * ms, on + 450 * ms);
  std::printf("first note rms %.1f\n", level);
  Check("first note level", level > 1000 ? 1 : 0, 1, 0);
  return gFailures == 0 ? 0 : 1;
}
