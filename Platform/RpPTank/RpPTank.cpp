// The particle tank: its atomic data, locks, constants and the render callback.
#include "Platform/RpPTank/RpPTank.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Platform/Rw/RwDrawLog.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwIm3D.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwRaster.h"

namespace {

// Stores particles as interleaved records in one memory block owned by an atomic, and draws the
// live ones as camera-facing or matrix-placed quads. RpPTankAtomicCreate fixes the record layout
// and capacity and installs TankRender; callers then fill records through a lock and set the live
// count, which starts at 0. At draw time Particle turns each record into four vertices, falling
// back to the tank's constants for properties the format lacks. Vertices and indices go through
// one scratch buffer shared by all tanks.
constexpr RwUInt32 rwID_PTANKPLUGIN = 0x0133;
constexpr RwUInt32 kHint = rwMEMHINTDUR_EVENT | rwID_ATOMIC;
constexpr RwUInt32 kScratchHint = rwMEMHINTDUR_GLOBAL | rwID_ATOMIC;
constexpr int kFieldQty = 7;  // position, colour, size, matrix, rotation, two or four coordinates
// 8192 x 4 = 32768 vertices, so the highest index is 32767.
constexpr RwInt32 kBatchParticles = 8192;  // 4 vertices each stay within 16-bit indices

// Allocated zeroed and owned by its atomic through the plugin slot. The block keeps its size and
// address for the tank's whole life, so locked pointers stay valid until the atomic is destroyed.
struct Tank {
  RwUInt32 format;
  RwInt32 maxCount;
  RwInt32 activeCount;
  RwInt32 stride;
  RwInt32 offset[kFieldQty];  // -1 where the format lacks the property
  RwUInt8* block;
  RwBlendFunction srcBlend, dstBlend;
  RwBool vertexAlpha;
  RwRGBA constColor;
  RwV2d constSize;
  // Shared by the constant pair, which uses the first two entries, and the constant four. Setting
  // one overwrites the other.
  RwTexCoords constUv[4];
  RwUInt32 locked;  // the property of the open lock
};

struct Field {
  RwUInt32 flag;
  RwInt32 size;
};
// The order here is the order of fields in a record, and the enum below must list the same
// properties in the same order because it indexes both this table and Tank::offset.
const Field kFields[kFieldQty] = {
    {rpPTANKDFLAGPOSITION, sizeof(RwV3d)},
    {rpPTANKDFLAGCOLOR, sizeof(RwRGBA)},
    {rpPTANKDFLAGSIZE, sizeof(RwV2d)},
    {rpPTANKDFLAGMATRIX, sizeof(RwMatrix)},
    {rpPTANKDFLAG2DROTATE, sizeof(RwReal)},
    {rpPTANKDFLAGVTX2TEXCOORDS, 2 * sizeof(RwTexCoords)},
    {rpPTANKDFLAGVTX4TEXCOORDS, 4 * sizeof(RwTexCoords)},
};
enum { kPos, kColor, kSize, kMatrix, kRot, kUv2, kUv4 };

RwInt32 gOffset = -1;

// The slot holds a pointer to the tank, not the tank itself, so an ordinary atomic spends only one
// pointer on the plugin.
Tank** SlotOf(const RpAtomic* a) {
  if (a == nullptr || gOffset < 0) return nullptr;
  return reinterpret_cast<Tank**>(reinterpret_cast<RwUInt8*>(const_cast<RpAtomic*>(a)) + gOffset);
}

// Null for a null atomic, before registration, and for an atomic that is no tank. The public
// functions rely on this as their type check.
Tank* TankOf(const RpAtomic* a) {
  Tank** slot = SlotOf(a);
  return slot != nullptr ? *slot : nullptr;
}

void TankFree(Tank* t) {
  if (t == nullptr) return;
  RwFree(t->block);
  RwFree(t);
}

void* Construct(void* object, RwInt32, RwInt32) {
  *SlotOf(static_cast<RpAtomic*>(object)) = nullptr;
  return object;
}

// Runs when the atomic is destroyed and frees the tank with it, including on the failure path of
// RpPTankAtomicCreate, where the slot is still null and nothing is freed here.
void* Destruct(void* object, RwInt32, RwInt32) {
  Tank** slot = SlotOf(static_cast<RpAtomic*>(object));
  TankFree(*slot);
  *slot = nullptr;
  return object;
}

// A clone of a tank atomic is an ordinary atomic: it shares no particle data.
void* Copy(void* dst, const void*, RwInt32, RwInt32) {
  *SlotOf(static_cast<RpAtomic*>(dst)) = nullptr;
  return dst;
}

// The field must be present: an offset of -1 would point into the preceding bytes. With position,
// colour and size the offsets are 0, 12 and 16 and the stride is 24, so the colour of particle 2
// lies at byte 2 x 24 + 12 = 60.
RwUInt8* FieldAt(const Tank* t, int field, RwInt32 i) {
  return t->block + size_t(i) * size_t(t->stride) + size_t(t->offset[field]);
}

// Quads drawn per batch: vertices and indices grown once and kept.
struct Scratch {
  RxObjSpace3DVertex* vertices;
  RwImVertexIndex* indices;
  RwInt32 particles;
};
Scratch gScratch = {};

// Grows both buffers to hold the given number of quads and never shrinks them. The recorded
// capacity changes only after both allocations succeed, so a failure halfway leaves the old
// capacity usable, with at most a vertex buffer larger than recorded.
bool Reserve(RwInt32 particles) {
  if (particles <= gScratch.particles) return true;
  void* v = RwRealloc(gScratch.vertices, sizeof(RxObjSpace3DVertex) * 4 * size_t(particles), kScratchHint);
  if (v == nullptr) return false;
  // Stored at once because the reallocation may have moved the buffer, making the old pointer
  // invalid even if the index allocation then fails.
  gScratch.vertices = static_cast<RxObjSpace3DVertex*>(v);
  void* x = RwRealloc(gScratch.indices, sizeof(RwImVertexIndex) * 6 * size_t(particles), kScratchHint);
  if (x == nullptr) return false;
  gScratch.indices = static_cast<RwImVertexIndex*>(x);
  // Two clockwise triangles per quad (top-left, top-right, bottom-left; top-right, bottom-right,
  // bottom-left), fixed for every batch.
  for (RwInt32 p = 0; p < particles; ++p) {
    // Each batch begins at vertex 0, so the indices depend only on the quad's place in its batch
    // and need no rewriting per draw. Quad 1 gets 4, 6, 5 and 6, 7, 5.
    RwImVertexIndex b = RwImVertexIndex(4 * p), *q = gScratch.indices + 6 * p;
    q[0] = b, q[1] = RwImVertexIndex(b + 2), q[2] = RwImVertexIndex(b + 1);
    q[3] = RwImVertexIndex(b + 2), q[4] = RwImVertexIndex(b + 3), q[5] = RwImVertexIndex(b + 1);
  }
  gScratch.particles = particles;
  return true;
}

// Product of two channels scaled back to 0..255, with 127 added to round to nearest. 255 leaves
// the other factor unchanged: (255 x 100 + 127) / 255 = 100. For 200 and 100 the result is 20127 /
// 255 = 78.
RwUInt8 Mul(RwUInt8 a, RwUInt8 b) {
  return RwUInt8((RwUInt32(a) * b + 127) / 255);
}

// Values worked out once per draw and shared by all its particles.
struct DrawSetup {
  RwV3d right, up;  // the viewer's right and up, unit length
  RwRGBA material;
  bool white;  // the material colour changes nothing
  bool textured;
};

// Corners in vertex order top-left, bottom-left, top-right, bottom-right.
void Quad(RxObjSpace3DVertex* v, const RwV3d& c, const RwV3d& r, const RwV3d& u) {
  v[0].objVertex = {c.x - r.x + u.x, c.y - r.y + u.y, c.z - r.z + u.z};
  v[1].objVertex = {c.x - r.x - u.x, c.y - r.y - u.y, c.z - r.z - u.z};
  v[2].objVertex = {c.x + r.x + u.x, c.y + r.y + u.y, c.z + r.z + u.z};
  v[3].objVertex = {c.x + r.x - u.x, c.y + r.y - u.y, c.z + r.z - u.z};
}

// Builds the four vertices of particle i: corners, then colour, then texture coordinates. Fields
// are copied out with memcpy because the block is raw bytes filled by callers.
void Particle(const Tank* t, const DrawSetup& s, RwInt32 i, RxObjSpace3DVertex* v) {
  // A matrix settles placement, orientation and size alone; the size and rotation fields are not
  // consulted in this branch.
  if (t->offset[kMatrix] >= 0) {
    RwMatrix m;
    std::memcpy(&m, FieldAt(t, kMatrix, i), sizeof m);
    RwV3d r = {0.5f * m.right.x, 0.5f * m.right.y, 0.5f * m.right.z};
    RwV3d u = {0.5f * m.up.x, 0.5f * m.up.y, 0.5f * m.up.z};
    Quad(v, m.pos, r, u);
  } else {
    RwV3d c = {0, 0, 0};
    // Without a position field the particles are centred on the origin.
    if (t->offset[kPos] >= 0) std::memcpy(&c, FieldAt(t, kPos, i), sizeof c);
    RwV2d size = t->constSize;
    if (t->offset[kSize] >= 0) std::memcpy(&size, FieldAt(t, kSize, i), sizeof size);
    RwReal hw = 0.5f * size.x, hh = 0.5f * size.y;
    RwV3d r = {s.right.x * hw, s.right.y * hw, s.right.z * hw};
    RwV3d u = {s.up.x * hh, s.up.y * hh, s.up.z * hh};
    if (t->offset[kRot] >= 0) {
      RwReal deg;
      std::memcpy(&deg, FieldAt(t, kRot, i), sizeof deg);
      if (deg != 0.0f) {
        RwReal rad = deg * 0.017453292519943295f, cs = std::cos(rad), sn = std::sin(rad);
        // Each edge keeps its own half length while turning, so the sine terms use the unit axes
        // rather than the other, differently scaled edge. At 90 degrees the width edge becomes up
        // x hw and the height edge becomes -right x hh, which carries the top-left corner to the
        // lower left: counter-clockwise for the viewer.
        RwV3d r2 = {cs * r.x + sn * s.up.x * hw, cs * r.y + sn * s.up.y * hw, cs * r.z + sn * s.up.z * hw};
        RwV3d u2 = {cs * u.x - sn * s.right.x * hh, cs * u.y - sn * s.right.y * hh,
                    cs * u.z - sn * s.right.z * hh};
        r = r2, u = u2;
      }
    }
    Quad(v, c, r, u);
  }
  RwRGBA col = t->constColor;
  if (t->offset[kColor] >= 0) std::memcpy(&col, FieldAt(t, kColor, i), sizeof col);
  if (!s.white) {
    col = {Mul(col.red, s.material.red), Mul(col.green, s.material.green), Mul(col.blue, s.material.blue),
           Mul(col.alpha, s.material.alpha)};
  }
  v[0].color = v[1].color = v[2].color = v[3].color = col;
  // Coordinates stay unwritten here, which is fine because TankRender leaves the UV flag out for
  // untextured draws.
  if (!s.textured) return;
  RwTexCoords uv[4];
  // Order of preference: four per particle, two per particle, the constant four if the format asks
  // for them, and otherwise the constant pair.
  if (t->offset[kUv4] >= 0) {
    std::memcpy(uv, FieldAt(t, kUv4, i), sizeof uv);
  } else {
    RwTexCoords pair[2] = {t->constUv[0], t->constUv[1]};
    if (t->offset[kUv2] >= 0) {
      std::memcpy(pair, FieldAt(t, kUv2, i), sizeof pair);
    } else if (t->format & rpPTANKDFLAGCNSVTX4TEXCOORDS) {
      std::memcpy(uv, t->constUv, sizeof uv);
      for (int k = 0; k < 4; ++k) v[k].u = uv[k].u, v[k].v = uv[k].v;
      return;
    }
    // Expands two opposite corners to four in vertex order. The pair (0, 0), (1, 1) becomes (0,
    // 0), (0, 1), (1, 0), (1, 1).
    uv[0] = pair[0], uv[1] = {pair[0].u, pair[1].v}, uv[2] = {pair[1].u, pair[0].v}, uv[3] = pair[1];
  }
  for (int k = 0; k < 4; ++k) v[k].u = uv[k].u, v[k].v = uv[k].v;
}

// Captures the listed render states on construction and puts them back on destruction, so a tank's
// blending, texture and culling do not leak into later draws. A state newly changed in TankRender
// must be added to the list.
struct StateSave {
  static constexpr RwInt32 kStates[] = {rwRENDERSTATETEXTURERASTER,     rwRENDERSTATETEXTUREFILTER,
                                        rwRENDERSTATETEXTUREADDRESSU,   rwRENDERSTATETEXTUREADDRESSV,
                                        rwRENDERSTATEVERTEXALPHAENABLE, rwRENDERSTATESRCBLEND,
                                        rwRENDERSTATEDESTBLEND,         rwRENDERSTATECULLMODE};
  static constexpr int kCount = sizeof kStates / sizeof kStates[0];
  RwUInt32 values[kCount];
  StateSave() {
    for (int i = 0; i < kCount; ++i) RwRenderStateGet(kStates[i], &values[i]);
  }
  ~StateSave() {
    for (int i = 0; i < kCount; ++i) RwRenderStateSet(kStates[i], values[i]);
  }
};

// Draws the live particles in batches for the current camera. Null means no tank, no current
// camera or no scratch memory; a tank with nothing live, or a camera without a frame, returns the
// atomic undrawn.
RpAtomic* TankRender(RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  RwCamera* camera = RwEngineInstance->curCamera;
  if (t == nullptr || camera == nullptr) return nullptr;
  RwFrame* cf = RwCameraGetFrame(camera);
  if (cf == nullptr || t->activeCount <= 0) return atomic;
  // Reserves for the largest batch only, so even a huge tank needs scratch space for at most 8192
  // quads.
  if (!Reserve(t->activeCount < kBatchParticles ? t->activeCount : kBatchParticles)) return nullptr;
  const RwMatrix* view = RwFrameGetLTM(cf);
  DrawSetup s;
  // The camera's right axis points to the viewer's left.
  s.right = {-view->right.x, -view->right.y, -view->right.z};
  s.up = view->up;
  RpMaterial* m = RpPTankAtomicGetMaterial(atomic);
  s.material = m != nullptr ? m->color : RwRGBA{255, 255, 255, 255};
  // With a white material the per-channel multiplication would change nothing, so Particle skips
  // it.
  s.white =
      s.material.red == 255 && s.material.green == 255 && s.material.blue == 255 && s.material.alpha == 255;
  RwTexture* texture = m != nullptr ? m->texture : nullptr;
  RwRaster* raster = texture != nullptr ? RwTextureGetRaster(texture) : nullptr;
  s.textured = raster != nullptr;
  // Declared before the first state change; its destructor restores the states on leaving the
  // function, also when the batch loop stops early.
  StateSave saved;
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwRasterGetHandle(raster));
  if (raster != nullptr) {
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, RwTextureGetFilterMode(texture));
    RwRenderStateSet(rwRENDERSTATETEXTUREADDRESSU, RwTextureGetAddressingU(texture));
    RwRenderStateSet(rwRENDERSTATETEXTUREADDRESSV, RwTextureGetAddressingV(texture));
  }
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, t->vertexAlpha ? 1u : 0u);
  RwRenderStateSet(rwRENDERSTATESRCBLEND, RwUInt32(t->srcBlend));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, RwUInt32(t->dstBlend));
  // A particle matrix may turn its quad away from the viewer, and culling would then drop it.
  RwRenderStateSet(rwRENDERSTATECULLMODE, rwCULLMODECULLNONE);
  RwUInt32 flags = rwIM3D_VERTEXXYZ | rwIM3D_VERTEXRGBA | (s.textured ? RwUInt32(rwIM3D_VERTEXUV) : 0u);
  RwHostDrawLogTagSet(atomic, 0);
  // 20000 live particles draw as batches of 8192, 8192 and 3616. Each batch reuses the scratch
  // vertices from the start.
  for (RwInt32 first = 0; first < t->activeCount; first += kBatchParticles) {
    RwInt32 n = t->activeCount - first < kBatchParticles ? t->activeCount - first : kBatchParticles;
    for (RwInt32 i = 0; i < n; ++i) Particle(t, s, first + i, gScratch.vertices + 4 * i);
    // No matrix is passed, so the particle data is taken as world coordinates and the atomic's own
    // frame has no effect on it. A failed transform ends the loop, but the log tag below is still
    // cleared.
    if (RwIm3DTransform(gScratch.vertices, RwUInt32(4 * n), nullptr, flags) == nullptr) break;
    RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, gScratch.indices, 6 * n);
    RwIm3DEnd();
  }
  RwHostDrawLogTagSet(nullptr, 0);
  return atomic;
}

}  // namespace

