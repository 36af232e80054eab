// Debug primitives: the shapes' vertex and index tables and their one-colour vertices.
#include "Source/Prim/Prim.h"

#include "Source/Prim/PrimLocal.h"

namespace {

// Draws debug shapes in a single colour: each call builds a few vertices on the stack and hands
// them, with a constant index table where one is needed, to PrimSys3dDraw or PrimSys2dDraw. A null
// pointer argument makes a call return without drawing. Box and sphere come from unit tables
// scaled by the extent, while the line calls take the extent as the offset to the far end. The
// last draw argument is true for filled shapes and false for lines.
constexpr float kA = 0.577f;
// With these values the diagonal sphere points lie about 1 from the centre: 3 * 0.577 * 0.577 is
// 0.999, and 2 * 0.707 * 0.707 is 1.000.
constexpr float kB = 0.707f;

// Box corners as signs of the half extent.
const RwV3d kPrimBoxCorner[8] = {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
                                 {1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1}};
// Two triangles per face, all wound counter-clockwise seen from outside; keep that order when
// editing, or faces may be culled.
const RwImVertexIndex kPrimBoxIndex[36] = {1, 0, 2, 1, 2, 3, 1, 3, 7, 1, 7, 5, 0, 4, 6, 0, 6, 2,
                                           4, 5, 7, 4, 7, 6, 3, 2, 6, 3, 6, 7, 5, 4, 0, 5, 0, 1};

// Ordered top to bottom: 0 is the top, 1 to 4 the upper ring, 5 to 12 the equator, 13 to 16 the
// lower ring and 17 the bottom. The index table relies on these positions.
const RwV3d kPrimSpherePoint[18] = {
    {0, 1, 0},    {kA, kA, kA},  {kA, kA, -kA},  {-kA, kA, -kA},  {-kA, kA, kA},  {0, 0, 1},
    {kB, 0, kB},  {1, 0, 0},     {kB, 0, -kB},   {0, 0, -1},      {-kB, 0, -kB},  {-1, 0, 0},
    {-kB, 0, kB}, {kA, -kA, kA}, {kA, -kA, -kA}, {-kA, -kA, -kA}, {-kA, -kA, kA}, {0, -1, 0}};
const RwImVertexIndex kPrimSphereIndex[96] = {
    0,  4,  1,  0,  1,  2,  0,  2,  3,  0,  3,  4,  4,  5,  1,  1,  5,  6,  1,  6,  7,  1,  7,  2,
    2,  7,  8,  2,  8,  9,  2,  9,  3,  3,  9,  10, 3,  10, 11, 3,  11, 4,  4,  11, 12, 4,  12, 5,
    17, 13, 16, 17, 16, 15, 17, 15, 14, 17, 14, 13, 13, 5,  16, 16, 5,  12, 16, 12, 11, 16, 11, 15,
    15, 11, 10, 15, 10, 9,  15, 9,  14, 14, 9,  8,  14, 8,  7,  14, 7,  13, 13, 7,  6,  13, 6,  5};
const RwImVertexIndex kPrimTriIndex[3] = {0, 1, 2};
// The repeated indices close the outline when drawn as a polyline: 0 to 1, 1 to 2, then 2 back to
// 0.
const RwImVertexIndex kPrimWireIndex[6] = {0, 1, 1, 2, 2, 0};

RxObjSpace3DVertex PrimVert3d(RwV3d p, const RwRGBA& color) {
  RxObjSpace3DVertex v = {};
  v.objVertex = p;
  v.color = color;
  return v;
}

// Each unit direction scaled component-wise by the extent and moved to the origin.
RxObjSpace3DVertex PrimScaled(const RwV3d& unit, const RwV3d& o, const RwV3d& e, const RwRGBA& color) {
  return PrimVert3d({o.x + unit.x * e.x, o.y + unit.y * e.y, o.z + unit.z * e.z}, color);
}

RwIm2DVertex PrimVert2d(float x, float y, const RwRGBA& color) {
  return {x, y, PrimSysNearZ(), color.red, color.green, color.blue, color.alpha, 0.0f, 0.0f};
}

void PrimTriDraw(const RwV3d* a, const RwV3d* b, const RwV3d* c, const RwRGBA* color, bool solid) {
  if (a == nullptr || b == nullptr || c == nullptr || color == nullptr) return;
  const RxObjSpace3DVertex v[3] = {PrimVert3d(*a, *color), PrimVert3d(*b, *color), PrimVert3d(*c, *color)};
  if (solid)
    PrimSys3dDraw(v, 3, rwPRIMTYPETRILIST, kPrimTriIndex, 3, true);
  else
    PrimSys3dDraw(v, 3, rwPRIMTYPEPOLYLINE, kPrimWireIndex, 6, false);
}

}  // namespace

