// Reading clumps (0x10): the Struct of counts, the frame list with each frame's extension, the
// geometry list, the atomics, the lights (clump cameras are skipped) and the extension; lone
// atomics (0x14) with their nested geometry; lights (0x12).
//
// Every body is read under the byte budget of its chunk, so a bad count or length fails before
// anything is allocated for it, and the reader always consumes exactly 12 + length bytes. A bad
// chunk logs its type and offset and leaves nothing behind.
#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RpSkin/RpSkin.h"
#include "Platform/RpWorld/RpWorldList.h"
#include "Platform/RpWorld/RpWorldLocal.h"

namespace {

// Turns clump, atomic and light chunks into live objects. An outer entry loads the body into
// memory, starts a budget over it and hands it down to nested readers, which enter a child chunk,
// read it and leave it. Frames and geometries are gathered in Parts first, since atomics and
// lights name them by index. The temporary lists are dropped by Release after success and failure
// alike. The read context, shared with the plugin hooks, is set and restored around a clump or
// atomic read.
constexpr RwUInt32 kTempHint = rwMEMHINTDUR_FUNCTION | rwID_CLUMP;
// Also the size of the parent array in ReadFrameList, 16 KiB of stack, so a count must be checked
// before that array is filled.
constexpr RwInt32 kMaxFrames = 4096;

bool Fail(const char* what, const RpChunk& c) {
  RpReadError(what, c.type, c.at);
  return false;
}

// The extension must be present, even if empty. Plugin chunks go to the registry by type, while a
// null registry has their bodies skipped.
bool ReadExtension(RpIn& in, RwPluginRegistry* plugins, void* object) {
  RpChunk c;
  RpIn body;
  if (!RpInEnterType(in, rwID_EXTENSION, &c, &body)) return false;
  while (body.left > 0) {
    RpChunk p;
    RpIn pb;
    if (!RpInEnter(body, &p, &pb)) return Fail("extension chunk overruns its parent", c);
    RwUInt32 start = *in.pos;
    bool ok = plugins != nullptr ? plugins->StreamReadChunk(in.stream, p.type, p.length, object)
                                 : RpInSkip(pb, p.length);
    if (!ok) return Fail("bad plugin data", p);
    *in.pos = start + p.length;
    // The hook reads from the stream itself and not through pb, so the position is set and the
    // length charged by hand in place of RpInLeave.
    body.left -= p.length;
  }
  return RpInLeave(in, c, body);
}

// Everything a clump read makes, released together on failure.
struct Parts {
  RpList<RwFrame> frames;
  RpList<RpGeometry> geometries;
  RpClump* clump;
  bool linked;  // the frames are the clump's tree now
};

// On success only the temporary references go. On failure the clump is destroyed first, while the
// frames its atomics point to still exist; unlinked frames then go one by one from the last,
// children before parents. Once linked, the tree goes with the clump.
void Release(Parts& p, bool failed) {
  for (RwInt32 i = 0; i < p.geometries.count; ++i) RpGeometryDestroy(p.geometries.items[i]);
  p.geometries.Free();
  if (failed) {
    RpClumpDestroy(p.clump);
    if (!p.linked) {
      for (RwInt32 i = p.frames.count - 1; i >= 0; --i) RwFrameDestroy(p.frames.items[i]);
    }
    p.clump = nullptr;
  }
  p.frames.Free();
}

void ReadMatrix(RpIn& in, RwMatrix* m) {
  RwV3d* rows[4] = {&m->right, &m->up, &m->at, &m->pos};
  // Braces fix the evaluation order from left to right, so x, y and z come off the stream in that
  // order.
  for (RwV3d* r : rows) *r = {RpInF32(in), RpInF32(in), RpInF32(in)};
}

bool ReadFrameStruct(RpIn& in, Parts& p, RwInt32* parents) {
  RpChunk sc;
  RpIn sb;
  if (!RpInEnterType(in, rwID_STRUCT, &sc, &sb)) return false;
  RwInt32 n = RpInS32(sb);
  // A frame takes 56 bytes: twelve floats, the parent index and one more word. With 168 bytes left
  // up to 3 frames pass; dividing rather than multiplying keeps a huge count from overflowing.
  if (!sb.ok || n < 1 || n > kMaxFrames || RwUInt32(n) > sb.left / 56) return Fail("bad frame list", sc);
  for (RwInt32 i = 0; i < n; ++i) {
    RwFrame* f = RwFrameCreate();
    if (f == nullptr || !p.frames.Add(f, kTempHint)) {
      RwFrameDestroy(f);
      return false;
    }
    ReadMatrix(sb, &f->modelling);
    parents[i] = RpInS32(sb);
    RpInU32(sb);
    // Parents -1, 0, 1 pass; -1, 2, 0 fails at frame 1, as 2 is not below 1. This rules out cycles
    // and makes the indices valid for the linking later.
    bool root = i == 0 ? parents[i] == -1 : parents[i] >= 0 && parents[i] < i;
    if (!root) return Fail("a frame's parent must come before it (and only frame 0 is a root)", sc);
  }
  return RpInLeave(in, sc, sb);
}

bool ReadFrameList(RpIn& in, Parts& p) {
  RpChunk c;
  RpIn body;
  if (!RpInEnterType(in, rwID_FRAMELIST, &c, &body)) return Fail("clump without its frame list", c);
  RwInt32 parents[kMaxFrames];
  if (!ReadFrameStruct(body, p, parents)) return false;
  // The k-th chunk belongs to frame k. A chunk of another type still uses up its turn, those
  // beyond the last frame are skipped, and missing ones at the end are allowed.
  for (RwInt32 k = 0; body.left > 0; ++k) {
    RpChunk e;
    RpIn eb;
    if (!RpInEnter(body, &e, &eb)) return Fail("frame extension overruns the frame list", c);
    RwUInt32 start = *in.pos;
    bool ok = e.type == rwID_EXTENSION && k < p.frames.count
                  ? RwFrameStreamReadPlugins(in.stream, e.length, p.frames.items[k]) != FALSE
                  : RpInSkip(eb, e.length);
    if (!ok) return Fail("bad frame extension", e);
    *in.pos = start + e.length;
    body.left -= e.length;
  }
  // Children are put in front, so linking from the last keeps the stream order among siblings.
  for (RwInt32 i = p.frames.count - 1; i > 0; --i)
    RwFrameAddChild(p.frames.items[parents[i]], p.frames.items[i]);
  return RpInLeave(in, c, body);
}

RpGeometry* ReadGeometry(RpIn& in) {
  RpChunk c;
  RpIn body;
  if (!RpInEnterType(in, rwID_GEOMETRY, &c, &body)) return nullptr;
  RpGeometry* g = RpGeometryStreamReadBody(body, c);
  if (g != nullptr && !RpInLeave(in, c, body)) {
    RpGeometryDestroy(g);
    return nullptr;
  }
  return g;
}

bool ReadGeometryList(RpIn& in, Parts& p) {
  RpChunk c, sc;
  RpIn body, sb;
  if (!RpInEnterType(in, rwID_GEOMETRYLIST, &c, &body)) return Fail("clump without its geometry list", c);
  if (!RpInEnterType(body, rwID_STRUCT, &sc, &sb)) return false;
  RwInt32 n = RpInS32(sb);
  // A geometry needs at least its 12-byte header, so 40 bytes left allow no more than 3.
  if (!sb.ok || n < 0 || RwUInt32(n) > body.left / 12 || !RpInLeave(body, sc, sb))
    return Fail("bad geometry list", sc);
  for (RwInt32 i = 0; i < n; ++i) {
    RpGeometry* g = ReadGeometry(body);
    if (g == nullptr || !p.geometries.Add(g, kTempHint)) {
      RpGeometryDestroy(g);
      return false;
    }
  }
  // Published once the list is complete, so that no later Add can change the array under the
  // plugin hooks that look geometries up here.
  RpReadContextGet()->geometries = p.geometries.items;
  RpReadContextGet()->numGeometries = p.geometries.count;
  return RpInLeave(in, c, body);
}

}  // namespace

