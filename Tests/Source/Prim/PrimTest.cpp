// Debug primitives: what each shape draws (kind, vertices, texture state), no draw outside a
// camera pass, and a golden image of each.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwRaster.h"
#include "Source/Prim/Prim.h"
#include "Tests/Source/Map/MapTestPass.h"

namespace {

// Draws each debug primitive in a 32 x 24 camera pass and checks it twice: vertex by vertex
// through the renderer's draw log, and as a picture against a golden image. The fixture opens the
// pass and binds a texture before each test, which lets a shape that draws untextured be told from
// one that keeps the current texture. Both tables hold their draw calls as lambdas, and their
// loops reset the log or the pass between rows so that one shape's output cannot count towards the
// next.
const RwRGBA kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255}, kBlue = {0, 0, 255, 255};
const RwRGBA kYellow = {255, 255, 0, 255}, kWhite = {255, 255, 255, 255};
const RwRGBA kCyan = {0, 255, 255, 255}, kMagenta = {255, 0, 255, 255};

class PrimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No pixels are written to this raster; the tests use its handle as a recognisable value in
    // render state 1.
    texture_ = RwRasterCreate(2, 2, 0, rwRASTERTYPETEXTURE);
    RwHostDrawLogClear();
    RwHostDrawLogEnable(TRUE);
    pass_.Begin();
    VkeRenderStateCurrSet(1, RwRasterGetHandle(texture_));
  }
  void TearDown() override {
    // The pass ends before the raster that was bound during it is destroyed.
    pass_.End();
    RwHostDrawLogEnable(FALSE);
    RwHostDrawLogClear();
    RwRasterDestroy(texture_);
  }
  // The tolerance is absolute, and 2-D vertices are compared with z = 0.
  static void ExpectAt(const RwDrawLogVertex& v, RwV3d p) {
    EXPECT_NEAR(v.x, p.x, 1e-5f);
    EXPECT_NEAR(v.y, p.y, 1e-5f);
    EXPECT_NEAR(v.z, p.z, 1e-5f);
  }
  RwRaster* texture_ = nullptr;
  TestPass pass_{32, 24};
};

TEST_F(PrimTest, EachShapeDrawsItsKindVerticesAndTextureState) {
  const RwV3d zero = {0, 0, 0}, a = {1, 0, 5}, b = {0, 1, 5}, c = {-1, 0, 5};
  const RwV3d box = {1, 2, 3}, ellipsoid = {2, 1, 1}, far = {4, 5, 6};
  const RwV2d o2 = {3, 4}, e2 = {10, -2};
  const RwRect rect = {10, 20, 30, 40};
  struct Case {
    const char* what;
    std::function<void()> draw;
    RwDrawLogMode_ mode;
    RwPrimitiveType type;
    RwInt32 logged;  // vertices in drawing order: one per index for indexed shapes
    // True means the draw must carry raster 0 although the loop has just bound a texture; false
    // means that bound texture must still be in use.
    bool untextured;
    std::function<void(const RwDrawLogEntry&)> check;
  } cases[] = {
      {"solid triangle", [&] { VkePrimTriRender(&a, &b, &c, &kRed); }, RW_DRAWLOG_IM3D, rwPRIMTYPETRILIST, 3,
       true, [&](const RwDrawLogEntry& e) { ExpectAt(e.vertices[2], c); }},
      {"wire triangle", [&] { VkePrimTriWireframeRender(&a, &b, &c, &kRed); }, RW_DRAWLOG_IM3D,
       rwPRIMTYPEPOLYLINE, 6, false,
       [&](const RwDrawLogEntry& e) {
         ExpectAt(e.vertices[2], b);
         ExpectAt(e.vertices[5], a);  // 0 1 1 2 2 0
       }},
      {"box", [&] { VkePrimAabbRender(&zero, &box, &kRed); }, RW_DRAWLOG_IM3D, rwPRIMTYPETRILIST, 36, true,
       [&](const RwDrawLogEntry& e) {
         // The extent is a half size, so {1, 2, 3} about the origin gives corners at plus and
         // minus those values. Logged vertex 8 is the third corner of the third triangle, since 8
         // = 2 * 3 + 2.
         ExpectAt(e.vertices[1], {1, 2, -3});   // corner 0, second of triangle 1 0 2
         ExpectAt(e.vertices[8], {-1, -2, 3});  // corner 7, third of triangle 1 3 7
       }},
      {"sphere", [&] { VkePrimSphereRender(&zero, &ellipsoid, &kRed); }, RW_DRAWLOG_IM3D, rwPRIMTYPETRILIST,
       96, true,
       [&](const RwDrawLogEntry& e) {
         // 96 vertices make 32 triangles, and vertex 20 = 6 * 3 + 2 closes the seventh. Its x is 2
         // because the unit sphere is scaled by the extent on each axis.
         ExpectAt(e.vertices[20], {2, 0, 0});  // point 7, third of triangle 1 6 7
         ExpectAt(e.vertices[0], {0, 1, 0});
         // The expected value is the literal 0.577, not 1 / sqrt(3) = 0.57735: the difference of
         // about 0.00035 is far beyond ExpectAt's tolerance.
         ExpectAt(e.vertices[4], {0.577f * 2, 0.577f, 0.577f});  // point 1
       }},
      {"3-D line", [&] { VkePrimLineSeg3dRender(&a, &far, &kRed); }, RW_DRAWLOG_IM3D, rwPRIMTYPELINELIST, 2,
       false,
       [&](const RwDrawLogEntry& e) {
         // The second argument is an offset from the first, not an end point: (1, 0, 5) + (4, 5,
         // 6) = (5, 5, 11).
         ExpectAt(e.vertices[1], {5, 5, 11});
       }},
      {"2-D line", [&] { VkePrimLineSeg2dRender(&o2, &e2, &kRed); }, RW_DRAWLOG_IM2D, rwPRIMTYPELINELIST, 2,
       false,
       [&](const RwDrawLogEntry& e) {
         // Again start plus offset: (3, 4) + (10, -2) = (13, 2).
         ExpectAt(e.vertices[1], {13, 2, 0});
       }},
      {"rectangle", [&] { VkePrimRectRender(&rect, &kRed); }, RW_DRAWLOG_IM2D, rwPRIMTYPETRISTRIP, 4, true,
       [&](const RwDrawLogEntry& e) {
         // The rect is x, y, width, height, so the far edges are 10 + 30 = 40 and 20 + 40 = 60.
         // The strip runs down the left side, then down the right.
         const RwV3d corners[4] = {{10, 20, 0}, {10, 60, 0}, {40, 20, 0}, {40, 60, 0}};
         for (int i = 0; i < 4; ++i) ExpectAt(e.vertices[i], corners[i]);
       }},
  };
  RwUInt32 textured = RwRasterGetHandle(texture_);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Bound again for every row, because an earlier shape may have changed the state and the
    // textured rows compare against this handle.
    VkeRenderStateCurrSet(1, textured);
    RwHostDrawLogClear();
    k.draw();
    // Fatal, since the next line dereferences entry 0.
    ASSERT_EQ(RwHostDrawLogCount(), 1);
    const RwDrawLogEntry& e = *RwHostDrawLogGet(0);
    EXPECT_EQ(e.mode, k.mode);
    EXPECT_EQ(e.primType, k.type);
    // Also fatal: the row checks index fixed vertices, up to 20 for the sphere, and must not run
    // on a shorter list.
    ASSERT_EQ(e.numVertices, k.logged);
    EXPECT_EQ(e.raster, k.untextured ? 0u : textured);
    for (RwInt32 i = 0; i < e.numVertices; ++i) EXPECT_EQ(e.vertices[i].color.red, 255) << i;
    k.check(e);
  }
}