// Repeat calls are harmless: a known or already registered offset is reused. RpPTankAtomicCreate
// calls it too.
bool RpPTankPluginRegister() {
  if (gOffset < 0) gOffset = RpAtomicGetPluginOffset(rwID_PTANKPLUGIN);
  if (gOffset < 0)
    gOffset = RpAtomicRegisterPlugin(sizeof(Tank*), rwID_PTANKPLUGIN, Construct, Destruct, Copy);
  return gOffset >= 0;
}

// Computes the record layout, allocates the tank and its zeroed block, then builds the atomic,
// geometry and material around them. The tank is attached only once every checked step has
// succeeded, so the failure path can free it separately without a double free.
RpAtomic* RpPTankAtomicCreate(RwInt32 maxParticles, RwUInt32 dataFlags, RwUInt32) {
  if (maxParticles < 1 || !RpPTankPluginRegister()) return nullptr;
  dataFlags |= rpPTANKDFLAGARRAY;
  // The matrix carries its own position row, so a separate position field is dropped. The stored
  // format shows this, and a later position lock yields null data.
  if (dataFlags & rpPTANKDFLAGMATRIX) dataFlags &= ~RwUInt32(rpPTANKDFLAGPOSITION);
  auto* t = static_cast<Tank*>(RwCalloc(1, sizeof(Tank), kHint));
  if (t == nullptr) return nullptr;
  t->format = dataFlags;
  t->maxCount = maxParticles;
  RwInt32 stride = 0;
  // Offsets are running sums in table order. Position, colour and size give 0, 12 and 16 with a
  // stride of 24; absent properties keep -1.
  for (int f = 0; f < kFieldQty; ++f) {
    t->offset[f] = -1;
    if ((dataFlags & kFields[f].flag) == 0) continue;
    t->offset[f] = stride;
    stride += kFields[f].size;
  }
  if (stride == 0) stride = 4;  // a tank of constants still has slots
  t->stride = stride;
  t->srcBlend = rwBLENDSRCALPHA;
  t->dstBlend = rwBLENDINVSRCALPHA;
  t->constColor = {255, 255, 255, 255};
  t->constSize = {1.0f, 1.0f};
  t->constUv[0] = {0, 0}, t->constUv[1] = {1, 1};
  // Computed in 64 bits so that a large count cannot wrap before the comparison; a block above 2
  // GiB is refused.
  const uint64_t bytes = uint64_t(stride) * uint64_t(maxParticles);
  if (bytes > (uint64_t(1) << 31)) {
    RwFree(t);
    return nullptr;
  }
  // Zeroed, so a record made live before it is written has zero position, size and colour.
  t->block = static_cast<RwUInt8*>(RwCalloc(size_t(maxParticles), size_t(stride), kHint));
  RpAtomic* atomic = t->block != nullptr ? RpAtomicCreate() : nullptr;
  RpGeometry* g = atomic != nullptr ? RpGeometryCreate(0, 0, rpGEOMETRYPOSITIONS) : nullptr;
  RpMaterial* m = g != nullptr ? RpMaterialCreate() : nullptr;
  // A null material stands for failure of any earlier step in the chain, because each step is
  // tried only if the one before it worked. The cleanup releases whatever exists.
  if (m == nullptr || RpGeometryAddMaterial(g, m) < 0) {
    if (m != nullptr) RpMaterialDestroy(m);
    if (g != nullptr) RpGeometryDestroy(g);
    if (atomic != nullptr) RpAtomicDestroy(atomic);
    TankFree(t);
    return nullptr;
  }
  RpMaterialDestroy(m);  // the geometry holds it
  RpAtomicSetGeometry(atomic, g, 0);
  RpGeometryDestroy(g);  // the atomic holds it
  *SlotOf(atomic) = t;
  RpAtomicSetRenderCallBack(atomic, TankRender);
  return atomic;
}