// Nothing to set up or release, as the tables are constants and no state outlives a call.
void VkiPrimModuleBoot() {}

void VkiPrimModuleQuit() {}

void VkePrimTriRender(const RwV3d* a, const RwV3d* b, const RwV3d* c, const RwRGBA* color) {
  PrimTriDraw(a, b, c, color, true);
}

void VkePrimTriWireframeRender(const RwV3d* a, const RwV3d* b, const RwV3d* c, const RwRGBA* color) {
  PrimTriDraw(a, b, c, color, false);
}

void VkePrimAabbRender(const RwV3d* origin, const RwV3d* extent, const RwRGBA* color) {
  if (origin == nullptr || extent == nullptr || color == nullptr) return;
  RxObjSpace3DVertex v[8];
  // The extent is half the size: origin x 10 with extent x 2 spans 8 to 12.
  for (int32_t i = 0; i < 8; ++i) v[i] = PrimScaled(kPrimBoxCorner[i], *origin, *extent, *color);
  PrimSys3dDraw(v, 8, rwPRIMTYPETRILIST, kPrimBoxIndex, 36, true);
}

void VkePrimSphereRender(const RwV3d* origin, const RwV3d* extent, const RwRGBA* color) {
  if (origin == nullptr || extent == nullptr || color == nullptr) return;
  RxObjSpace3DVertex v[18];
  // Unequal extents give an ellipsoid.
  for (int32_t i = 0; i < 18; ++i) v[i] = PrimScaled(kPrimSpherePoint[i], *origin, *extent, *color);
  PrimSys3dDraw(v, 18, rwPRIMTYPETRILIST, kPrimSphereIndex, 96, true);
}

void VkePrimLineSeg3dRender(const RwV3d* origin, const RwV3d* extent, const RwRGBA* color) {
  if (origin == nullptr || extent == nullptr || color == nullptr) return;
  // Origin (1, 2, 3) with extent (0, 5, 0) ends at (1, 7, 3).
  RwV3d end = {origin->x + extent->x, origin->y + extent->y, origin->z + extent->z};
  const RxObjSpace3DVertex v[2] = {PrimVert3d(*origin, *color), PrimVert3d(end, *color)};
  PrimSys3dDraw(v, 2, rwPRIMTYPELINELIST, nullptr, 0, false);
}

void VkePrimLineSeg2dRender(const RwV2d* origin, const RwV2d* extent, const RwRGBA* color) {
  if (origin == nullptr || extent == nullptr || color == nullptr) return;
  const RwIm2DVertex v[2] = {PrimVert2d(origin->x, origin->y, *color),
                             PrimVert2d(origin->x + extent->x, origin->y + extent->y, *color)};
  PrimSys2dDraw(v, 2, rwPRIMTYPELINELIST, false);
}

void VkePrimRectRender(const RwRect* rect, const RwRGBA* color) {
  if (rect == nullptr || color == nullptr) return;
  float x = static_cast<float>(rect->x), y = static_cast<float>(rect->y);
  float w = static_cast<float>(rect->w), h = static_cast<float>(rect->h);
  // Strip order, so the two triangles share the edge between the second and third corners. A rect
  // at 10, 20 of size 30 by 40 gives (10, 20), (10, 60), (40, 20), (40, 60).
  const RwIm2DVertex v[4] = {PrimVert2d(x, y, *color), PrimVert2d(x, y + h, *color),
                             PrimVert2d(x + w, y, *color), PrimVert2d(x + w, y + h, *color)};
  PrimSys2dDraw(v, 4, rwPRIMTYPETRISTRIP, true);
}
