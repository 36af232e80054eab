// Record writer of skies, and the sky clump and texture generators.
#include "Tools/MbrWriter/MbrSky.h"

#include <cmath>
#include <cstdio>

namespace {

// Writes a sky's record and generates a clump and textures to go with it. MbrSkyClump assembles
// four meshes whose order fixes their geometry and atomic numbers, and MbrSkyRecord appends the
// serialized clump after the time-of-day keys. Clump and textures are tied together only by name:
// both sides derive it from the map's identifier through MbrSkyTextureName, so the same identifier
// must go to both. The meshes carry neither normals nor the light flag.
constexpr uint8_t kSkyModule = 37;
constexpr float kPi = 3.14159265f;
constexpr float kDomeRadius = 20000.0f;
// Less than the dome's radius, so from the centre the stars lie in front of the dome.
constexpr float kStarRadius = 19000.0f;
constexpr float kSunHalf = 3000.0f;  // at 40000 from the centre: about 8.5 degrees across
constexpr float kCloudHeight = 2500.0f;
constexpr float kCloudHalf = 30000.0f;
constexpr float kCloudTile = 6000.0f;  // world units per texture repeat

// Rings from well below the horizon (-40 degrees) to the zenith, triangles wound clockwise as seen
// from the centre, so the inside is the front.
MbrRwGeometry DomeGeometry(float radius, bool textured, int32_t rings, int32_t segments) {
  MbrRwGeometry g;
  g.flags = 0x02 | 0x40 | (textured ? 0x04 : 0x08);  // positions, modulate; uvs or prelit shades
  if (textured) g.uvSets.resize(1);
  for (int32_t r = 0; r <= rings; ++r) {
    // With 8 rings each step is 16.25 degrees: r = 0 gives -40 and r = 8 gives 90. Both counts are
    // divisors and must be positive.
    float elev = (-40.0f + 130.0f * float(r) / float(rings)) * kPi / 180.0f;
    // The last column repeats the first one's position, so that the texture coordinate can run on
    // to 4 at the seam instead of jumping back to 0.
    for (int32_t s = 0; s <= segments; ++s) {
      float az = 2.0f * kPi * float(s) / float(segments);
      g.positions.push_back({radius * std::cos(elev) * std::sin(az), radius * std::sin(elev),
                             radius * std::cos(elev) * std::cos(az)});
      if (textured) {
        g.uvSets[0].push_back({4.0f * float(s) / float(segments), 2.0f * float(r) / float(rings)});
      } else {
        // Shading starts at the horizon, and everything below it stays white. At 30 degrees up is
        // 0.5, giving 200, 200, 225; the zenith gets 145, 145, 195.
        float up = elev > 0.0f ? std::sin(elev) : 0.0f;
        auto shade = uint8_t(255.0f - 110.0f * up);
        g.prelit.push_back({shade, shade, uint8_t(255.0f - 60.0f * up), 255});
      }
    }
  }
  const int32_t row = segments + 1;
  for (int32_t r = 0; r < rings; ++r) {
    for (int32_t s = 0; s < segments; ++s) {
      // a and b are neighbours on the lower ring, c and d lie above them. On the top ring all
      // vertices meet at the zenith, so the second triangle there has practically no area.
      auto a = uint16_t(r * row + s), b = uint16_t(r * row + s + 1);
      auto c = uint16_t((r + 1) * row + s), d = uint16_t((r + 1) * row + s + 1);
      g.triangles.push_back({a, b, c, 0});
      g.triangles.push_back({b, d, c, 0});
    }
  }
  g.sphere = {0, 0, 0, radius};
  g.materialEntries = {-1};
  return g;
}

// A square in the plane z = 0 around its frame's origin. Its front looks towards -z, so a frame
// moved along +z without rotation turns it to the centre.
MbrRwGeometry SunGeometry() {
  MbrRwGeometry g;
  g.flags = 0x02 | 0x04 | 0x40;
  g.positions = {
      {-kSunHalf, kSunHalf, 0}, {kSunHalf, kSunHalf, 0}, {-kSunHalf, -kSunHalf, 0}, {kSunHalf, -kSunHalf, 0}};
  g.uvSets = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
  g.triangles = {{0, 2, 1, 0}, {1, 2, 3, 0}};
  // Half the diagonal, which reaches the corners.
  g.sphere = {0, 0, 0, kSunHalf * 1.4142136f};
  g.materialEntries = {-1};
  return g;
}

// A grid of 4 x 4 cells, so no one triangle spans the whole view.
MbrRwGeometry CloudGeometry() {
  MbrRwGeometry g;
  g.flags = 0x02 | 0x04 | 0x40;
  g.uvSets.resize(1);
  constexpr int32_t n = 4;
  for (int32_t z = 0; z <= n; ++z) {
    for (int32_t x = 0; x <= n; ++x) {
      float px = -kCloudHalf + 2.0f * kCloudHalf * float(x) / n,
            pz = -kCloudHalf + 2.0f * kCloudHalf * float(z) / n;
      // Cells are 15000 units wide, from -30000 to 30000.
      g.positions.push_back({px, kCloudHeight, pz});
      // Coordinates run from -5 to 5, ten repeats across the layer, so the cloud texture has to
      // tile.
      g.uvSets[0].push_back({px / kCloudTile, pz / kCloudTile});
    }
  }
  for (int32_t z = 0; z < n; ++z) {
    for (int32_t x = 0; x < n; ++x) {
      auto a = uint16_t(z * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1), d = uint16_t(c + 1);
      g.triangles.push_back({a, b, c, 0});
      g.triangles.push_back({b, d, c, 0});
    }
  }
  g.sphere = {0, kCloudHeight, 0, kCloudHalf * 1.4142136f};
  g.materialEntries = {-1};
  return g;
}

MbrRwMaterial PartMaterial(const std::string& texture, int32_t effects) {
  MbrRwMaterial m;
  m.texture = texture;
  m.effects = effects;
  return m;
}

// A hash of the texel position: the same stars on every run.
uint32_t Scatter(uint32_t x, uint32_t y) {
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Rows are packed without padding, so rgba must hold w * h * 4 bytes, in the order red, green,
// blue, alpha.
MbrPiTexture Rgba32(const std::string& name, int32_t w, int32_t h, const std::vector<uint8_t>& rgba) {
  MbrPiTexture t;
  t.name = name;
  t.width = w;
  t.height = h;
  t.stride = w * 4;
  t.pixels = rgba;
  return t;
}

}  // namespace

// The field order is the record's layout. Maps go sun, cloud, star, while the states go sky, sun,
// cloud, star.
void MbrSkyRecord(MbrMember& m, const MbrSkyIo& io, const MbrData& clumpChunk) {
  MbrBytes& b = m.Record(kSkyModule);
  b.U32(io.guid).S32(io.rttiId).S32(io.time).S32(io.lightAmbId).S32(io.lightDirId);
  b.S32(io.mapSunId).S32(io.mapCloudId).S32(io.mapStarId);
  b.S32(io.skyStateId).S32(io.sunStateId).S32(io.cloudStateId).S32(io.starStateId);
  b.S32(io.fogEnabled).Rgba(io.fogColor).S32(io.weatherMapId).F32(io.windDir).F32(io.windSpeed);
  // A stated count changes this field alone; the loop below still writes all the keys. The chunk
  // follows directly, so with two keys it starts at 76 + 48 = 124.
  b.S32(io.weatherEffectId).S32(io.keyQty.value_or(int32_t(io.keys.size())));
  for (const MbrSkyKey& k : io.keys)
    b.F32(k.time).Rgba(k.amb).Rgba(k.dir).Rgba(k.sun).Rgba(k.sky).Rgba(k.cloud);
  b.Append(clumpChunk);
}

std::string MbrSkyTextureName(uint32_t guidMap) {
  char name[8];
  // Only the low 16 bits count, so identifiers that share them share a name. 0x25 becomes "0025";
  // zero gives "0000", never an empty name.
  std::snprintf(name, sizeof name, "%04x", guidMap & 0xFFFFu);
  return name;
}

MbrRwClump MbrSkyClump(uint32_t guidStarMap, uint32_t guidSunMap, uint32_t guidCloudMap) {
  MbrRwClump c;
  MbrRwFrame sun;
  sun.parent = 0;
  // Becomes frame 1, after the default root. A frame of its own lets the sun be moved without the
  // domes and clouds; here it still sits at the origin.
  c.frames.push_back(sun);
  c.geometries = {DomeGeometry(kDomeRadius, false, 8, 16), DomeGeometry(kStarRadius, true, 8, 16),
                  SunGeometry(), CloudGeometry()};
  // Each geometry has one -1 material entry, so each needs exactly one material.
  c.geometries[0].materials = {PartMaterial("", 0)};
  c.geometries[1].materials = {PartMaterial(MbrSkyTextureName(guidStarMap), 0)};
  c.geometries[2].materials = {PartMaterial(MbrSkyTextureName(guidSunMap), 0)};
  c.geometries[3].materials = {PartMaterial(MbrSkyTextureName(guidCloudMap), 5)};
  for (int32_t i = 0; i < 4; ++i) {
    MbrRwAtomic a;
    a.frame = i == 2 ? 1 : 0;
    a.geometry = i;
    // The cloud material's effect type goes with this flag on its atomic, so both have to name the
    // same part.
    a.matfx = i == 3;
    c.atomics.push_back(a);
  }
  return c;
}

MbrPiTexture MbrSkyStarTexture(uint32_t guidMap) {
  constexpr int32_t n = 64;
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      uint32_t h = Scatter(uint32_t(x), uint32_t(y));
      // About one texel in 29 is a star, with a brightness from 150 to 255. Texel (0, 0) hashes to
      // 0 and so is a star of 150. Alpha is 255 for the black texels too.
      uint8_t v = h % 29 == 0 ? uint8_t(150 + h % 106) : 0;
      rgba.insert(rgba.end(), {v, v, v, 255});
    }
  }
  return Rgba32(MbrSkyTextureName(guidMap), n, n, rgba);
}