void RpPTankAtomicDestroy(RpAtomic* atomic) {
  if (TankOf(atomic) == nullptr) return;
  // A frame destroyed first has already let go of the atomic, which then has none to leave.
  RpAtomicDestroy(atomic);
}

RwBool RpAtomicIsPTank(const RpAtomic* atomic) {
  return TankOf(atomic) != nullptr ? TRUE : FALSE;
}

// Hands out a pointer straight into the block, so writes take effect without being copied back at
// unlock.
RpAtomic* RpPTankAtomicLock(RpAtomic* atomic, RpPTankLockStruct* lock, RwUInt32 property, RwUInt32) {
  Tank* t = TankOf(atomic);
  if (t == nullptr || lock == nullptr) return nullptr;
  lock->data = nullptr;
  lock->stride = t->stride;
  // Recorded even if the property turns out to be absent. A second lock replaces the first, as
  // only one is remembered.
  t->locked = property;
  for (int f = 0; f < kFieldQty; ++f) {
    // Compared for equality, so two flags combined match no field and leave the data null. The
    // lock flags work here because they have the same values as the data format flags.
    if (kFields[f].flag == property && t->offset[f] >= 0) lock->data = t->block + t->offset[f];
  }
  return atomic;
}

RpAtomic* RpPTankAtomicUnlock(RpAtomic* atomic) {
  Tank* t = TankOf(atomic);
  if (t == nullptr) return nullptr;
  t->locked = 0;
  return atomic;
}

