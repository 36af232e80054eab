// The sample's textures and sounds, drawn and synthesised by code.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Tools/SampleArt/SampleArt.h"

namespace {

// Draws the sample textures texel by texel, packs the card's banner and icon into 16-bit texels,
// and synthesises two sounds. Each drawing helper starts from an opaque white image and overwrites
// its texels through Put; SampleArtTexture picks the helper by name. The sounds carry a phase from
// sample to sample and pass through Sample for the final 16-bit value. Nothing depends on outside
// state, so the same arguments give the same bytes.
constexpr double kPi = 3.14159265358979323846;

SampleArtImage Blank(int32_t w, int32_t h) {
  SampleArtImage img;
  img.width = w;
  img.height = h;
  img.rgba.assign(size_t(w) * size_t(h) * 4, 255);
  return img;
}

// The position is not checked, so x and y must lie inside the image.
void Put(SampleArtImage* img, int32_t x, int32_t y, RwRGBA c) {
  uint8_t* p = &img->rgba[(size_t(y) * size_t(img->width) + size_t(x)) * 4];
  p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = c.alpha;
}

SampleArtImage Field() {
  const int32_t n = 128;
  SampleArtImage img = Blank(n, n);
  const RwRGBA light = {70, 150, 60, 255}, dark = {55, 125, 48, 255}, line = {235, 235, 235, 255};
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      // The centre lies between texels 63 and 64, which is why the halfway line takes both rows
      // and the circle comes out symmetric.
      double dx = x - 63.5, dy = y - 63.5, r = std::sqrt(dx * dx + dy * dy);
      bool boundary = x == 3 || x == n - 4 || y == 3 || y == n - 4;
      bool inside = x >= 3 && x <= n - 4 && y >= 3 && y <= n - 4;
      bool halfway = y == 63 || y == 64;
      // A ring of radius 16, about one and a half texels thick.
      bool circle = std::fabs(r - 16) < 0.75;
      if (inside && (boundary || halfway || circle))
        Put(&img, x, y, line);
      else
        Put(&img, x, y, (y / 16) % 2 == 0 ? light : dark);
    }
  return img;
}

// White with five dark patches, as a ball unwraps onto its latitude-longitude sphere.
SampleArtImage Ball() {
  SampleArtImage img = Blank(32, 16);
  const double patches[5][2] = {{4, 4}, {12, 11}, {20, 4}, {28, 11}, {16, 0}};
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      bool dark = false;
      // Scaling the row distance by 1.5 makes the patches flatter than wide: under 3 texels
      // sideways but under 2 up or down. The last patch sits on row 0 and is cut by the top edge.
      for (const auto& p : patches) dark |= std::hypot(x - p[0], (y - p[1]) * 1.5) < 3;
      Put(&img, x, y, dark ? RwRGBA{30, 30, 30, 255} : RwRGBA{245, 245, 245, 255});
    }
  return img;
}

