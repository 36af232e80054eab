// The collision-mesh writer's box tree: every node's decoded box encloses the triangles under it in
// the engine's own arithmetic, leaves hold at most the asked number, each triangle sits in exactly
// one leaf; meshes that cannot be encoded stop with an error naming the member.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrProbe.h"

namespace {

// Builds collision trees over random and hand-made meshes and checks them by descending from the
// root. Soup fills a mesh and computes its bounds, MbrProbeTreeBuild adds the nodes, and
// ExpectSoundTree walks the result with one TreeStats shared by the whole recursion. The mesh
// bounds must be set before the build, because a node's box is decoded relative to its parent's
// and the root's parent is the mesh box itself. The last two tests cover a mesh without triangles
// and meshes the builder must refuse.
struct TreeStats {
  int depth = 0;
  std::vector<int> seen;  // leaf entries per triangle
};

// Appends each triangle found below the node to under, so an ancestor's box is tested against its
// whole subtree.
void Walk(const MbrProbeMesh& mesh, uint16_t node, RwV3d pc, RwV3d pe, int depth, uint32_t leafSize,
          TreeStats* stats, std::vector<uint32_t>* under) {
  ASSERT_LT(node, mesh.nodes.size());
  const MbrProbeNode& n = mesh.nodes[node];
  RwV3d c, e;
  MbrProbeNodeDecode(n, pc, pe, &c, &e);
  stats->depth = std::max(stats->depth, depth);
  std::vector<uint32_t> tris;
  // The low six bits count a leaf's triangles, 1 to 63; 0 means an inner node, which must carry
  // 0xC0. An empty mesh's root has flag 0 and fits neither case, so Walk needs at least one
  // triangle.
  uint32_t count = n.flag & 0x3F;
  if (count != 0) {
    EXPECT_LE(count, leafSize);
    EXPECT_EQ(n.flag & 0xC0, 0);
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t t = mesh.nodeTris.at(n.left + i);
      ++stats->seen.at(t);
      tris.push_back(t);
    }
  } else {
    ASSERT_EQ(n.flag, 0xC0);
    Walk(mesh, n.left, c, e, depth + 1, leafSize, stats, &tris);
    Walk(mesh, n.right, c, e, depth + 1, leafSize, stats, &tris);
  }
  for (uint32_t t : tris)
    for (uint16_t vi : mesh.triangles[t]) {
      const RwV3d& v = mesh.vertices[vi];
      EXPECT_TRUE(c.x - e.x <= v.x && c.x + e.x >= v.x && c.y - e.y <= v.y && c.y + e.y >= v.y &&
                  c.z - e.z <= v.z && c.z + e.z >= v.z)
          << "node " << node << " misses a vertex of triangle " << t;
    }
  under->insert(under->end(), tris.begin(), tris.end());
}

void ExpectSoundTree(const MbrProbeMesh& mesh, uint32_t leafSize) {
  TreeStats stats;
  stats.seen.assign(mesh.triangles.size(), 0);
  std::vector<uint32_t> all;
  Walk(mesh, 0, mesh.center, mesh.extent, 0, leafSize, &stats, &all);
  for (size_t t = 0; t < stats.seen.size(); ++t) EXPECT_EQ(stats.seen[t], 1) << "triangle " << t;
  EXPECT_LT(stats.depth, 64);
}

// Corners are drawn independently, so a triangle may repeat a vertex; with one vertex each
// triangle is 0, 0, 0. The generator is shared, so reordering the cases changes their meshes.
MbrProbeMesh Soup(std::mt19937& rng, int verts, int tris, float spread, RwV3d at, bool flatY) {
  MbrProbeMesh mesh;
  mesh.guid = 0x30;
  std::uniform_real_distribution<float> u(-spread, spread);
  for (int i = 0; i < verts; ++i)
    mesh.vertices.push_back({at.x + u(rng), flatY ? at.y : at.y + u(rng), at.z + u(rng)});
  for (int i = 0; i < tris; ++i)
    mesh.triangles.push_back({static_cast<uint16_t>(rng() % verts), static_cast<uint16_t>(rng() % verts),
                              static_cast<uint16_t>(rng() % verts)});
  MbrProbeBoundsCompute(mesh);
  return mesh;
}

TEST(MbrProbe, TreesEncloseTheirTriangles) {
  std::mt19937 rng(29);
  // The last case puts 70 identical triangles on one point: leaves of 8 need at least nine leaves,
  // though position cannot tell the triangles apart.
  struct Case {
    const char* what;
    int verts, tris;
    float spread;
    RwV3d at;
    bool flatY;
    uint32_t leafSize;
  } cases[] = {
      {"a small soup", 30, 50, 10.0f, {0, 0, 0}, false, 1},
      {"smaller than a unit", 20, 40, 0.3f, {0.25f, -0.1f, 0.4f}, false, 2},
      {"flat in y", 50, 200, 40.0f, {0, 3.3f, 0}, true, 8},
      {"far from the origin", 50, 300, 25.0f, {9000.5f, -3000.25f, 12345.75f}, false, 8},
      {"large leaves", 100, 1000, 100.0f, {0, 0, 0}, false, 63},
      {"one point", 1, 70, 0.0f, {2, 2, 2}, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MbrProbeMesh mesh = Soup(rng, c.verts, c.tris, c.spread, c.at, c.flatY);
    MbrProbeTreeBuild(mesh, c.leafSize);
    ExpectSoundTree(mesh, c.leafSize);
  }
}

TEST(MbrProbe, AnEmptyMeshGetsAnEmptyRoot) {
  MbrProbeMesh mesh;
  MbrProbeTreeBuild(mesh);
  ASSERT_EQ(mesh.nodes.size(), 1u);
  EXPECT_EQ(mesh.nodes[0].flag, 0);
  EXPECT_TRUE(mesh.nodeTris.empty());
}

TEST(MbrProbe, MeshesThatCannotBeEncodedNameTheMember) {
  auto expectError = [](MbrProbeMesh mesh, const char* fault) {
    try {
      MbrProbeTreeBuild(mesh);
      ADD_FAILURE() << "no error for " << fault;
    } catch (const MbrProbeError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("collision mesh 0031"), std::string::npos) << what;
      EXPECT_NE(what.find(fault), std::string::npos) << what;
    }
  };
  MbrProbeMesh outside;
  outside.guid = 0x31;
  outside.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  outside.triangles = {{{0, 1, 2}}};
  outside.center = {0, 0, 0};
  outside.extent = {1, 1, 1};
  expectError(outside, "outside its centre and extent");
  MbrProbeMesh missing = outside;
  // With fresh bounds the box is right, and index 3, one past the three vertices, is the only
  // fault left.
  MbrProbeBoundsCompute(missing);
  missing.triangles[0][2] = 3;
  expectError(missing, "missing vertex");
}

}  // namespace