RwUInt32 RpPTankHostLockedGet(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? t->locked : 0;
}

RwInt32 RpPTankAtomicGetActiveParticlesCount(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? t->activeCount : 0;
}

RpAtomic* RpPTankAtomicSetActiveParticlesCount(RpAtomic* atomic, RwInt32 count) {
  Tank* t = TankOf(atomic);
  if (t == nullptr) return nullptr;
  // With a capacity of 100, -5 becomes 0 and 150 becomes 100. TankRender relies on this bound to
  // stay inside the block.
  t->activeCount = count < 0 ? 0 : count > t->maxCount ? t->maxCount : count;
  return atomic;
}

RwInt32 RpPTankAtomicGetMaximumParticlesCount(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? t->maxCount : 0;
}

// May differ from the flags given at creation: the array flag is added, and position is removed
// when a matrix is present.
RwUInt32 RpPTankAtomicGetDataFormat(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? t->format : 0;
}

// Applied at the next draw, for its duration only. A new tank starts with source alpha and inverse
// source alpha.
RpAtomic* RpPTankAtomicSetBlendModes(RpAtomic* atomic, RwBlendFunction srcBlend, RwBlendFunction dstBlend) {
  Tank* t = TankOf(atomic);
  if (t == nullptr) return nullptr;
  t->srcBlend = srcBlend;
  t->dstBlend = dstBlend;
  return atomic;
}

