// The skin chunk in a geometry's extension (0x116): bone counts, used bones, four indices and
// weights per vertex, skin-to-bone matrices, then split data (read and dropped). Skins without
// used bones are the old layout, each matrix after a 0xDEADDEAD marker. A bone index at or above
// the bone count is refused.
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpWorld/RpChunk.h"

namespace {

// Reads and writes the skin data of a geometry as a plugin stream. Read limits itself to the
// chunk's length and has ReadBody create the skin on the geometry and fill it in file order; a
// body that is malformed or not used up exactly fails. Size and Write go the other way and must
// agree byte for byte. RpSkinStreamRegister connects the three to the geometry plugin.
constexpr RwUInt32 kOldMarker = 0xDEADDEADu;

void ReadMatrix(RpIn& in, RwMatrix* m) {
  RwV3d* rows[4] = {&m->right, &m->up, &m->at, &m->pos};
  for (RwV3d* r : rows) {
    r->x = RpInF32(in);
    r->y = RpInF32(in);
    r->z = RpInF32(in);
    // The fourth word of each row is consumed to stay in step and dropped, so a matrix takes 4 x
    // 16 = 64 bytes.
    RpInU32(in);
  }
  m->flags = 0;
}

void WriteMatrix(RpOut& out, const RwMatrix& m) {
  const RwV3d* rows[4] = {&m.right, &m.up, &m.at, &m.pos};
  for (int i = 0; i < 4; ++i) {
    RpOutF32(out, rows[i]->x);
    RpOutF32(out, rows[i]->y);
    RpOutF32(out, rows[i]->z);
    // The fourth column is written as 0, 0, 0, 1, the usual last column of an affine matrix.
    RpOutF32(out, i == 3 ? 1.0f : 0.0f);
  }
}

bool ReadSplit(RpIn& in, RwInt32 numBones) {
  RpInS32(in);  // bone limit
  RwInt32 meshes = RpInS32(in), rle = RpInS32(in);
  if (!in.ok || meshes < 0 || rle < 0) return false;
  // The per-bone bytes are present only when there are meshes. 20 bones, 2 meshes and 3 runs take
  // 20 + 4 + 6 = 30 bytes. The sum is 64-bit so that large counts cannot wrap below in.left.
  uint64_t bytes = (meshes > 0 ? uint64_t(numBones) : 0) + 2 * uint64_t(meshes) + 2 * uint64_t(rle);
  return bytes <= in.left && RpInSkip(in, RwUInt32(bytes));
}

bool ReadBody(RpIn& in, RpGeometry* g) {
  RwUInt8 head[4];
  if (!RpInU8s(in, head, 4) || head[0] == 0) return false;
  RwInt32 numBones = head[0], numUsed = head[1];
  // 20 bytes per vertex are 4 of indices and 16 of weights. 100 vertices with 20 bones, all used,
  // need 20 + 2000 + 1280 = 3300. Checked before allocating.
  uint64_t need = numUsed + uint64_t(g->numVertices) * 20 + uint64_t(numBones) * 64;
  if (need > in.left) return false;
  // The skin belongs to the geometry from here on; a later failure leaves it attached, to be
  // released with the geometry.
  RpSkin* skin = RpSkinCreate(g, numBones);
  if (skin == nullptr) return false;
  skin->numUsedBones = numUsed;
  skin->maxWeightsPerVertex = head[2];
  RpInU8s(in, skin->usedBones, RwUInt32(numUsed));
  for (RwInt32 v = 0; v < g->numVertices; ++v) {
    RwUInt8 b[4];
    RpInU8s(in, b, 4);
    for (RwUInt8 i : b) {
      if (i >= numBones) return false;
    }
    // Bytes 1, 2, 3, 0 become 0x00030201, the order in which the deformation shifts them out.
    skin->vertexBoneIndices[v] =
        RwUInt32(b[0]) | RwUInt32(b[1]) << 8 | RwUInt32(b[2]) << 16 | RwUInt32(b[3]) << 24;
  }
  for (RwInt32 v = 0; v < g->numVertices; ++v) {
    RwMatrixWeights& w = skin->vertexBoneWeights[v];
    // A braced list is evaluated left to right, which keeps the four reads in file order.
    w = {RpInF32(in), RpInF32(in), RpInF32(in), RpInF32(in)};
  }
  for (RwInt32 b = 0; b < numBones; ++b) {
    // The marker word is consumed only in the old layout, thanks to the short circuit.
    if (numUsed == 0 && RpInU32(in) != kOldMarker) return false;
    ReadMatrix(in, &skin->skinToBoneMatrices[b]);
  }
  if (numUsed != 0 && !ReadSplit(in, numBones)) return false;
  return in.ok && in.left == 0;
}

RwStream* Read(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32) {
  RpIn in = RpInPlugin(stream, length);
  return ReadBody(in, static_cast<RpGeometry*>(object)) ? stream : nullptr;
}

// A count of zero would mark the old layout to a reader, so a skin without a list is written as
// using all its bones.
RwInt32 UsedCount(const RpSkin* s) {
  return s->numUsedBones > 0 ? s->numUsedBones : s->numBones;
}

RwInt32 Size(const void* object, RwInt32, RwInt32) {
  const RpSkin* s = RpSkinGeometryGetSkin(static_cast<const RpGeometry*>(object));
  if (s == nullptr) return 0;
  // Header, used bones, vertices, matrices and the three split words. 100 vertices and 20 bones
  // give 4 + 20 + 2000 + 1280 + 12 = 3316. Any change to Write has to be made here too.
  return 4 + UsedCount(s) + 20 * s->numVertices + 64 * s->numBones + 12;
}

RwStream* Write(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32) {
  // There is no null test, so this may run only for a geometry whose Size is not zero.
  const RpSkin* s = RpSkinGeometryGetSkin(static_cast<const RpGeometry*>(object));
  RpOut out = {stream, true};
  RwUInt8 head[4] = {RwUInt8(s->numBones), RwUInt8(UsedCount(s)), RwUInt8(s->maxWeightsPerVertex), 0};
  RpOutBytes(out, head, 4);
  for (RwInt32 b = 0; b < UsedCount(s); ++b) {
    RwUInt8 used = s->numUsedBones > 0 ? s->usedBones[b] : RwUInt8(b);
    RpOutBytes(out, &used, 1);
  }
  for (RwInt32 v = 0; v < s->numVertices; ++v) RpOutU32(out, s->vertexBoneIndices[v]);
  for (RwInt32 v = 0; v < s->numVertices; ++v) {
    const RwMatrixWeights& w = s->vertexBoneWeights[v];
    RpOutF32(out, w.w0);
    RpOutF32(out, w.w1);
    RpOutF32(out, w.w2);
    RpOutF32(out, w.w3);
  }
  for (RwInt32 b = 0; b < s->numBones; ++b) WriteMatrix(out, s->skinToBoneMatrices[b]);
  // Bone limit, mesh count and run count, all zero: ReadSplit then finds nothing more to skip.
  for (int i = 0; i < 3; ++i) RpOutU32(out, 0);
  return out.ok ? stream : nullptr;
}

}  // namespace

RwInt32 RpSkinStreamRegister() {
  return RpGeometryRegisterPluginStream(rwID_SKINPLUGIN, Read, Write, Size);
}
