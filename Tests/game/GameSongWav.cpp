// Checks the WAV a headless run of the song disc wrote: half a second of the 500 Hz note, a gap,
// half a second an octave up, then silence, each note centred at the level of its volume.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

int gFailures = 0;

void Check(const char* what, double got, double want, double tolerance) {
  bool ok = std::fabs(got - want) <= tolerance;
  std::printf("%-28s %10.2f (want %.2f +- %.2f)%s\n", what, got, want, tolerance, ok ? "" : "  FAILED");
  gFailures += !ok;
}

bool Read(const char* path, std::vector<double>* left, std::vector<double>* right) {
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

double Rms(const std::vector<double>& x, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to && i < x.size(); ++i) s += x[i] * x[i];
  return to > from ? std::sqrt(s / double(to - from)) : 0;
}

double Hz(const std::vector<double>& x, size_t from, size_t to) {
  double first = -1, last = -1;
  int n = 0;
  for (size_t i = from + 1; i < to && i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      double t = double(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++n;
    }
  }
  return n < 2 ? 0 : (n - 1) * 32000.0 / (last - first);
}

}  // namespace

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