// Either output may be null to skip it. For an atomic that is no tank both are left untouched.
void RpPTankAtomicGetBlendModes(const RpAtomic* atomic, RwBlendFunction* srcBlend,
                                RwBlendFunction* dstBlend) {
  const Tank* t = TankOf(atomic);
  if (t == nullptr) return;
  if (srcBlend != nullptr) *srcBlend = t->srcBlend;
  if (dstBlend != nullptr) *dstBlend = t->dstBlend;
}

RpAtomic* RpPTankAtomicSetVertexAlpha(RpAtomic* atomic, RwBool vertexAlpha) {
  Tank* t = TankOf(atomic);
  if (t == nullptr) return nullptr;
  t->vertexAlpha = vertexAlpha;
  return atomic;
}

RwBool RpPTankAtomicGetVertexAlpha(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? t->vertexAlpha : FALSE;
}

// Used only when the format has no colour per particle. The value is copied, so the caller's
// colour need not outlive the call.
RpAtomic* RpPTankAtomicSetConstantColor(RpAtomic* atomic, const RwRGBA* color) {
  Tank* t = TankOf(atomic);
  if (t == nullptr || color == nullptr) return nullptr;
  t->constColor = *color;
  return atomic;
}

// Points into the tank itself: later changes show through it, and it is valid until the atomic is
// destroyed.
const RwRGBA* RpPTankAtomicGetConstantColor(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? &t->constColor : nullptr;
}

