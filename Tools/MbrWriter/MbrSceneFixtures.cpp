// Scene fixtures: a cube, a skinned three-bone arm and its animation, a ground plane and an atomic
// with three levels of detail.
#include <cmath>

#include "Tools/MbrWriter/MbrScene.h"

namespace {

// Builds small test scenes in memory as clump descriptions; only the arm animation comes back as
// finished chunk bytes. Each mesh fills parallel per-vertex arrays, indexes them with clockwise
// triangles, then sets a bounding sphere and one material, announced by a single -1 entry. The
// other clumps wrap such a mesh in a default root frame and atomic, both using index 0. The arm's
// rings, weights, bone frames, inverse matrices and animation keys all have to agree on three
// bones with joints at x = 2 and 4.
struct Face {
  RwV3d n, u, v;  // u x v = n, so (c0, c2, c1) runs clockwise seen from outside
};

RwV3d Sum(RwV3d a, RwV3d b, RwV3d c, float sb, float sc) {
  return {a.x + b.x * sb + c.x * sc, a.y + b.y * sb + c.y * sc, a.z + b.z * sb + c.z * sc};
}

// The last row holds the position, and the w column is 0, 0, 0, 1, as the skin matrices expect.
std::array<float, 16> Translation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Adds four vertices in order around the x axis, so ring r owns indices 4r to 4r + 3. Each normal
// points from the axis through its corner, which shades the square tube as if it were round.
void ArmRing(MbrRwGeometry& g, float x) {
  const float c[4][2] = {{-0.4f, -0.4f}, {0.4f, -0.4f}, {0.4f, 0.4f}, {-0.4f, 0.4f}};  // (y, z)
  for (const auto& p : c) {
    g.positions.push_back({x, p[0], p[1]});
    float l = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    g.normals.push_back({0, p[0] / l, p[1] / l});
  }
}

// Bone weights of a ring at x: one bone inside a segment, half and half at a joint.
void ArmWeights(MbrRwSkin& s, float x) {
  std::array<uint8_t, 4> i = {0, 0, 0, 0};
  std::array<float, 4> w = {1, 0, 0, 0};
  // Exact comparison works because the callers pass whole numbers. At x = 4 the indices are 1 and
  // 2, the bones that meet there.
  if (x == 2.0f || x == 4.0f) {
    i = {uint8_t(x / 2 - 1), uint8_t(x / 2), 0, 0};
    w = {0.5f, 0.5f, 0, 0};
  } else {
    // The end ring at x = 6 gives floor(3) = 3, one past the last bone, so it is held at 2.
    i[0] = uint8_t(std::min(2.0f, std::floor(x / 2)));
  }
  // One entry for each of the four vertices ArmRing adds, which keeps the skin arrays as long as
  // the positions.
  for (int k = 0; k < 4; ++k) {
    s.indices.push_back(i);
    s.weights.push_back(w);
  }
}

}  // namespace

