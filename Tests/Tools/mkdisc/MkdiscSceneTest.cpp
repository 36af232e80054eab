// Clump and animation chunks from manifest values: descriptions, fixtures and chunk files, read
// back by the renderer stand-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpUserData/RpUserData.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwStream.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// Opens the bytes as an in-memory stream, lets the given stream reader build the object, and
// closes the stream before returning. The bytes are taken by value, so a temporary chunk stays
// alive for as long as the stream points into it. A null from the reader is passed through, which
// is why each caller asserts first, and the caller destroys the object it gets.
template <typename T, typename Reader>
T* Read(MbrData bytes, Reader reader) {
  RwMemory mem{bytes.data(), RwUInt32(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &mem);
  T* out = reader(s);
  RwStreamClose(s, nullptr);
  return out;
}

// One triangle on the second frame, with a light on that same frame. The vertex order 0, 2, 1 is
// not the order of the positions, so a reader that renumbered the corners would show up.
const char* kClump = R"({
  "frames": [{}, {"parent": 0, "pos": [0, 2, 0], "node": 5}],
  "geometries": [{
    "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
    "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1]],
    "triangles": [[0, 2, 1, 0]],
    "sphere": [0.5, 0.5, 0, 1],
    "materials": [{"color": [10, 20, 30, 255]}],
    "userData": {"alpha": [1]}
  }],
  "atomics": [{"frame": 1, "geometry": 0}],
  "lights": [{"type": "point", "frame": 1, "radius": 9, "color": [1, 0.5, 0]}]
})";

TEST(MkdiscSceneTest, DescribedClumpsReadBack) {
  MkdiscContext ctx;
  RpClump* c = Read<RpClump>(MkdiscClumpChunk(json::parse(kClump), ctx), RpClumpStreamRead);
  ASSERT_NE(c, nullptr);
  RpAtomic* a = c->atomics;
  // The root frame has no keys and the child sits 2 up from it, so a world y of 2 needs both the
  // position and the parent link to survive.
  EXPECT_EQ(RwFrameGetLTM(RpAtomicGetFrame(a))->pos.y, 2.0f);
  EXPECT_EQ(a->geometry->numTriangles, 1);
  EXPECT_EQ(a->geometry->triangles[0].vertIndex[1], 2);
  EXPECT_EQ(RpMaterialGetColor(a->geometry->materials[0])->blue, 30);
  // Masked to one bit, because the geometry may carry other flags that this test does not care
  // about.
  EXPECT_EQ(RpGeometryGetFlags(a->geometry) & rpGEOMETRYNORMALS, RwUInt32(rpGEOMETRYNORMALS));
  EXPECT_EQ(RpUserDataArrayGetInt(RpGeometryGetUserDataArray(a->geometry, 0), 0), 1);
  ASSERT_EQ(c->numLights, 1);
  EXPECT_EQ(RpLightGetType(c->lights[0]), rpLIGHTPOINT);
  EXPECT_EQ(RpLightGetColor(c->lights[0])->green, 0.5f);
  RpClumpDestroy(c);
}

TEST(MkdiscSceneTest, FixturesAndAnimationsReadBack) {
  MkdiscContext ctx;
  RpClump* arm =
      Read<RpClump>(MkdiscClumpChunk(json::parse(R"({"fixture": "arm"})"), ctx), RpClumpStreamRead);
  ASSERT_NE(arm, nullptr);
  EXPECT_NE(RpSkinGeometryGetSkin(arm->atomics->geometry), nullptr);
  RpClumpDestroy(arm);
  // Two nodes with two and three keys make the five frames checked below. Keys may leave out "q",
  // "t" or both.
  json anim = json::parse(R"({"duration": 2, "nodes": [
      [{"time": 0}, {"time": 2, "t": [0, 4, 0]}],
      [{"time": 0, "q": [0, 0, 0, 1]}, {"time": 1}, {"time": 2}]]})");
  RtAnimAnimation* a = Read<RtAnimAnimation>(MkdiscAnimationChunk(anim, ctx), RtAnimAnimationStreamRead);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(RtAnimAnimationGetNumNodes(a), 2);
  EXPECT_EQ(a->numFrames, 5);
  EXPECT_EQ(RtAnimAnimationGetDuration(a), 2.0f);
  RtAnimAnimationDestroy(a);
}

TEST(MkdiscSceneTest, ChunkFilesAreTakenWholeAndCheckedFirst) {
  MkdiscContext ctx{::testing::TempDir()};
  MbrData chunk = MkdiscClumpChunk(json::parse(R"({"fixture": "cube"})"), ctx);
  {
    // The inner scope closes both streams, so their bytes are on disk before mkdisc opens the
    // files.
    std::ofstream out(ctx.sourceDir + "/cube.dff", std::ios::binary);
    out.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(chunk.size()));
    std::ofstream cut(ctx.sourceDir + "/cut.dff", std::ios::binary);
    // One byte short: the smallest cut that makes the file disagree with the length its chunk
    // states.
    cut.write(reinterpret_cast<const char*>(chunk.data()), std::streamsize(chunk.size() - 1));
  }
  EXPECT_EQ(MkdiscClumpChunk(json::parse(R"({"file": "cube.dff"})"), ctx), chunk);
  EXPECT_THROW(MkdiscClumpChunk(json::parse(R"({"file": "cut.dff"})"), ctx), MkdiscError);
  // The file is whole but holds a clump, so it is the kind of chunk that is refused here, not its
  // size.
  EXPECT_THROW(MkdiscAnimationChunk(json::parse(R"({"file": "cube.dff"})"), ctx), MkdiscError);
  EXPECT_THROW(MkdiscClumpChunk(json::parse(R"({"file": "absent.dff"})"), ctx), MkdiscError);
  std::remove((ctx.sourceDir + "/cube.dff").c_str());
  std::remove((ctx.sourceDir + "/cut.dff").c_str());
}

TEST(MkdiscSceneTest, BadDescriptionsAreRefused) {
  MkdiscContext ctx;
  json bad = json::parse(kClump);
  // The geometry has positions 0 to 2, so 3 is the first index out of range.
  bad["geometries"][0]["triangles"][0] = {0, 1, 3, 0};
  EXPECT_THROW(MkdiscClumpChunk(bad, ctx), MkdiscError);
  bad = json::parse(kClump);
  bad["atomics"][0]["geometry"] = 4;
  EXPECT_THROW(MkdiscClumpChunk(bad, ctx), MkdiscError);
  EXPECT_THROW(MkdiscClumpChunk(json::parse(R"({"fixture": "teapot"})"), ctx), MkdiscError);
  // The node's only key is at time 0 while the animation lasts 1; the nodes accepted above run
  // from 0 to their full duration.
  EXPECT_THROW(MkdiscAnimationChunk(json::parse(R"({"duration": 1, "nodes": [[{"time": 0}]]})"), ctx),
               MkdiscError);
}

}  // namespace