// With frames, the Struct's indices name the clump's frame and geometry; without a geometry list
// (or for a lone atomic) the geometry is nested after the Struct.
RpAtomic* RpAtomicStreamReadBody(RpIn& in, const RpChunk& c, RwFrame** frames, RwInt32 numFrames,
                                 RpGeometry** geometries, RwInt32 numGeometries) {
  RpChunk sc;
  RpIn sb;
  if (!RpInEnterType(in, rwID_STRUCT, &sc, &sb)) return nullptr;
  RwInt32 frame = RpInS32(sb), geometry = RpInS32(sb);
  RwUInt32 flags = RpInU32(sb);
  if (!RpInLeave(in, sc, sb)) return nullptr;
  if (frames != nullptr && (frame < 0 || frame >= numFrames)) {
    Fail("atomic names a missing frame", c);
    return nullptr;
  }
  // True when no list was read, for a lone atomic and for a list of zero entries; the geometry
  // index is then ignored.
  bool nested = numGeometries == 0;
  if (!nested && (geometry < 0 || geometry >= numGeometries)) {
    Fail("atomic names a missing geometry", c);
    return nullptr;
  }
  // Either branch gives this function one reference, dropped below once the atomic holds its own
  // or could not be made.
  RpGeometry* g = nested ? ReadGeometry(in) : RpGeometryAddRef(geometries[geometry]);
  RpAtomic* a = g != nullptr ? RpAtomicCreate() : nullptr;
  if (a != nullptr) {
    RpAtomicSetGeometry(a, g, 0);
    a->flags = flags;
    if (frames != nullptr) RpAtomicSetFrame(a, frames[frame]);
    if (RpSkinGeometryGetSkin(g) != nullptr) RpSkinAtomicSetType(a, rpSKINTYPEGENERIC);
  }
  RpGeometryDestroy(g);
  if (a != nullptr && !ReadExtension(in, &RpAtomicPlugins(), a)) {
    RpAtomicDestroy(a);
    return nullptr;
  }
  return a;
}

