// Debug drawing of collision meshes: the box tree, the triangles filled and their outlines, all in
// the mesh's stored coordinates.
#include "Source/Prim/Prim.h"
#include "Source/Probe/Probe.h"
#include "Source/Probe/ProbeLocal.h"
#include "Source/World/World.h"

namespace {

// Draws one world member's collision mesh, found by its guid. The three public calls resolve the
// guid to a mesh of type 1 and draw nothing when there is none. One then recurses through the box
// tree from node 0, decoding a box from its parent's on the way down; the other two run over the
// triangle array without touching the tree.
const ProbeRec_* TriMeshOf(uint32_t guid) {
  const ProbeRec_* mesh = ProbeMeshOfMbrGet(VkiWorldMbrGet(guid));
  return mesh != nullptr && mesh->type == 1 ? mesh : nullptr;
}

// The drawn boxes shrink by ext/255, a little tighter than the searches' (ext + 1)/255.
void ProbeRenderBv(const ProbeRec_* mesh, int32_t node, const RwV3d* parentCenter, const RwV3d* parentHalf,
                   const RwRGBA* color) {
  const ProbeNodeRec_* n = &mesh->nodeArr[node];
  RwV3d c, e;
  ProbeNodeBoxDecodeDrawn(n, parentCenter, parentHalf, &c, &e);
  VkePrimAabbRender(&c, &e, color);
  // A leaf's leftChildIndex is a start in nodeTriArr, not a node number, so the walk has to end
  // before the links are read.
  if ((n->flag & PROBE_NODE_TRI_MASK) != 0) return;
  if ((n->flag & PROBE_NODE_LEFT) != 0) ProbeRenderBv(mesh, n->leftChildIndex, &c, &e, color);
  if ((n->flag & PROBE_NODE_RIGHT) != 0) ProbeRenderBv(mesh, n->rightChildIndex, &c, &e, color);
}

void ProbeRenderBvTri(const ProbeRec_* mesh, const RwRGBA* color) {
  for (int32_t i = 0; i < mesh->triCnt; ++i) {
    const ProbeTriangleRec_& t = mesh->triArr[i];
    VkePrimTriRender(&mesh->vertArr[t.v0], &mesh->vertArr[t.v1], &mesh->vertArr[t.v2], color);
  }
}

void ProbeRenderBvWireframe(const ProbeRec_* mesh, const RwRGBA* color) {
  for (int32_t i = 0; i < mesh->triCnt; ++i) {
    const ProbeTriangleRec_& t = mesh->triArr[i];
    VkePrimTriWireframeRender(&mesh->vertArr[t.v0], &mesh->vertArr[t.v1], &mesh->vertArr[t.v2], color);
  }
}

}  // namespace

void VkeProbeRenderBv(uint32_t guid, const RwRGBA* color) {
  // The root's box is decoded like any other node's, with the mesh's own center and extent
  // standing in as its parent.
  if (const ProbeRec_* mesh = TriMeshOf(guid)) ProbeRenderBv(mesh, 0, &mesh->center, &mesh->extent, color);
}

void VkeProbeRenderBvTri(uint32_t guid, const RwRGBA* color) {
  if (const ProbeRec_* mesh = TriMeshOf(guid)) ProbeRenderBvTri(mesh, color);
}

void VkeProbeRenderBvWireframe(uint32_t guid, const RwRGBA* color) {
  if (const ProbeRec_* mesh = TriMeshOf(guid)) ProbeRenderBvWireframe(mesh, color);
}
