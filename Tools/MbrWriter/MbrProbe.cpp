// Record writer of collision meshes and the builder of their quantized box trees.
#include "Tools/MbrWriter/MbrProbe.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "Source/Common/VkeTypes.h"

namespace {

// Fits a box around a mesh, builds a binary tree of quantized boxes over its triangles and writes
// the result as a record. The tree needs the mesh's centre and extent set first, and the record
// writes whatever arrays the mesh then holds. Each box is stored relative to its parent's decoded
// box, so the builder passes decoded boxes down and tests enclosure against them, not against the
// exact bounds.
constexpr float kInv255 = 0.003921568859368563f;

float Axis(const RwV3d& v, int a) {
  return a == 0 ? v.x : a == 1 ? v.y : v.z;
}
void AxisSet(RwV3d& v, int a, float f) {
  (a == 0 ? v.x : a == 1 ? v.y : v.z) = f;
}

std::string MeshName(const MbrProbeMesh& mesh) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "collision mesh %04x", mesh.guid);
  return buf;
}

struct TreeBuilder {
  MbrProbeMesh& mesh;
  uint32_t leafSize;

  // An empty list would leave the box inverted (lo above hi); Build is only called with at least
  // one triangle.
  void Bounds(const std::vector<uint32_t>& tris, RwV3d* lo, RwV3d* hi) const {
    *lo = RwV3d{FLT_MAX, FLT_MAX, FLT_MAX};
    *hi = RwV3d{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (uint32_t t : tris)
      for (uint16_t vi : mesh.triangles[t]) {
        const RwV3d& v = mesh.vertices[vi];
        *lo = RwV3d{std::min(lo->x, v.x), std::min(lo->y, v.y), std::min(lo->z, v.z)};
        *hi = RwV3d{std::max(hi->x, v.x), std::max(hi->y, v.y), std::max(hi->z, v.z)};
      }
  }

  // The smallest extent byte, over the candidate centre offsets, whose decoded box encloses
  // [lo, hi] on this axis in the engine's float arithmetic; false when none does.
  static bool AxisEncode(float pc, float pe, float lo, float hi, int16_t* off, uint8_t* ext) {
    float mid = lo + 0.5f * (hi - lo);
    // Offsets are stored as whole units in 16 bits, so the wanted centre is rounded, then clamped
    // to keep the cast in range.
    double want = std::nearbyint(double(mid) - double(pc));
    want = std::clamp(want, -32768.0, 32767.0);
    // Offset 0, the parent's own centre, is the second choice: with a large enough extent byte it
    // covers whatever the parent's box covers.
    const int16_t candidates[2] = {static_cast<int16_t>(want), 0};
    bool found = false;
    for (int16_t cand : candidates) {
      float c = pc + static_cast<float>(cand);
      // Extents are tried from small to large, so the first fit is the smallest for this offset.
      // For the range 2 to 7 under a parent at 0 with half size 10, offset 4 needs byte 76 (half
      // size about 3.02) and offset 0 needs 178, so 4 and 76 are kept.
      for (int e = 0; e < 256; ++e) {
        float half = pe * (static_cast<float>(e + 1) * kInv255);
        if (c - half <= lo && c + half >= hi) {
          if (!found || e < *ext) {
            *off = cand;
            *ext = static_cast<uint8_t>(e);
          }
          found = true;
          break;
        }
      }
    }
    return found;
  }

  bool Encode(const std::vector<uint32_t>& tris, const RwV3d& pc, const RwV3d& pe, MbrProbeNode* node,
              RwV3d* c, RwV3d* e) const {
    RwV3d lo, hi;
    Bounds(tris, &lo, &hi);
    for (int a = 0; a < 3; ++a)
      if (!AxisEncode(Axis(pc, a), Axis(pe, a), Axis(lo, a), Axis(hi, a), &node->center[a], &node->ext[a]))
        return false;
    // The children must be encoded against this decoded box, since a reader of the record has only
    // that to start from.
    MbrProbeNodeDecode(*node, pc, pe, c, e);
    return true;
  }

  void Leaf(uint32_t at, const std::vector<uint32_t>& tris) {
    // The leaf's start is stored in 16 bits, so it may be at most 65535; the leaf's own entries
    // may run past that.
    if (mesh.nodeTris.size() > 0xFFFF)
      throw MbrProbeError(MeshName(mesh) + ": its triangle list is too long");
    // The count shares the byte with the child bits 0x40 and 0x80; a leaf of at most 63 triangles
    // leaves both clear.
    mesh.nodes[at].flag = static_cast<uint8_t>(tris.size());
    mesh.nodes[at].left = static_cast<uint16_t>(mesh.nodeTris.size());
    for (uint32_t t : tris) mesh.nodeTris.push_back(static_cast<uint16_t>(t));
  }

  // Returns false (nothing added) when the node's box cannot be encoded under its parent's.
  bool Build(std::vector<uint32_t> tris, const RwV3d& pc, const RwV3d& pe) {
    MbrProbeNode node;
    RwV3d c, e;
    if (!Encode(tris, pc, pe, &node, &c, &e)) return false;
    // Child links are 16 bits wide, so the last usable node index is 65535.
    if (mesh.nodes.size() > 0xFFFF) throw MbrProbeError(MeshName(mesh) + ": its box tree has too many nodes");
    uint32_t at = static_cast<uint32_t>(mesh.nodes.size());
    // The node is added before its subtrees, which puts the root at index 0. The recursion below
    // can reallocate the vector, so the node is reached by its index later and not through a
    // reference.
    mesh.nodes.push_back(node);
    if (tris.size() <= leafSize) {
      Leaf(at, tris);
      return true;
    }
    // Median split along the axis where the triangles' centres spread most.
    auto centre = [&](uint32_t t, int a) {
      const auto& tri = mesh.triangles[t];
      // The sum of the corners is three times the centre; the common factor changes neither the
      // order nor the choice of axis.
      return Axis(mesh.vertices[tri[0]], a) + Axis(mesh.vertices[tri[1]], a) + Axis(mesh.vertices[tri[2]], a);
    };
    int axis = 0;
    // Starting below zero lets axis 0 win even when all centres coincide and each spread is 0.
    float spread = -1.0f;
    for (int a = 0; a < 3; ++a) {
      float lo = FLT_MAX, hi = -FLT_MAX;
      for (uint32_t t : tris) {
        lo = std::min(lo, centre(t, a));
        hi = std::max(hi, centre(t, a));
      }
      if (hi - lo > spread) {
        spread = hi - lo;
        axis = a;
      }
    }
    // Triangles with equal centres keep their order, so the same mesh gives the same tree.
    std::stable_sort(tris.begin(), tris.end(),
                     [&](uint32_t a, uint32_t b) { return centre(a, axis) < centre(b, axis); });
    // Splitting by count ends the recursion even for coinciding triangles. At least two are left
    // here, so neither half is empty: 9 triangles give 4 and 5.
    std::vector<uint32_t> left(tris.begin(), tris.begin() + tris.size() / 2),
        right(tris.begin() + tris.size() / 2, tris.end());
    size_t nodesBefore = mesh.nodes.size(), listBefore = mesh.nodeTris.size();
    uint32_t leftAt = static_cast<uint32_t>(mesh.nodes.size());
    bool ok = Build(left, c, e);
    // The right child's index is known only once the whole left subtree is in place: under a root
    // at 0, a left subtree of 3 nodes takes 1 to 3 and the right child gets 4.
    uint32_t rightAt = static_cast<uint32_t>(mesh.nodes.size());
    ok = ok && Build(right, c, e);
    if (!ok) {
      // A child's box would not enclose its triangles: they stay in this node's leaf.
      mesh.nodes.resize(nodesBefore);
      // Both lists go back to their sizes before the split, which also removes a left subtree that
      // was finished before the right one failed.
      mesh.nodeTris.resize(listBefore);
      // This fallback leaf may exceed leafSize, but not the 63 its count bits can state.
      if (tris.size() > kMbrProbeLeafMax)
        throw MbrProbeError(MeshName(mesh) + ": a node's box cannot be encoded to enclose its triangles");
      Leaf(at, tris);
      return true;
    }
    // Both child bits are set and the triangle count is 0; an inner node always has two children.
    mesh.nodes[at].flag = 0xC0;
    mesh.nodes[at].left = static_cast<uint16_t>(leftAt);
    mesh.nodes[at].right = static_cast<uint16_t>(rightAt);
    return true;
  }
};

}  // namespace