namespace {

bool ReadAtomics(RpIn& in, Parts& p, RwInt32 n) {
  for (RwInt32 i = 0; i < n; ++i) {
    RpChunk c;
    RpIn body;
    if (!RpInEnterType(in, rwID_ATOMIC, &c, &body)) return false;
    RpAtomic* a = RpAtomicStreamReadBody(body, c, p.frames.items, p.frames.count, p.geometries.items,
                                         p.geometries.count);
    if (a == nullptr) return Fail("bad atomic", c);
    RpClumpAddAtomic(p.clump, a);
    if (!RpInLeave(in, c, body)) return false;
  }
  return true;
}

RwInt32 FrameIndex(RpIn& in) {
  RpChunk sc;
  RpIn sb;
  if (!RpInEnterType(in, rwID_STRUCT, &sc, &sb)) return -1;
  RwInt32 index = RpInS32(sb);
  return RpInLeave(in, sc, sb) ? index : -1;
}

bool ReadLights(RpIn& in, Parts& p, RwInt32 n) {
  for (RwInt32 i = 0; i < n; ++i) {
    RwInt32 frame = FrameIndex(in);
    RpChunk c;
    RpIn body;
    if (frame < 0 || frame >= p.frames.count || !RpInEnterType(in, rwID_LIGHT, &c, &body)) return false;
    RpLight* l = RpLightStreamReadBody(body, c);
    if (l == nullptr || !RpClumpAddLight(p.clump, l)) {
      RpLightDestroy(l);
      return Fail("bad light", c);
    }
    RpLightSetFrame(l, p.frames.items[frame]);
    if (!RpInLeave(in, c, body)) return false;
  }
  return true;
}

bool SkipCameras(RpIn& in, RwInt32 n) {
  // A camera takes two chunks, the Struct with its frame index and the camera itself, so 3 cameras
  // skip 6. ReadClump has bounded n, which keeps the doubling in range.
  for (RwInt32 i = 0; i < 2 * n; ++i) {
    RpChunk c;
    RpIn body;
    if (!RpInEnter(in, &c, &body) || !RpInLeave(in, c, body)) return false;
  }
  return true;
}

// A skin whose bones the clump's hierarchy cannot pose is refused here, not at draw time.
bool SkinsFitHierarchy(const Parts& p) {
  const RpHAnimHierarchy* h = nullptr;
  for (RwInt32 i = 0; i < p.frames.count && h == nullptr; ++i)
    h = RpHAnimFrameGetHierarchy(p.frames.items[i]);
  for (const RpAtomic* a = p.clump->atomics; a != nullptr && h != nullptr; a = a->next) {
    // Bone indices count from 0: with 32 nodes, 31 passes and 32 fails. Without a hierarchy
    // nothing is checked.
    if (RpSkinGetMaxBoneIndex(RpSkinGeometryGetSkin(a->geometry)) >= h->numNodes) return false;
  }
  return true;
}

bool ReadClump(RpIn& in, Parts& p) {
  RpChunk sc;
  RpIn sb;
  if (!RpInEnterType(in, rwID_STRUCT, &sc, &sb)) return false;
  RwInt32 atomics = RpInS32(sb);
  // A shorter Struct is read for the atomic count alone, and the other two are taken as 0.
  RwInt32 lights = sc.length >= 12 ? RpInS32(sb) : 0, cameras = sc.length >= 12 ? RpInS32(sb) : 0;
  if (!RpInLeave(in, sc, sb)) return false;
  // An object needs at least a 12-byte header, so 1200 bytes left allow 100 in all. The sum is in
  // 64 bits because three large counts could wrap.
  if (atomics < 0 || lights < 0 || cameras < 0 ||
      uint64_t(atomics) + uint64_t(lights) + uint64_t(cameras) > in.left / 12)
    return Fail("bad clump counts", sc);
  p.clump = RpClumpCreate();
  if (p.clump == nullptr || !ReadFrameList(in, p)) return false;
  if (sc.version >= 0x30400 && !ReadGeometryList(in, p)) return false;
  if (!ReadAtomics(in, p, atomics) || !ReadLights(in, p, lights) || !SkipCameras(in, cameras)) return false;
  if (!SkinsFitHierarchy(p)) return Fail("a skin uses bones the hierarchy lacks", sc);
  // Only now does the clump own the tree, so linked has to be set with it: after an extension
  // failure below, Release must not destroy the frames a second time.
  RpClumpSetFrame(p.clump, p.frames.items[0]);
  p.linked = true;
  return ReadExtension(in, &RpClumpPlugins(), p.clump);
}

}  // namespace

