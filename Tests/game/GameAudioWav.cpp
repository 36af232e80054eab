// Checks the WAV a headless run of the audio disc wrote: the flat 1 kHz tone on the left, then the
// placed 500 Hz tone on the right, each at its pitch and at the level its mix gives after the
// stereo fold (front straight through, rear shifted a quarter turn: sqrt(1 + 0.76) on its side,
// 0.4899 on the other).
#include <cmath>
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

struct Wav {
  std::vector<double> ch[2];
};

bool Read(const char* path, Wav* w) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44) return false;
  auto le32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
  if (le32(24) != 32000 || b[22] != 2 || b[34] != 16) return false;
  size_t bytes = le32(40);
  if (bytes + 44 != b.size() || le32(4) != 36 + bytes) return false;  // finalised sizes
  for (size_t at = 44; at + 4 <= b.size(); at += 4) {
    w->ch[0].push_back(int16_t(b[at] | b[at + 1] << 8));
    w->ch[1].push_back(int16_t(b[at + 2] | b[at + 3] << 8));
  }
  return true;
}

size_t Onset(const std::vector<double>& x, size_t from, double threshold) {
  for (size_t i = from; i < x.size(); ++i) {
    if (std::fabs(x[i]) > threshold) return i;
  }
  return x.size();
}

double Rms(const std::vector<double>& x, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to; ++i) s += x[i] * x[i];
  return std::sqrt(s / double(to - from));
}

double Hz(const std::vector<double>& x, size_t from, size_t to) {
  double first = -1, last = -1;
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) {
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
  Wav w;
  if (argc != 2 || !Read(argv[1], &w)) {
    std::printf("not a finalised 32000-Hz 16-bit stereo WAV: %s\n", argc == 2 ? argv[1] : "(none)");
    return 1;
  }
  const double unity = 32767.0 / 32768.0, side = std::sqrt(1.0 + 0.76), other = 0.4899;
  // The flat play: 16-bit, half of full scale, volume 127 hard left (16192 on front and rear left).
  size_t a = Onset(w.ch[0], 0, 1000);
  if (a + 32000 > w.ch[0].size()) return std::printf("no flat tone\n"), 1;
  double flat = 0.5 * 32767 / std::sqrt(2.0) * unity * 16192 / 32768;
  Check("flat: pitch (Hz)", Hz(w.ch[0], a + 6400, a + 25600), 1000, 2);
  Check("flat: left level", Rms(w.ch[0], a + 6400, a + 25600), flat * side, flat * side * 0.02);
  Check("flat: right level", Rms(w.ch[1], a + 6400, a + 25600), flat * other, flat * other * 0.02);
  // The placed play: 8-bit (its high byte), an octave up, 200 units away at 90 degrees: band
  // (2800 << 7) / 2990 = 119, volume (119 x 127) >> 7 = 118, level (118 x 32768) >> 9 on the
  // front and rear right.
  size_t b = Onset(w.ch[1], a + 40000, 500);
  if (b + 32000 > w.ch[1].size()) return std::printf("no placed tone\n"), 1;
  double amp8 = 64 * 256;  // the tone's peak, 16384, is byte 64 exactly
  double placed = amp8 / std::sqrt(2.0) * unity * 7552 / 32768;
  Check("placed: pitch (Hz)", Hz(w.ch[1], b + 6400, b + 25600), 500, 1);
  Check("placed: right level", Rms(w.ch[1], b + 6400, b + 25600), placed * side, placed * side * 0.02);
  Check("placed: left level", Rms(w.ch[0], b + 6400, b + 25600), placed * other, placed * other * 0.02);
  Check("placed starts after (s)", double(b - a) / 32000, 1.5, 0.05);
  return gFailures == 0 ? 0 : 1;
}