MbrPiTexture MbrSkySunTexture(uint32_t guidMap) {
  constexpr int32_t n = 32;
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      // Measured at texel centres, so the disc is symmetric: x = 0 gives -0.96875 and x = 31 gives
      // 0.96875.
      float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // Opaque up to 0.6, then falling evenly to nothing at 1. At d = 0.8 the alpha is 0.5, stored
      // as 127.
      float a = d < 0.6f ? 1.0f : d < 1.0f ? (1.0f - d) / 0.4f : 0.0f;
      rgba.insert(rgba.end(), {255, 255, 255, uint8_t(a * 255.0f)});
    }
  }
  return Rgba32(MbrSkyTextureName(guidMap), n, n, rgba);
}

MbrPiTexture MbrSkyCloudTexture(uint32_t guidMap) {
  constexpr int32_t n = 64;
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      // One full turn per texture side. The waves below use whole multiples of it, so opposite
      // edges match when the texture repeats.
      float fx = 2 * kPi * float(x) / n, fy = 2 * kPi * float(y) / n;
      float v = std::sin(fx) * std::cos(fy) + 0.5f * std::sin(2 * fx + 1.3f) * std::sin(3 * fy + 0.7f);
      // v is at most 1.5, which maps to 1, and anything up to 0.1 is clear sky. A v of 0.8 gives
      // 0.5. The cap in the next line guards the byte conversion against rounding above 1.
      float a = v > 0.1f ? (v - 0.1f) / 1.4f : 0.0f;
      rgba.insert(rgba.end(), {255, 255, 255, uint8_t(a > 1.0f ? 255.0f : a * 255.0f)});
    }
  }
  return Rgba32(MbrSkyTextureName(guidMap), n, n, rgba);
}