RpClump* RpClumpStreamReadChunk(RwStream* stream, RwUInt32 length) {
  RpBody body;
  if (!RpBodyOpen(stream, length, &body)) {
    RpReadError("clump cut short", rwID_CLUMP, 0);
    return nullptr;
  }
  RpIn in = RpInTop(body.stream, length);
  // Saved so that a read started inside another one, from a plugin hook for instance, gives the
  // outer read its geometries back.
  RpReadContext saved = *RpReadContextGet();
  *RpReadContextGet() = {nullptr, 0};
  Parts p = {};
  bool ok = ReadClump(in, p);
  *RpReadContextGet() = saved;
  if (!ok) RpReadError("bad clump", rwID_CLUMP, 0);
  // Runs after the context is restored, since the context pointed into these lists. It nulls
  // p.clump on failure, which makes the return below null.
  Release(p, !ok);
  RpBodyClose(&body);
  return p.clump;
}

RpClump* RpClumpStreamRead(RwStream* stream) {
  RwChunkHeaderInfo info;
  if (stream == nullptr || !RwStreamReadChunkHeaderInfo(stream, &info)) return nullptr;
  if (info.type != rwID_CLUMP) {
    RpReadError("not a clump", info.type, 0);
    RwStreamSkip(stream, info.length);
    return nullptr;
  }
  return RpClumpStreamReadChunk(stream, info.length);
}

RpAtomic* RpAtomicStreamReadChunk(RwStream* stream, RwUInt32 length) {
  RpBody body;
  if (!RpBodyOpen(stream, length, &body)) {
    RpReadError("atomic cut short", rwID_ATOMIC, 0);
    return nullptr;
  }
  RpIn in = RpInTop(body.stream, length);
  RpReadContext saved = *RpReadContextGet();
  *RpReadContextGet() = {nullptr, 0};
  RpChunk c = {rwID_ATOMIC, length, 0, 0};
  // Null frames and no geometries make the body reader take the nested geometry and leave the
  // atomic without a frame.
  RpAtomic* a = RpAtomicStreamReadBody(in, c, nullptr, 0, nullptr, 0);
  *RpReadContextGet() = saved;
  if (a == nullptr) RpReadError("bad atomic", rwID_ATOMIC, 0);
  RpBodyClose(&body);
  return a;
}

RpAtomic* RpAtomicStreamRead(RwStream* stream) {
  RwChunkHeaderInfo info;
  if (stream == nullptr || !RwStreamReadChunkHeaderInfo(stream, &info)) return nullptr;
  if (info.type != rwID_ATOMIC) {
    RpReadError("not an atomic", info.type, 0);
    RwStreamSkip(stream, info.length);
    return nullptr;
  }
  return RpAtomicStreamReadChunk(stream, info.length);
}

// ===================== Lights

RpLight* RpLightStreamReadBody(RpIn& in, const RpChunk& c) {
  RpChunk sc;
  RpIn sb;
  if (!RpInEnterType(in, rwID_STRUCT, &sc, &sb)) return nullptr;
  RwReal radius = RpInF32(sb);
  RwRGBAReal color = {RpInF32(sb), RpInF32(sb), RpInF32(sb), 1.0f};
  RwReal minusCos = RpInF32(sb);
  RwUInt32 word = RpInU32(sb);
  if (!RpInLeave(in, sc, sb)) return nullptr;
  // The type is in the upper half of the word and the flags in the lower: 0x00800001 gives type
  // 128 and flags 1.
  RpLight* l = RpLightCreate(RwInt32(word >> 16));
  if (l == nullptr) {
    Fail("unknown light type", c);
    return nullptr;
  }
  l->radius = radius;
  l->color = color;
  l->minusCosAngle = minusCos;
  l->flags = word & 0xFFFFu;
  if (!ReadExtension(in, &RpLightPlugins(), l)) {
    RpLightDestroy(l);
    return nullptr;
  }
  return l;
}

RpLight* RpLightStreamRead(RwStream* stream, RwUInt32 length) {
  RpBody body;
  if (!RpBodyOpen(stream, length, &body)) return nullptr;
  RpIn in = RpInTop(body.stream, length);
  RpChunk c = {rwID_LIGHT, length, 0, 0};
  RpLight* l = RpLightStreamReadBody(in, c);
  RpBodyClose(&body);
  return l;
}
