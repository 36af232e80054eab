// Collision meshes loaded through the writer and the loader, placed as areas that name them, in a
// small world database.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Source/Area/Area.h"
#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"
#include "Tests/Support/MemberBytes.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrProbe.h"

// A triangle mesh of the given triangles over its vertices, bounds and tree built by the writer.
inline MbrProbeMesh ProbeTriMesh(uint32_t guid, std::vector<RwV3d> verts,
                                 std::vector<std::array<uint16_t, 3>> tris, uint32_t leafSize = 8) {
  MbrProbeMesh mesh;
  mesh.guid = guid;
  mesh.vertices = std::move(verts);
  mesh.triangles = std::move(tris);
  MbrProbeBoundsCompute(mesh);
  MbrProbeTreeBuild(mesh, leafSize);
  return mesh;
}

// One triangle in the plane z = z, facing -z (towards the origin), spanning x and y in [-half, half].
inline MbrProbeMesh ProbeTriAtZ(uint32_t guid, float z, float half = 2.0f) {
  return ProbeTriMesh(guid, {{-half, -half, z}, {0.0f, half, z}, {half, -half, z}}, {{{0, 1, 2}}});
}

// A square wall of two triangles in the plane x = x, facing -x, spanning y and z in [-half, half].
inline MbrProbeMesh ProbeWallAtX(uint32_t guid, float x, float half = 10.0f) {
  return ProbeTriMesh(guid, {{x, -half, -half}, {x, half, -half}, {x, half, half}, {x, -half, half}},
                      {{{0, 2, 1}}, {{0, 3, 2}}});
}

inline MbrProbeMesh ProbeBoxOnly(uint32_t guid, RwV3d center, RwV3d extent) {
  MbrProbeMesh mesh;
  mesh.type = 0;
  mesh.guid = guid;
  mesh.center = center;
  mesh.extent = extent;
  return mesh;
}

inline std::vector<uint8_t> ProbeMemberBytes(const MbrProbeMesh& mesh) {
  MbrMember m(VKE_MODULE_ID_PROBE);
  MbrProbeRecord(m, mesh);
  return m.Bytes();
}

class ProbeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    VkiWorldMbrDestroyAll();
    VkeWorldDbDestroyAll();
    VkeShellModeSet(SHELL_MODE_RUN);
    VkiTransformModuleBoot();
    VkiAreaModuleBoot();
    VkiProbeModuleBoot();
  }
  void TearDown() override {
    VkiWorldMbrDestroyAll();
    VkeWorldDbDestroyAll();
  }

  // The world database the queries walk: 100 x 100 units, depth 3 unless given.
  static void World(int32_t depth = 3, float len = 100.0f) { VkeWorldDbCreate(0, depth, len, len); }

  // A failed load shuts the shell down; each load here starts from a running shell.
  static uint32_t LoadBytes(uint32_t guid, std::vector<uint8_t> bytes) {
    VkeShellModeSet(SHELL_MODE_RUN);
    return MemberBytesLoad(guid, std::move(bytes));
  }
  static bool Load(const MbrProbeMesh& mesh) { return LoadBytes(mesh.guid, ProbeMemberBytes(mesh)) != 0; }

  // An area at pos (turned by orient degrees) naming mesh as its collision mesh, filed in the world
  // database: within one cell the member filed last is walked first.
  static VkeObjHdrRec_* Place(uint32_t guid, uint32_t mesh, RwV3d pos = {0, 0, 0}, RwV3d orient = {0, 0, 0}) {
    MbrSpatialIo spatial;
    spatial.pos = pos;
    spatial.orient = orient;
    spatial.bvhId = 0;
    MbrMember m(VKE_MODULE_ID_AREA);
    m.RefList({mesh});
    MbrAreaRecord(m, guid, -1, spatial);
    if (LoadBytes(guid, m.Bytes()) == 0) return nullptr;
    VkeAreaEvolve(guid);
    return VkiWorldMbrGet(guid);
  }
};

inline void ExpectV3dNear(const RwV3d* got, RwV3d want, float tol = 1e-5f) {
  ASSERT_NE(got, nullptr);
  EXPECT_NEAR(got->x, want.x, tol);
  EXPECT_NEAR(got->y, want.y, tol);
  EXPECT_NEAR(got->z, want.z, tol);
}