MbrRwGeometry MbrRwCubeGeometry(const std::string& texture, RwRGBA color) {
  const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                         {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                         {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  MbrRwGeometry g;
  g.flags = 0x76;  // positions, textured, normals, light, modulate
  g.uvSets.resize(1);
  for (const Face& f : faces) {
    // Faces share no vertices, since each needs its own normals and texture coordinates. The third
    // face, for example, starts at index 8.
    uint16_t base = uint16_t(g.positions.size());
    for (int k = 0; k < 4; ++k) {
      g.positions.push_back(Sum(f.n, f.u, f.v, corner[k][0], corner[k][1]));
      g.normals.push_back(f.n);
      g.uvSets[0].push_back({uv[k][0], uv[k][1]});
    }
    g.triangles.push_back({base, uint16_t(base + 2), uint16_t(base + 1), 0});
    g.triangles.push_back({base, uint16_t(base + 3), uint16_t(base + 2), 0});
  }
  // The corners lie at distance sqrt(1 + 1 + 1) from the centre.
  g.sphere = {0, 0, 0, std::sqrt(3.0f)};
  g.materialEntries = {-1};
  MbrRwMaterial m;
  m.texture = texture;
  m.color = color;
  g.materials = {m};
  return g;
}

MbrRwClump MbrRwCube(const std::string& texture) {
  MbrRwClump c;
  c.geometries = {MbrRwCubeGeometry(texture)};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

MbrRwClump MbrRwArm() {
  MbrRwClump c;
  MbrRwFrame bone0, bone1, bone2;
  bone0.parent = 0, bone0.nodeId = 1, bone0.hierarchy = true;
  bone0.nodes = {{1, 0}, {2, 0}, {3, 1}};  // a chain: only the last node ends its branch
  // Element 9 is the x of the position row. It is relative to the parent, so two offsets of 2 put
  // the joints at x = 2 and 4.
  bone1.parent = 1, bone1.nodeId = 2, bone1.matrix[9] = 2;
  bone2.parent = 2, bone2.nodeId = 3, bone2.matrix[9] = 2;
  c.frames = {MbrRwFrame{}, bone0, bone1, bone2};
  MbrRwGeometry g;
  g.flags = 0x72;
  g.hasSkin = true;
  g.skin.bones = 3;
  // The inverses of the bones' rest positions in the mesh's space: a vertex at x = 4 becomes x = 0
  // for the third bone. Moving a joint means changing its frame, its matrix here and its animation
  // keys together.
  g.skin.skinToBone = {Translation(0, 0, 0), Translation(-2, 0, 0), Translation(-4, 0, 0)};
  for (int r = 0; r <= 6; ++r) {
    ArmRing(g, float(r));
    ArmWeights(g.skin, float(r));
  }
  for (uint16_t r = 0; r < 6; ++r) {
    for (uint16_t k = 0; k < 4; ++k) {
      // The modulo closes the tube: for k = 3, b is the ring's first vertex. Adding 4 gives the
      // same corner on the next ring.
      uint16_t a = uint16_t(4 * r + k), b = uint16_t(4 * r + (k + 1) % 4);
      g.triangles.push_back({a, uint16_t(b + 4), b, 0});
      g.triangles.push_back({a, uint16_t(a + 4), uint16_t(b + 4), 0});
    }
  }
  // The end caps wind in opposite directions because they face -x and +x. Vertices 24 to 27 are
  // the seventh ring.
  g.triangles.push_back({0, 1, 2, 0});
  g.triangles.push_back({0, 2, 3, 0});
  g.triangles.push_back({24, 26, 25, 0});
  g.triangles.push_back({24, 27, 26, 0});
  // The farthest corner is sqrt(9 + 0.16 + 0.16), about 3.05, from the middle of the arm, so 3.1
  // encloses it.
  g.sphere = {3, 0, 0, 3.1f};
  g.materialEntries = {-1};
  MbrRwMaterial m;
  m.color = {230, 180, 60, 255};
  g.materials = {m};
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

MbrData MbrRwArmAnimation() {
  // A quaternion takes half the angle: pi / 8 = 0.3927, giving s about 0.383 and w about 0.924.
  const float s = std::sin(0.3926990817f), w = std::cos(0.3926990817f);  // 45 degrees about z
  // One list per node, in the hierarchy's order. Keys hold the whole local transform, so the
  // offset of 2 is repeated; with zeros the joints would collapse onto their parents. The two
  // bends add up, turning the last bone by 90 degrees.
  std::vector<std::vector<MbrRwKey>> keys = {
      {{0, {0, 0, 0, 1}, {0, 0, 0}}, {1, {0, 0, 0, 1}, {0, 0, 0}}},
      {{0, {0, 0, 0, 1}, {2, 0, 0}}, {1, {0, 0, s, w}, {2, 0, 0}}},
      {{0, {0, 0, 0, 1}, {2, 0, 0}}, {1, {0, 0, s, w}, {2, 0, 0}}},
  };
  return MbrRwAnimationChunk(1.0f, keys);
}

// Makes (n + 1) * (n + 1) vertices. Indices are 16 bits wide, so n can be at most 255, where the
// last index is 65535.
MbrRwClump MbrRwGround(int32_t n, const std::string& texture) {
  MbrRwGeometry g;
  g.flags = texture.empty() ? 0x72 : 0x76;
  if (!texture.empty()) g.uvSets.resize(1);
  float h = float(n) / 2;
  for (int32_t z = 0; z <= n; ++z) {
    for (int32_t x = 0; x <= n; ++x) {
      g.positions.push_back({float(x) - h, 0, float(z) - h});
      g.normals.push_back({0, 1, 0});
      if (!texture.empty()) g.uvSets[0].push_back({float(x) / 4, float(z) / 4});
    }
  }
  for (int32_t z = 0; z < n; ++z) {
    for (int32_t x = 0; x < n; ++x) {
      // az is the vertex one row further along z. For n = 2, the cell at x = 1, z = 1 has a = 4,
      // ax = 5 and az = 7.
      uint16_t a = uint16_t(z * (n + 1) + x), ax = uint16_t(a + 1), az = uint16_t(a + n + 1);
      g.triangles.push_back({a, ax, az, 0});
      g.triangles.push_back({ax, uint16_t(az + 1), az, 0});
    }
  }
  // The corners are h * 1.414 away, so 1.5 leaves a small margin.
  g.sphere = {0, 0, 0, h * 1.5f};
  g.materialEntries = {-1};
  MbrRwMaterial m;
  m.texture = texture;
  g.materials = {m};
  MbrRwClump c;
  c.geometries = {g};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

MbrRwClump MbrRwLodAtomic() {
  MbrRwClump c;
  c.geometries = {MbrRwCubeGeometry("", {255, 0, 0, 255}), MbrRwCubeGeometry("", {0, 255, 0, 255}),
                  MbrRwCubeGeometry("", {0, 0, 255, 255})};
  MbrRwAtomic a;
  // Each entry is an index into the clump's geometries, so their order there must stay red, green,
  // blue.
  a.lodLevels = {0, 1, 2};
  c.atomics = {a};
  return c;
}