TEST_F(PrimTest, ThreeDShapesOutsideACameraPassDrawNothingAndKeepTheTexture) {
  // SetUp has already opened the pass, so it has to be closed for the calls below to fall outside
  // one.
  pass_.End();
  const RwV3d o = {0, 0, 5}, e = {1, 1, 1};
  VkePrimAabbRender(&o, &e, &kRed);
  VkePrimSphereRender(&o, &e, &kRed);
  VkePrimTriRender(&o, &e, &o, &kRed);
  VkePrimLineSeg3dRender(&o, &e, &kRed);
  VkePrimAabbRender(nullptr, &e, &kRed);
  // The log was last cleared before SetUp began the pass, so a count of zero also requires that
  // Begin and End log nothing.
  EXPECT_EQ(RwHostDrawLogCount(), 0);
  EXPECT_EQ(RwRenderStateTable()[1], RwRasterGetHandle(texture_));
}

TEST_F(PrimTest, GoldenImageOfEachShape) {
  // The camera looks along +z from the origin; +x is to the viewer's left.
  const RwV3d t0 = {5, 5, 10}, t1 = {-5, 5, 10}, t2 = {0, -5, 10};
  const RwV3d boxAt = {2, 1, 10}, boxExtent = {3, 3, 3};
  const RwV3d sphereAt = {0, 0, 10}, sphereExtent = {6, 4, 4};
  // Start plus offset runs from (-8, -6) to (8, 6) at depth 10.
  const RwV3d lineAt = {-8, -6, 10}, lineExtent = {16, 12, 0};
  // Ends at (30, 21), inside the 32 x 24 picture.
  const RwV2d line2At = {2, 3}, line2Extent = {28, 18};
  const RwRect rect = {4, 4, 20, 12};
  struct Case {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"prim_tri", [&] { VkePrimTriRender(&t0, &t1, &t2, &kRed); }},
      {"prim_tri_wire", [&] { VkePrimTriWireframeRender(&t0, &t1, &t2, &kGreen); }},
      {"prim_aabb", [&] { VkePrimAabbRender(&boxAt, &boxExtent, &kBlue); }},
      {"prim_sphere", [&] { VkePrimSphereRender(&sphereAt, &sphereExtent, &kYellow); }},
      {"prim_line3d", [&] { VkePrimLineSeg3dRender(&lineAt, &lineExtent, &kWhite); }},
      {"prim_line2d", [&] { VkePrimLineSeg2dRender(&line2At, &line2Extent, &kCyan); }},
      {"prim_rect", [&] { VkePrimRectRender(&rect, &kMagenta); }},
  };
  for (const Case& c : cases) {
    // Closes the pass left open by SetUp or by the previous row, so each image starts from a new
    // one. The last pass stays open for TearDown to end.
    pass_.End();
    pass_.Begin();
    c.draw();
    pass_.ExpectGolden(c.name);
  }
}

}  // namespace
