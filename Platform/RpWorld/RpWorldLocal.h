// Inside the scene objects: plugin registries, allocation hints and the chunk reading budget.
#pragma once

#include "Platform/RpWorld/RpChunk.h"
#include "Platform/RpWorld/RpWorld.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwPluginRegistry.h"

struct RpHAnimHierarchy;

// Allocation hints: the object kind is its chunk id, the lifetime that of a loaded object.
constexpr RwUInt32 kRpHintWorld = rwMEMHINTDUR_EVENT | 0x0B;
constexpr RwUInt32 kRpHintClump = rwMEMHINTDUR_EVENT | rwID_CLUMP;
constexpr RwUInt32 kRpHintAtomic = rwMEMHINTDUR_EVENT | rwID_ATOMIC;
constexpr RwUInt32 kRpHintGeometry = rwMEMHINTDUR_EVENT | rwID_GEOMETRY;
constexpr RwUInt32 kRpHintMaterial = rwMEMHINTDUR_EVENT | rwID_MATERIAL;
constexpr RwUInt32 kRpHintLight = rwMEMHINTDUR_EVENT | rwID_LIGHT;

RwPluginRegistry& RpAtomicPlugins();
RwPluginRegistry& RpGeometryPlugins();
RwPluginRegistry& RpMaterialPlugins();
RwPluginRegistry& RpClumpPlugins();
RwPluginRegistry& RpLightPlugins();

// Registers the world's camera data; true when it is (or already was) registered.
bool RpWorldCameraPluginEnsure();
// The world of every camera pass: null when the current camera is in none.
RpWorld* RpWorldOfCurrentCamera();
// The lights of a world, for drawing.
RwInt32 RpWorldLightCount(const RpWorld* world);
RpLight* RpWorldLightAt(const RpWorld* world, RwInt32 index);
// The clump leaves its world (clump destroy).
void RpWorldClumpDetach(RpClump* clump);
void RpWorldAtomicDetach(RpAtomic* atomic);
void RpWorldLightDetach(RpLight* light);
// Appends a light the clump owns (read or cloned with it); false when out of memory.
bool RpClumpAddLight(RpClump* clump, RpLight* light);

// Reads a geometry chunk body (header read already).
RpGeometry* RpGeometryStreamReadBody(RpIn& in, const RpChunk& chunk);
RpAtomic* RpAtomicStreamReadBody(RpIn& in, const RpChunk& chunk, RwFrame** frames, RwInt32 numFrames,
                                 RpGeometry** geometries, RwInt32 numGeometries);
RpLight* RpLightStreamReadBody(RpIn& in, const RpChunk& chunk);

// How to draw a geometry in place of its atomic's frame, skin and world lights (the team plugin):
// skinned by hierarchy when the geometry has a skin (null: not skinned), else placed by world;
// lit by lights[0..numLights) (null entries skipped) in place of the world's, or by the world's
// when numLights is negative.
struct RpDrawWith {
  const RpHAnimHierarchy* hierarchy;
  const RwMatrix* world;
  const RpLight* const* lights;
  RwInt32 numLights;
};
RpAtomic* RpAtomicRenderGeometryWith(RpAtomic* atomic, RpGeometry* geometry, RwInt32 level,
                                     const RpDrawWith& with);

// ===================== Writing objects

RwUInt32 RpGeometryStreamGetSize(const RpGeometry* geometry);
void RpGeometryStreamWrite(RpOut& out, const RpGeometry* geometry);