void MbrProbeNodeDecode(const MbrProbeNode& node, const RwV3d& parentCenter, const RwV3d& parentHalf,
                        RwV3d* center, RwV3d* half) {
  // AxisEncode tests enclosure with these same float expressions. Change both together, or a box
  // that passed the test may decode slightly too small.
  for (int a = 0; a < 3; ++a) {
    AxisSet(*center, a, Axis(parentCenter, a) + node.center[a]);
    AxisSet(*half, a, Axis(parentHalf, a) * (static_cast<float>(node.ext[a] + 1) * kInv255));
  }
}

void MbrProbeBoundsCompute(MbrProbeMesh& mesh) {
  if (mesh.vertices.empty()) {
    mesh.center = mesh.extent = RwV3d{0.0f, 0.0f, 0.0f};
    return;
  }
  RwV3d lo = mesh.vertices[0], hi = mesh.vertices[0];
  for (const RwV3d& v : mesh.vertices) {
    lo = RwV3d{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = RwV3d{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // The extent is computed first and the centre derived from it, so the rounding to be repaired is
  // that of the centre against lo and hi.
  mesh.extent = RwV3d{0.5f * (hi.x - lo.x), 0.5f * (hi.y - lo.y), 0.5f * (hi.z - lo.z)};
  mesh.center = RwV3d{lo.x + mesh.extent.x, lo.y + mesh.extent.y, lo.z + mesh.extent.z};
  // The centre's rounding must not leave a vertex outside centre +- extent.
  for (int a = 0; a < 3; ++a) {
    float c = Axis(mesh.center, a), e = Axis(mesh.extent, a);
    while (c - e > Axis(lo, a) || c + e < Axis(hi, a)) e = std::nextafter(e, FLT_MAX);
    AxisSet(mesh.extent, a, e);
  }
}

void MbrProbeTreeBuild(MbrProbeMesh& mesh, uint32_t leafSize) {
  // A leafSize of 0 becomes 1 and 100 becomes 63.
  leafSize = std::clamp<uint32_t>(leafSize, 1, kMbrProbeLeafMax);
  mesh.nodes.clear();
  mesh.nodeTris.clear();
  if (mesh.vertices.size() > 0x10000) throw MbrProbeError(MeshName(mesh) + ": more than 65536 vertices");
  if (mesh.triangles.size() > 0x10000) throw MbrProbeError(MeshName(mesh) + ": more than 65536 triangles");
  // The builder indexes the vertices unchecked, so bad indices must be caught before it runs.
  for (const auto& t : mesh.triangles)
    for (uint16_t v : t)
      if (v >= mesh.vertices.size())
        throw MbrProbeError(MeshName(mesh) + ": a triangle names a missing vertex");
  std::vector<uint32_t> all(mesh.triangles.size());
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  TreeBuilder builder{mesh, leafSize};
  if (all.empty()) {
    mesh.nodes.push_back(MbrProbeNode{});  // an empty leaf: the root the engine requires
    // A byte of 254 decodes to 255/255, the parent's full half size.
    mesh.nodes[0].ext = {254, 254, 254};
    return;
  }
  // The root has no parent node, so it is encoded against the mesh's own centre and extent.
  if (!builder.Build(all, mesh.center, mesh.extent))
    throw MbrProbeError(MeshName(mesh) + ": its triangles lie outside its centre and extent");
}

void MbrProbeRecord(MbrMember& m, const MbrProbeMesh& mesh) {
  // Only -1 asks for the array's size; other negative counts are written as they stand.
  auto count = [](int32_t stated, size_t size) { return stated == -1 ? static_cast<int32_t>(size) : stated; };
  MbrBytes& r = m.Record(VKE_MODULE_ID_PROBE);
  r.U8(mesh.type).U32(mesh.guid).S32(mesh.rttiId).V3d(mesh.center).V3d(mesh.extent);
  r.S32(count(mesh.vertCnt, mesh.vertices.size()))
      .S32(count(mesh.triCnt, mesh.triangles.size()))
      .S32(count(mesh.nodeTriCnt, mesh.nodeTris.size()))
      .S32(count(mesh.nodeCnt, mesh.nodes.size()));
  // A box-only mesh ends after the head, though the head still states its counts.
  if (mesh.type != 1) return;
  for (const RwV3d& v : mesh.vertices) r.V3d(v);
  for (const auto& t : mesh.triangles) r.U16(t[0]).U16(t[1]).U16(t[2]);
  for (uint16_t i : mesh.nodeTris) r.U16(i);
  // Each node takes 14 bytes: 4 single bytes, three 16-bit offsets and two 16-bit links.
  for (const MbrProbeNode& n : mesh.nodes) {
    r.U8(n.flag).U8(n.ext[0]).U8(n.ext[1]).U8(n.ext[2]);
    r.S16(n.center[0]).S16(n.center[1]).S16(n.center[2]).U16(n.left).U16(n.right);
  }
}