SampleArtImage Gate() {
  SampleArtImage img = Blank(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      Put(&img, x, y, (y / 2) % 2 == 0 ? RwRGBA{250, 250, 250, 255} : RwRGBA{200, 40, 40, 255});
  return img;
}

// Top row the zenith, bottom row below the horizon (the dome's v runs from its top down).
SampleArtImage Sky() {
  SampleArtImage img = Blank(4, 64);
  for (int32_t y = 0; y < 64; ++y) {
    // The blend grows with the row: row 16 gives 0.5 and the colour 115, 155, 222. From row 32 on
    // the flat ground colour replaces it.
    double f = std::min(1.0, y / 32.0);
    RwRGBA c = {uint8_t(40 + 150 * f), uint8_t(90 + 130 * f), uint8_t(200 + 45 * f), 255};
    if (y >= 32) c = {120, 140, 120, 255};
    for (int32_t x = 0; x < 4; ++x) Put(&img, x, y, c);
  }
  return img;
}

SampleArtImage Kit(RwRGBA shirt, RwRGBA band) {
  SampleArtImage img = Blank(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) Put(&img, x, y, y >= 6 && y < 9 ? band : shirt);
  return img;
}

// The menu skins' tile: a dark rim, a light bevel three texels wide and a grey centre, all near
// white so each skin's colour tints it; cut nine ways by its borders.
SampleArtImage Bevel() {
  SampleArtImage img = Blank(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      // Distance to the nearest side: 0 is the rim, 1 to 3 the bevel, more the centre.
      const int32_t edge = std::min(std::min(x, y), std::min(15 - x, 15 - y));
      // The diagonal splits the bevel: the lower left (x < y) gets 200, the rest 245.
      const uint8_t v = edge == 0 ? 90 : edge < 4 ? (x < y ? 200 : 245) : 175;
      Put(&img, x, y, {v, v, v, 255});
    }
  return img;
}

int16_t Sample(double v) {
  // Clamping first keeps the result within -32767 to 32767, so a loud mix flattens instead of
  // wrapping round.
  return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

}  // namespace

SampleArtImage SampleArtTexture(const std::string& name) {
  if (name == "field") return Field();
  if (name == "ball") return Ball();
  if (name == "gate") return Gate();
  if (name == "sky") return Sky();
  if (name == "kitHome") return Kit({200, 30, 30, 255}, {250, 250, 250, 255});
  if (name == "bevel") return Bevel();
  if (name == "kitOfficial") return Kit({24, 24, 28, 255}, {240, 200, 30, 255});
  if (name == "kitAway") return Kit({30, 60, 200, 255}, {250, 220, 40, 255});
  throw std::invalid_argument("unknown sample texture " + name);
}

namespace {

// Opaque colours in the card's 5-5-5 form, the top bit set.
void Texel555(std::vector<uint8_t>* out, RwRGBA c) {
  // Each channel keeps its top five bits, red highest: 248, 248, 248 becomes 31, 31, 31 and the
  // texel 0xFFFF.
  const uint16_t v = uint16_t(0x8000 | ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3));
  // High byte first, whatever the byte order of the machine running this.
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v & 0xFF));
}

RwRGBA CardTexel(int32_t x, int32_t y, int32_t bx, int32_t by, bool band) {
  const int32_t dx = x - bx, dy = y - by;
  // The ball is tested first, so it covers whatever lies behind it.
  if (dx * dx + dy * dy <= 36)
    return (dx + dy) % 3 == 0 ? RwRGBA{40, 40, 40, 255} : RwRGBA{248, 248, 248, 255};
  if (band && y < 10) return (x / 4) % 2 == 0 ? RwRGBA{240, 140, 24, 255} : RwRGBA{24, 40, 72, 255};
  return (x / 8) % 2 == 0 ? RwRGBA{48, 132, 56, 255} : RwRGBA{40, 116, 48, 255};
}

}  // namespace

// The banner takes 96 x 32 x 2 = 6144 bytes and the icon 2048, 8192 in all.
std::vector<uint8_t> SampleArtCardIcon() {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 96; ++x) Texel555(&out, CardTexel(x, y, 70, 21, true));
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) Texel555(&out, CardTexel(x, y, 16, 16, false));
  return out;
}

std::vector<int16_t> SampleArtSound(const std::string& name, uint32_t rate) {
  if (rate < 8000 || rate > 96000) throw std::invalid_argument("a sample sound's rate is 8000 to 96000");
  std::vector<int16_t> out;
  double phase = 0;
  if (name == "whistle") {
    const size_t n = size_t(0.6 * rate);
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / rate;
      double hz = 2600 + 180 * std::sin(2 * kPi * 28 * t);  // the pea's warble
      // The pitch changes with time, so the phase is summed step by step; multiplying the current
      // pitch by t would make the phase jump about.
      phase += 2 * kPi * hz / rate;
      // Fades in over 20 ms and out over the last 60 ms, so neither end clicks.
      double env = std::min({1.0, t / 0.02, (0.6 - t) / 0.06});
      out.push_back(Sample(0.45 * env * (std::sin(phase) + 0.25 * std::sin(2 * phase))));
    }
  } else if (name == "strike") {
    const size_t n = size_t(0.15 * rate);
    uint32_t seed = 0x2545F491u;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / rate;
      // The pitch falls from 200 Hz towards 60 Hz.
      phase += 2 * kPi * (60 + 140 * std::exp(-t * 40)) / rate;
      seed = seed * 1664525u + 1013904223u;
      // The generator's upper 24 bits, shifted to run from -1 to just under 1.
      double noise = double(int32_t(seed >> 8) - (1 << 23)) / double(1 << 23);
      // The noise dies away four times as fast as the tone, leaving it at the attack.
      out.push_back(Sample(0.8 * std::exp(-t * 30) * std::sin(phase) + 0.4 * std::exp(-t * 120) * noise));
    }
  } else {
    throw std::invalid_argument("unknown sample sound " + name);
  }
  return out;
}
