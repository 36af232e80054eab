// The particle tank: one atomic that holds and draws up to a fixed number of particles.
//
// Layout: a tank keeps its per-particle properties interleaved, one record per particle in one
// block (position, colour, size, matrix, 2-D rotation, texture coordinates, in that order, each
// present only when the data format asks for it). A lock hands out the first particle's field and
// the record's size as the stride, so code that walks a property must step by the stride.
//
// Drawing (the tank's render callback, run by RpAtomicRender inside a camera pass): particles 0 to
// the live count - 1 become quads in the current camera, colour per particle or the tank's constant
// colour, times the material colour, textured with the material's texture, blended with the
// tank's blend functions and vertex alpha. A size is the quad's full width and height. Without a
// matrix the quad faces the camera, centred on the position and spanned by the camera's right and
// up axes; the 2-D rotation (degrees) turns it counter-clockwise as the viewer sees it. With a
// matrix the quad is centred on its position row and spanned by its right and up rows (each the
// full edge). Texture coordinates: two per particle are the top-left and bottom-right corners as
// the viewer sees them; four are top-left, bottom-left, top-right, bottom-right.
#pragma once

#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwRenderState.h"

// Data format flags.
enum RpPTankDataFlags : RwUInt32 {
  rpPTANKDFLAGPOSITION = 0x00000001,
  rpPTANKDFLAGCOLOR = 0x00000002,
  rpPTANKDFLAGSIZE = 0x00000004,
  rpPTANKDFLAGMATRIX = 0x00000008,
  rpPTANKDFLAGNORMAL = 0x00000010,  // accepted and kept; drawing does not use it
  rpPTANKDFLAG2DROTATE = 0x00000020,
  rpPTANKDFLAGVTX2TEXCOORDS = 0x00000080,
  rpPTANKDFLAGVTX4TEXCOORDS = 0x00000100,
  rpPTANKDFLAGCNSVTX2TEXCOORDS = 0x00080000,  // the constant pair of coordinates is used
  rpPTANKDFLAGCNSVTX4TEXCOORDS = 0x00100000,  // the constant four coordinates are used
  // The properties are interleaved, one record per particle. The host tank always lays them out
  // so; the flag is kept in the format so that a caller reading it back sees the layout asked for.
  rpPTANKDFLAGARRAY = 0x01000000,
};

// Lockable properties (one per lock).
enum RpPTankLockFlags : RwUInt32 {
  rpPTANKLFLAGPOSITION = 0x001,
  rpPTANKLFLAGCOLOR = 0x002,
  rpPTANKLFLAGSIZE = 0x004,
  rpPTANKLFLAGMATRIX = 0x008,
  rpPTANKLFLAGNORMAL = 0x010,
  rpPTANKLFLAG2DROTATE = 0x020,
  rpPTANKLFLAGVTX2TEXCOORDS = 0x080,
  rpPTANKLFLAGVTX4TEXCOORDS = 0x100,
};

enum RpPTankLockAccess : RwUInt32 { rpPTANKLOCKWRITE = 0x40000000, rpPTANKLOCKREAD = 0x80000000 };

struct RpPTankLockStruct {
  RwUInt8* data;   // the first particle's field; null for a property the tank lacks
  RwInt32 stride;  // bytes from one particle's field to the next
};

// Registers the tank's atomic data (at program start, with the other scene plugins).
bool RpPTankPluginRegister();

// A tank atomic for maxParticles particles in the given format: a geometry with morph target 0 and
// one white material, the tank's render callback, no frame. Null for a count below 1, a record or
// block too large, or a failed allocation. The format always gains rpPTANKDFLAGARRAY.
RpAtomic* RpPTankAtomicCreate(RwInt32 maxParticles, RwUInt32 dataFlags, RwUInt32 platFlags);
// Destroys the atomic and its tank; the atomic's frame is not touched (its owner may have
// destroyed it already).
void RpPTankAtomicDestroy(RpAtomic* atomic);
// True for an atomic made by RpPTankAtomicCreate.
RwBool RpAtomicIsPTank(const RpAtomic* atomic);

// Succeeds for a tank; lock->data is null when the tank lacks the property.
RpAtomic* RpPTankAtomicLock(RpAtomic* atomic, RpPTankLockStruct* lock, RwUInt32 property, RwUInt32 access);
RpAtomic* RpPTankAtomicUnlock(RpAtomic* atomic);
// The property of the lock still open (0 when none), for tests.
RwUInt32 RpPTankHostLockedGet(const RpAtomic* atomic);

RwInt32 RpPTankAtomicGetActiveParticlesCount(const RpAtomic* atomic);
// Clamped to 0 .. the capacity.
RpAtomic* RpPTankAtomicSetActiveParticlesCount(RpAtomic* atomic, RwInt32 count);
RwInt32 RpPTankAtomicGetMaximumParticlesCount(const RpAtomic* atomic);
RwUInt32 RpPTankAtomicGetDataFormat(const RpAtomic* atomic);

RpAtomic* RpPTankAtomicSetBlendModes(RpAtomic* atomic, RwBlendFunction srcBlend, RwBlendFunction dstBlend);
void RpPTankAtomicGetBlendModes(const RpAtomic* atomic, RwBlendFunction* srcBlend, RwBlendFunction* dstBlend);
RpAtomic* RpPTankAtomicSetVertexAlpha(RpAtomic* atomic, RwBool vertexAlpha);
RwBool RpPTankAtomicGetVertexAlpha(const RpAtomic* atomic);
RpAtomic* RpPTankAtomicSetConstantColor(RpAtomic* atomic, const RwRGBA* color);
const RwRGBA* RpPTankAtomicGetConstantColor(const RpAtomic* atomic);
RpAtomic* RpPTankAtomicSetConstantSize(RpAtomic* atomic, const RwV2d* size);
const RwV2d* RpPTankAtomicGetConstantSize(const RpAtomic* atomic);
// Two coordinates: top-left and bottom-right.
RpAtomic* RpPTankAtomicSetConstantVtx2TexCoords(RpAtomic* atomic, const RwTexCoords* uvs);
const RwTexCoords* RpPTankAtomicGetConstantVtx2TexCoords(const RpAtomic* atomic);
// Four coordinates: top-left, bottom-left, top-right, bottom-right.
RpAtomic* RpPTankAtomicSetConstantVtx4TexCoords(RpAtomic* atomic, const RwTexCoords* uvs);
// The geometry's material 0.
RpMaterial* RpPTankAtomicGetMaterial(const RpAtomic* atomic);