RpAtomic* RpPTankAtomicSetConstantSize(RpAtomic* atomic, const RwV2d* size) {
  Tank* t = TankOf(atomic);
  if (t == nullptr || size == nullptr) return nullptr;
  t->constSize = *size;
  return atomic;
}

const RwV2d* RpPTankAtomicGetConstantSize(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? &t->constSize : nullptr;
}

// Fills the first two of the four shared entries and leaves the format alone. Drawing reads them
// as a pair only if the format has neither per-particle coordinates nor the constant-four flag.
RpAtomic* RpPTankAtomicSetConstantVtx2TexCoords(RpAtomic* atomic, const RwTexCoords* uvs) {
  Tank* t = TankOf(atomic);
  if (t == nullptr || uvs == nullptr) return nullptr;
  t->constUv[0] = uvs[0];
  t->constUv[1] = uvs[1];
  return atomic;
}

const RwTexCoords* RpPTankAtomicGetConstantVtx2TexCoords(const RpAtomic* atomic) {
  const Tank* t = TankOf(atomic);
  return t != nullptr ? t->constUv : nullptr;
}

// Copies all four entries, but drawing uses them as four corners only if the tank was created with
// the constant-four flag; this call does not set it.
RpAtomic* RpPTankAtomicSetConstantVtx4TexCoords(RpAtomic* atomic, const RwTexCoords* uvs) {
  Tank* t = TankOf(atomic);
  if (t == nullptr || uvs == nullptr) return nullptr;
  std::memcpy(t->constUv, uvs, sizeof t->constUv);
  return atomic;
}

// Changing this material's colour or texture alters the whole tank, since TankRender reads both
// afresh on each draw. If it is null, drawing goes on untextured and untinted.
RpMaterial* RpPTankAtomicGetMaterial(const RpAtomic* atomic) {
  if (TankOf(atomic) == nullptr) return nullptr;
  RpGeometry* g = RpAtomicGetGeometry(atomic);
  return g != nullptr && RpGeometryGetNumMaterials(g) > 0 ? RpGeometryGetMaterial(g, 0) : nullptr;
}
