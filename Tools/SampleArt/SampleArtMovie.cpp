// The intro movie's pictures: whole-number arithmetic only, so every frame is the same on every
// host and the lossless encoding keeps it exact.
#include "Tools/SampleArt/SampleArtMovie.h"

#include <stdexcept>

namespace {

constexpr int kW = 80, kH = 60, kFrames = 45;

RwRGBA IntroPixel(int f, int x, int y) {
  // The title band across the top third fills in stripe by stripe.
  if (y < 20) {
    const bool lit = x * kFrames < (f + 1) * kW * 2 && ((x / 4) % 2 == 0 || y < 4 || y > 15);
    return lit ? RwRGBA{240, 140, 24, 255} : RwRGBA{24, 40, 72, 255};
  }
  // The ball rolls from left to right over mown stripes.
  const int bx = 6 + f * (kW - 12) / (kFrames - 1), by = 44;
  const int dx = x - bx, dy = y - by;
  if (dx * dx + dy * dy <= 16)
    return (dx + dy + f) % 4 == 0 ? RwRGBA{40, 40, 40, 255} : RwRGBA{250, 250, 250, 255};
  return (x / 10) % 2 == 0 ? RwRGBA{48, 132, 56, 255} : RwRGBA{40, 116, 48, 255};
}

}  // namespace

MbrMovieSpec SampleArtMovie(const std::string& name) {
  if (name != "intro") throw std::invalid_argument("no movie art named \"" + name + "\"");
  MbrMovieSpec spec;
  spec.width = kW;
  spec.height = kH;
  spec.frames = kFrames;
  spec.toneHz = 523;
  spec.toneLevel = 0.2f;
  spec.pixel = IntroPixel;
  return spec;
}
