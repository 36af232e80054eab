// Debug drawing of collision meshes through a camera pass: the tree's boxes, the triangles filled
// and their outlines as golden images, in the mesh's stored coordinates whatever the member's
// placement; box-only meshes and missing members draw nothing.
#include "Platform/Rw/RwDrawLog.h"
#include "Tests/Source/Map/MapTestPass.h"
#include "Tests/Source/Probe/ProbeTestFixture.h"

namespace {

constexpr uint32_t kMesh = 0x20, kBox = 0x21, kMbr = 0x40, kBoxMbr = 0x41;

class ProbeRender : public ProbeFixture {
 protected:
  void SetUp() override {
    ProbeFixture::SetUp();
    World();
    // Two clusters of two triangles each (the camera looks along +z; +x is to the viewer's left).
    ASSERT_TRUE(Load(ProbeTriMesh(kMesh,
                                  {{0.4f, -1.0f, 4.0f},
                                   {1.6f, -0.8f, 4.5f},
                                   {1.0f, 1.0f, 5.0f},
                                   {1.6f, 0.9f, 4.2f},
                                   {-0.4f, 0.8f, 4.0f},
                                   {-1.6f, 1.0f, 4.6f},
                                   {-1.0f, -1.0f, 5.0f},
                                   {-1.7f, -0.9f, 4.3f}},
                                  {{{0, 1, 2}}, {{1, 3, 2}}, {{4, 5, 6}}, {{5, 7, 6}}}, 1)));
    ASSERT_TRUE(Load(ProbeBoxOnly(kBox, {0, 0, 5}, {1, 1, 1})));
    // Moved and turned: the drawing ignores the placement.
    ASSERT_NE(Place(kMbr, kMesh, {30, 2, 0}, {0, 90, 0}), nullptr);
    ASSERT_NE(Place(kBoxMbr, kBox), nullptr);
  }
  TestPass pass_{64, 48};
};

TEST_F(ProbeRender, GoldenImageOfEachDrawing) {
  const RwRGBA boxes{40, 90, 220, 255}, filled{220, 60, 40, 255}, outline{240, 240, 80, 255};
  struct Case {
    const char* name;
    void (*draw)(uint32_t, const RwRGBA*);
    const RwRGBA* color;
  } cases[] = {
      {"probe_bv", VkeProbeRenderBv, &boxes},
      {"probe_bv_tri", VkeProbeRenderBvTri, &filled},
      {"probe_bv_wireframe", VkeProbeRenderBvWireframe, &outline},
  };
  for (const Case& c : cases) {
    pass_.Begin();
    c.draw(kMbr, c.color);
    pass_.ExpectGolden(c.name, "Probe");
    pass_.End();
  }
}

// The boxes root first, then the left subtree, then the right, each child from its parent's drawn
// box; one draw per triangle for the other two; nothing for a box-only mesh or a missing member.
TEST_F(ProbeRender, WhatEachDrawingDraws) {
  const RwRGBA c{1, 2, 3, 255};
  RwHostDrawLogClear();
  RwHostDrawLogEnable(TRUE);
  pass_.Begin();
  const ProbeRec_* mesh = ProbeMeshGet(kMesh);
  VkeProbeRenderBv(kMbr, &c);
  EXPECT_EQ(RwHostDrawLogCount(), mesh->nodeCnt);
  RwHostDrawLogClear();
  VkeProbeRenderBvTri(kMbr, &c);
  EXPECT_EQ(RwHostDrawLogCount(), 4);
  RwHostDrawLogClear();
  VkeProbeRenderBvWireframe(kMbr, &c);
  EXPECT_EQ(RwHostDrawLogCount(), 4);
  RwHostDrawLogClear();
  for (uint32_t guid : {kBoxMbr, kMesh, uint32_t{0x7777}}) {
    VkeProbeRenderBv(guid, &c);
    VkeProbeRenderBvTri(guid, &c);
    VkeProbeRenderBvWireframe(guid, &c);
  }
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  pass_.End();
  RwHostDrawLogEnable(FALSE);
  RwHostDrawLogClear();
}

}  // namespace
