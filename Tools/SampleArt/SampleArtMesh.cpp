// The sample's meshes: field, ball, gates, sky dome and the skinned figure.
#include <cmath>
#include <stdexcept>

#include "Tools/SampleArt/SampleArt.h"

namespace {

// Builds the sample's clumps, the figure's skeleton and its motions from plain arithmetic. Shapes
// come from Box, Sphere or the field's grid; the grid and the sphere pass their triangles through
// Facing to get the winding right. The figure's rig, skin, frames and motion keys all read kBones,
// so they agree on bone order and offsets, and a change to that table reaches all four.
// SampleArtClumpNamed maps the fixture names to these builders.
constexpr float kPi = 3.14159265358979f;

RwV3d Sub(RwV3d a, RwV3d b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(RwV3d a, RwV3d b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
RwV3d Cross(RwV3d a, RwV3d b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A triangle wound so its front faces `outward` (the rasterizer's fronts run clockwise seen from
// the front, so their edge cross product points away from the viewer).
MbrRwTriangle Facing(const MbrRwGeometry& g, uint16_t a, uint16_t b, uint16_t c, RwV3d outward,
                     uint16_t mat) {
  // With a at the origin, b along +x and c along +z, the cross product points down, so for an
  // upward face the order stays. If it points along `outward`, b and c are swapped.
  RwV3d n = Cross(Sub(g.positions[b], g.positions[a]), Sub(g.positions[c], g.positions[a]));
  if (Dot(n, outward) > 0) return {a, c, b, mat};
  return {a, b, c, mat};
}

MbrRwMaterial Material(const std::string& texture, RwRGBA color = {255, 255, 255, 255}) {
  MbrRwMaterial m;
  m.texture = texture;
  m.color = color;
  return m;
}

MbrRwClump OneAtomic(MbrRwGeometry g) {
  MbrRwClump c;
  c.geometries = {std::move(g)};
  c.atomics = {MbrRwAtomic{}};
  return c;
}

// A box from lo to hi appended to g with material `mat`: the cube fixture's faces stretched.
void Box(MbrRwGeometry* g, RwV3d lo, RwV3d hi, uint16_t mat) {
  MbrRwGeometry cube = MbrRwCubeGeometry("");
  // Taken before the new corners go in, because the cube's triangle indices count from 0 and must
  // be moved past the boxes already in g.
  uint16_t base = uint16_t(g->positions.size());
  // Centre and half size: a cube corner at 1 lands on hi and one at -1 on lo.
  RwV3d mid = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  RwV3d half = {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
  for (const RwV3d& p : cube.positions)
    g->positions.push_back({mid.x + p.x * half.x, mid.y + p.y * half.y, mid.z + p.z * half.z});
  g->normals.insert(g->normals.end(), cube.normals.begin(), cube.normals.end());
  // The first box creates the coordinate set; later ones add to it.
  if (g->uvSets.empty()) g->uvSets.resize(1);
  g->uvSets[0].insert(g->uvSets[0].end(), cube.uvSets[0].begin(), cube.uvSets[0].end());
  for (const MbrRwTriangle& t : cube.triangles)
    g->triangles.push_back({uint16_t(base + t.v0), uint16_t(base + t.v1), uint16_t(base + t.v2), mat});
}

// A latitude-longitude sphere; `inside` turns its fronts (and normals) inwards.
MbrRwGeometry Sphere(float radius, int32_t rings, int32_t segments, const std::string& texture, bool inside) {
  MbrRwGeometry g;
  g.uvSets.resize(1);
  for (int32_t i = 0; i <= rings; ++i) {
    float lat = kPi * float(i) / float(rings);
    // One column more than there are segments: the seam's vertices are doubled so that u can be 0
    // on one side and 1 on the other. With 8 rings and 12 segments that makes 9 x 13 = 117
    // vertices.
    for (int32_t j = 0; j <= segments; ++j) {
      float lon = 2 * kPi * float(j) / float(segments);
      RwV3d n = {std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
      g.positions.push_back({n.x * radius, n.y * radius, n.z * radius});
      g.normals.push_back(inside ? RwV3d{-n.x, -n.y, -n.z} : n);
      g.uvSets[0].push_back({float(j) / float(segments), float(i) / float(rings)});
    }
  }
  const int32_t row = segments + 1;
  for (int32_t i = 0; i < rings; ++i)
    for (int32_t j = 0; j < segments; ++j) {
      uint16_t a = uint16_t(i * row + j), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
      RwV3d mid = g.positions[a];
      // The sphere is centred on the origin, so a vertex's position also serves as its outward
      // direction.
      RwV3d out = inside ? RwV3d{-mid.x, -mid.y, -mid.z} : mid;
      // In the first ring a and b both sit on the pole, so this triangle would have no area and is
      // left out; the last ring drops the other one, where c and d meet.
      if (i > 0) g.triangles.push_back(Facing(g, a, b, c, out, 0));
      RwV3d low = g.positions[d];
      out = inside ? RwV3d{-low.x, -low.y, -low.z} : low;
      if (i < rings - 1) g.triangles.push_back(Facing(g, b, d, c, out, 0));
    }
  g.flags = 0x76;
  g.sphere = {0, 0, 0, radius};
  g.materialEntries = {-1};
  g.materials = {Material(texture)};
  return g;
}

struct Bone {
  const char* name;
  int32_t parent;
  RwV3d offset;  // from the parent
  int32_t mirror;
};
// Parents must come before their children, and the row number is the bone index used by the limbs,
// the skin and the motion poses. The last field is the bone's opposite: the arms name each other,
// as do the legs, and the others name themselves.
const Bone kBones[7] = {
    {"hips", -1, {0, 1, 0}, 0},
    {"chest", 0, {0, 0.5f, 0}, 1},
    {"head", 1, {0, 0.5f, 0}, 2},
    {"armLeft", 1, {0.35f, 0.4f, 0}, 4},
    {"armRight", 1, {-0.35f, 0.4f, 0}, 3},
    {"legLeft", 0, {0.15f, 0, 0}, 6},
    {"legRight", 0, {-0.15f, 0, 0}, 5},
};
constexpr int32_t kBoneQty = 7;

// Sums the offsets up to the root, which is enough because the rest pose has no rotations. The
// left arm comes to 0.35, 1 + 0.5 + 0.4 = 1.9, 0.
RwV3d BoneWorld(int32_t b) {
  RwV3d p = {0, 0, 0};
  for (; b >= 0; b = kBones[b].parent)
    p = {p.x + kBones[b].offset.x, p.y + kBones[b].offset.y, p.z + kBones[b].offset.z};
  return p;
}

// Pushed before its children when a later sibling still needs the parent; popped after a leaf.
uint32_t HierarchyFlags(int32_t b) {
  uint32_t flags = 0;
  bool leaf = true;
  // Looking only at later bones works because children follow their parents in the table. The
  // flags come out as 0 for the hips, 2 for the chest, 3 for the head, left arm and left leg, and
  // 1 for the right arm and right leg.
  for (int32_t k = b + 1; k < kBoneQty; ++k) {
    if (kBones[k].parent == kBones[b].parent && b > 0) flags |= 2;
    if (kBones[k].parent == b) leaf = false;
  }
  return leaf ? flags | 1 : flags;
}

// The corners are in the figure's own space at rest, not relative to the bone.
struct Limb {
  int32_t bone;
  RwV3d lo, hi;
  uint16_t material;  // 0 the kit, 1 skin, 2 shorts and socks
};

MbrRwGeometry SkinnedBoxes(const std::vector<Limb>& limbs, const std::string& kit) {
  MbrRwGeometry g;
  g.flags = 0x76;
  for (const Limb& l : limbs) {
    size_t before = g.positions.size();
    Box(&g, l.lo, l.hi, l.material);
    // Binds just the vertices Box has added to one bone at full weight, so limbs move rigidly and
    // do not bend at the joints.
    for (size_t v = before; v < g.positions.size(); ++v) {
      g.skin.indices.push_back({uint8_t(l.bone), 0, 0, 0});
      g.skin.weights.push_back({1, 0, 0, 0});
    }
  }
  g.hasSkin = true;
  g.skin.bones = kBoneQty;
  for (int32_t b = 0; b < kBoneQty; ++b) {
    RwV3d w = BoneWorld(b);
    // The inverse of the bone's rest placement: no rotation, and minus its position in the last
    // row. The head rests at height 2, so its matrix moves vertices down by 2.
    g.skin.skinToBone.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -w.x, -w.y, -w.z, 1});
  }
  // Spans heights -0.15 to 2.45 around a figure that stands from 0 to 2.3, leaving some room for
  // movement.
  g.sphere = {0, 1.15f, 0, 1.3f};
  g.materialEntries = {-1, -1, -1};
  g.materials = {Material(kit), Material("", {230, 180, 140, 255}), Material("", {40, 40, 48, 255})};
  return g;
}

}  // namespace

MbrRwClump SampleArtField(int32_t cells, float cellSize, int32_t sections) {
  // At 100 cells an unsplit field has 101 x 101 = 10201 vertices, well within the 16-bit triangle
  // indices.
  if (cells < 1 || cells > 100) throw std::invalid_argument("the field has 1 to 100 cells a side");
  if (sections < 1 || cells % sections != 0)
    throw std::invalid_argument("the field's sections a side divide its cells");
  const float h = float(cells) * cellSize / 2;
  const int32_t n = cells / sections;  // cells a side of one section
  MbrRwClump c;
  for (int32_t sz = 0; sz < sections; ++sz)
    for (int32_t sx = 0; sx < sections; ++sx) {
      MbrRwGeometry g;
      g.flags = 0x76;
      g.uvSets.resize(1);
      // The end is included, so neighbouring sections repeat their shared edge vertices with equal
      // positions and coordinates, and no gap shows between them.
      for (int32_t z = sz * n; z <= (sz + 1) * n; ++z)
        for (int32_t x = sx * n; x <= (sx + 1) * n; ++x) {
          g.positions.push_back({float(x) * cellSize - h, 0, float(z) * cellSize - h});
          g.normals.push_back({0, 1, 0});
          // Divided by the whole field's cells, not the section's, so the texture runs on across
          // sections.
          g.uvSets[0].push_back({float(x) / float(cells), float(z) / float(cells)});
        }
      for (int32_t z = 0; z < n; ++z)
        for (int32_t x = 0; x < n; ++x) {
          // Indices restart in each section, as each has its own geometry, with n + 1 vertices to
          // a row.
          uint16_t a = uint16_t(z * (n + 1) + x), ax = uint16_t(a + 1), az = uint16_t(a + n + 1);
          g.triangles.push_back(Facing(g, a, ax, az, {0, 1, 0}, 0));
          g.triangles.push_back(Facing(g, ax, uint16_t(az + 1), az, {0, 1, 0}, 0));
        }
      const float half = float(n) * cellSize / 2;
      // The section's centre: with 16 cells of size 4 in 2 sections, the second one starts at 8 x
      // 4 - 32 = 0 and is centred on 16. The factor is just over the square root of 2, so the
      // corners are inside the sphere.
      g.sphere = {float(sx * n) * cellSize - h + half, 0, float(sz * n) * cellSize - h + half,
                  half * 1.4143f};
      g.materialEntries = {-1};
      g.materials = {Material("field")};
      MbrRwAtomic atomic;
      // Read before the push below, so it is the index this section's geometry is about to get.
      atomic.geometry = int32_t(c.geometries.size());
      c.geometries.push_back(std::move(g));
      c.atomics.push_back(atomic);
    }
  return c;
}

MbrRwClump SampleArtBall() {
  return OneAtomic(Sphere(0.5f, 8, 12, "ball", false));
}

MbrRwClump SampleArtGate() {
  MbrRwGeometry g;
  g.flags = 0x76;
  // The posts are centred on -1.5 and 1.5, and the crossbar fills the space between their inner
  // faces.
  Box(&g, {-1.6f, 0, -0.1f}, {-1.4f, 2.1f, 0.1f}, 0);
  Box(&g, {1.4f, 0, -0.1f}, {1.6f, 2.1f, 0.1f}, 0);
  Box(&g, {-1.4f, 1.9f, -0.1f}, {1.4f, 2.1f, 0.1f}, 0);
  g.sphere = {0, 1.05f, 0, 2.0f};
  g.materialEntries = {-1};
  g.materials = {Material("gate")};
  return OneAtomic(std::move(g));
}

MbrRwClump SampleArtSky() {
  MbrRwGeometry g = Sphere(400, 8, 16, "sky", true);
  g.flags = 0x02 | 0x04 | 0x08 | 0x40;  // positions, textured, prelit, modulate: the sky is unlit
  // The flags no longer include normals, so the inward ones Sphere made are dropped; the triangles
  // keep their inward winding.
  g.normals.clear();
  g.prelit.assign(g.positions.size(), RwRGBA{255, 255, 255, 255});
  return OneAtomic(std::move(g));
}

MbrRigIo SampleArtFigureRig(uint32_t guid) {
  MbrRigIo io;
  io.guid = guid;
  for (int32_t b = 0; b < kBoneQty; ++b) {
    MbrRigNode n;
    n.name = kBones[b].name;
    // The same ids, 1 to 7, go into the figure's frames and its hierarchy list; the two must stay
    // equal for the rig to fit the clump.
    n.nodeId = n.hierarchyId = b + 1;
    n.mirror = kBones[b].mirror;
    n.parent = kBones[b].parent;
    n.offset = kBones[b].offset;
    n.flags = HierarchyFlags(b);
    io.nodes.push_back(n);
  }
  return io;
}

MbrRwClump SampleArtFigure(const std::string& kit) {
  MbrRwClump c;
  for (int32_t b = 0; b < kBoneQty; ++b) {
    MbrRwFrame f;
    // Frame parents are numbered one higher than bone parents: the hips get 0 and the chest, whose
    // parent is bone 0, gets 1.
    f.parent = kBones[b].parent + 1;
    f.nodeId = b + 1;
    // The last row of the frame's matrix holds the offset from the parent, not the position in the
    // figure.
    f.matrix[9] = kBones[b].offset.x, f.matrix[10] = kBones[b].offset.y, f.matrix[11] = kBones[b].offset.z;
    // Only the root carries the hierarchy, which lists all seven bones with their flags.
    if (b == 0) {
      f.hierarchy = true;
      for (int32_t k = 0; k < kBoneQty; ++k) f.nodes.push_back({k + 1, int32_t(HierarchyFlags(k))});
    }
    c.frames.push_back(f);
  }
  const Limb hips = {0, {-0.25f, 0.95f, -0.15f}, {0.25f, 1.25f, 0.15f}, 2};
  const Limb chest = {1, {-0.3f, 1.25f, -0.17f}, {0.3f, 1.9f, 0.17f}, 0};
  const Limb head = {2, {-0.15f, 1.95f, -0.15f}, {0.15f, 2.3f, 0.15f}, 1};
  const Limb armL = {3, {0.31f, 1.2f, -0.07f}, {0.45f, 1.9f, 0.07f}, 0};
  const Limb armR = {4, {-0.45f, 1.2f, -0.07f}, {-0.31f, 1.9f, 0.07f}, 0};
  const Limb legL = {5, {0.05f, 0, -0.09f}, {0.25f, 0.95f, 0.09f}, 2};
  const Limb legR = {6, {-0.25f, 0, -0.09f}, {-0.05f, 0.95f, 0.09f}, 2};
  c.geometries.push_back(SkinnedBoxes({hips, chest, head, armL, armR, legL, legR}, kit));
  // The second level merges hips and chest into one box that follows the chest bone.
  const Limb torso = {1, {-0.3f, 0.95f, -0.17f}, {0.3f, 1.9f, 0.17f}, 0};
  c.geometries.push_back(SkinnedBoxes({torso, head, armL, armR, legL, legR}, kit));
  // The coarsest level has two boxes: this one stands in for chest, head and arms, the next for
  // hips and legs.
  const Limb upper = {1, {-0.4f, 0.95f, -0.17f}, {0.4f, 2.3f, 0.17f}, 0};
  const Limb lower = {0, {-0.25f, 0, -0.09f}, {0.25f, 0.95f, 0.09f}, 2};
  c.geometries.push_back(SkinnedBoxes({upper, lower}, kit));
  MbrRwAtomic a;
  // One atomic refers to the three geometries in the order pushed, from seven boxes to six to two.
  a.lodLevels = {0, 1, 2};
  c.atomics = {a};
  return c;
}

MbrData SampleArtMotion(const std::string& name) {
  struct Pose {
    float time;
    float angle[kBoneQty];  // about x, radians
    float hipsDrop;
  };
  // In each motion the last pose repeats the first, so a loop closes without a jump. An angle list
  // of {0} leaves the remaining bones at zero too.
  std::vector<Pose> poses;
  float duration = 0;
  const float d = kPi / 180;
  if (name == "idle") {
    duration = 2;
    poses = {{0, {0}, 0}, {1, {0, 3 * d, -4 * d, 0, 0, 0, 0}, 0.03f}, {2, {0}, 0}};
  } else if (name == "run") {
    duration = 0.6f;
    poses = {{0, {0, 10 * d, 0, -40 * d, 40 * d, 40 * d, -40 * d}, 0},
             {0.3f, {0, 10 * d, 0, 40 * d, -40 * d, -40 * d, 40 * d}, 0.05f},
             {0.6f, {0, 10 * d, 0, -40 * d, 40 * d, 40 * d, -40 * d}, 0}};
  } else if (name == "strike") {
    duration = 0.8f;
    poses = {{0, {0}, 0},
             {0.3f, {0, -8 * d, 0, 20 * d, -20 * d, 0, 60 * d}, 0.05f},
             {0.5f, {0, 12 * d, 0, -20 * d, 20 * d, 0, -70 * d}, 0.02f},
             {0.8f, {0}, 0}};
  } else {
    throw std::invalid_argument("unknown sample motion " + name);
  }
  std::vector<std::vector<MbrRwKey>> keys(kBoneQty);
  for (int32_t b = 0; b < kBoneQty; ++b)
    for (const Pose& p : poses) {
      // A rotation about x as a quaternion uses half the angle: 60 degrees gives 0.5 and 0.866.
      float s = std::sin(p.angle[b] / 2), w = std::cos(p.angle[b] / 2);
      // A key holds the full offset from the parent, so the rest offset is repeated in all of them
      // or the bones would collapse onto their parents.
      RwV3d t = kBones[b].offset;
      // Only the root is lowered; the other bones hang from it and follow.
      if (b == 0) t.y -= p.hipsDrop;
      keys[b].push_back({p.time, {s, 0, 0, w}, {t.x, t.y, t.z}});
    }
  return MbrRwAnimationChunk(duration, keys);
}

// On an unknown name *out is left as it was.
bool SampleArtClumpNamed(const std::string& name, MbrRwClump* out) {
  if (name == "sampleField")
    *out = SampleArtField(16, 4);
  else if (name == "sampleBall")
    *out = SampleArtBall();
  else if (name == "sampleGate")
    *out = SampleArtGate();
  else if (name == "sampleSky")
    *out = SampleArtSky();
  else if (name == "sampleFigureHome")
    *out = SampleArtFigure("kitHome");
  else if (name == "sampleFigureAway")
    *out = SampleArtFigure("kitAway");
  else if (name == "sampleFigureOfficial")
    *out = SampleArtFigure("kitOfficial");
  else
    return false;
  return true;
}
