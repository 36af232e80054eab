// Figures for the team tests and benchmark: a skinned tube on a chain of bones, a pose for it, a
// checker texture and chunk bytes read from memory.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Rw/RwPixel.h"
#include "Platform/Rw/RwRaster.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Tools/MbrWriter/MbrScene.h"

// A tube 2 high standing along +y (sides x segments x 2 triangles), skinned to a chain of `bones`
// bones; the clump's frame 1 carries the hierarchy (node ids 1 up). With caps its ends are closed
// by fans about a centre vertex (2 x sides triangles more).
inline MbrRwClump TeamFigure(int sides, int segments, int bones, const std::string& texture,
                             bool caps = false) {
  auto translation = [](float x, float y, float z) {
    return std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  };
  MbrRwClump c;
  float height = 2.0f, step = height / float(segments), boneStep = height / float(bones);
  for (int b = 0; b < bones; ++b) {
    MbrRwFrame f;
    f.parent = b;
    f.nodeId = b + 1;
    if (b > 0) f.matrix[10] = boneStep;
    c.frames.push_back(f);
  }
  c.frames[1].hierarchy = true;
  for (int b = 0; b < bones; ++b) c.frames[1].nodes.push_back({b + 1, b == bones - 1 ? 1 : 0});
  MbrRwGeometry g;
  g.flags = 0x76;
  g.uvSets.resize(1);
  g.hasSkin = true;
  g.skin.bones = bones;
  for (int b = 0; b < bones; ++b) g.skin.skinToBone.push_back(translation(0, -boneStep * float(b), 0));
  for (int r = 0; r <= segments; ++r) {
    float y = step * float(r);
    int bone = std::min(bones - 1, int(y / boneStep));
    for (int s = 0; s < sides; ++s) {
      float a = 6.2831853f * float(s) / float(sides), radius = 0.3f + 0.08f * std::sin(y * 3);
      g.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
      g.normals.push_back({std::cos(a), 0, std::sin(a)});
      g.uvSets[0].push_back({float(s) / float(sides), y / height});
      g.skin.indices.push_back({uint8_t(bone), uint8_t(std::min(bones - 1, bone + 1)), 0, 0});
      g.skin.weights.push_back({0.75f, 0.25f, 0, 0});
    }
  }
  for (int r = 0; r < segments; ++r) {
    for (int s = 0; s < sides; ++s) {
      uint16_t a = uint16_t(r * sides + s), b = uint16_t(r * sides + (s + 1) % sides);
      g.triangles.push_back({a, uint16_t(a + sides), b, 0});
      g.triangles.push_back({b, uint16_t(a + sides), uint16_t(b + sides), 0});
    }
  }
  if (caps) {
    for (int end = 0; end < 2; ++end) {
      uint16_t centre = uint16_t(g.positions.size()), ring = uint16_t(end * segments * sides);
      g.positions.push_back({0, end * height, 0});
      g.normals.push_back({0, end == 0 ? -1.0f : 1.0f, 0});
      g.uvSets[0].push_back({0.5f, float(end)});
      g.skin.indices.push_back({uint8_t(end * (bones - 1)), 0, 0, 0});
      g.skin.weights.push_back({1, 0, 0, 0});
      for (int s = 0; s < sides; ++s) {
        uint16_t a = uint16_t(ring + s), b = uint16_t(ring + (s + 1) % sides);
        g.triangles.push_back(end == 0 ? MbrRwTriangle{centre, a, b, 0} : MbrRwTriangle{centre, b, a, 0});
      }
    }
  }
  g.sphere = {0, 1, 0, 1.2f};
  g.materialEntries = {-1};
  MbrRwMaterial m;
  m.texture = texture;
  g.materials = {m};
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

// Every bone of the chain leaning by `angle` radians about z: a pose (two equal keys).
inline MbrData TeamLean(int bones, float angle) {
  std::vector<std::vector<MbrRwKey>> keys(static_cast<size_t>(bones));
  float s = std::sin(angle / 2), w = std::cos(angle / 2);
  for (int b = 0; b < bones; ++b) {
    float t = b == 0 ? 0 : 2.0f / float(bones);
    keys[size_t(b)].push_back({0.0f, {0, 0, s, w}, {0, t, 0}});
    keys[size_t(b)].push_back({1.0f, {0, 0, s, w}, {0, t, 0}});
  }
  return MbrRwAnimationChunk(1.0f, keys);
}

template <typename T, typename Reader>
T* TeamRead(MbrData bytes, Reader reader) {
  RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  T* out = reader(s);
  RwStreamClose(s, nullptr);
  return out;
}

// A 64 x 64 checker of 8-texel squares, linear and wrapping.
inline RwTexture* TeamChecker(const char* name, RwRGBA a, RwRGBA b) {
  RwRaster* r = RwRasterCreate(64, 64, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  for (RwInt32 y = 0; y < 64; ++y) {
    for (RwInt32 x = 0; x < 64; ++x) RwRasterPixelSet(r, x, y, ((x / 8 + y / 8) & 1) ? a : b);
  }
  RwTexture* t = RwTextureCreate(r);
  RwTextureSetName(t, name);
  RwTextureSetFilterAddressing(t, 0x1102);
  return t;
}
