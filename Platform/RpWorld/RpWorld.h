// The renderer's scene objects: the world, lights, clumps, atomics, geometries and materials.
//
// Ownership: a clump owns its atomics and frames; an atomic holds a reference on its geometry; a
// geometry holds references on its materials; a material holds a reference on its texture.
// Geometries keep their vertex arrays in a shared block, so a cloned atomic shares vertex data
// with its template but owns its geometry record and materials: one clone's material colour
// (actor opacity) never reaches another clone.
//
// Lighting of a lit atomic, per vertex, from the lights in the world of the current camera
// whose flags light atomics (colours 0-1, clamped at 1 per channel):
//   prelit + ambient x surface ambient + directional x diffuse x max(0, N.L)
//          + point x diffuse x max(0, N.L) x (1 - d / radius)
// where L points from the vertex towards the light (a directional light shines along its frame's
// at-axis), N is the world-space normal and d the distance to a point light. The sum is
// modulated by the material colour when the geometry asks for it (rpGEOMETRYMODULATEMATERIALCOLOR).
// An unlit geometry takes its prelit colours (white without them). An atomic drawn outside any
// world's camera (the sky) is lit by nothing but its prelit colours.
#pragma once

#include "Platform/Rw/RwCamera.h"
#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwPluginRegistry.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/Rw/RwTexture.h"
#include "Platform/Rw/RwTypes.h"

struct RpWorld;
struct RpLight;
struct RpClump;
struct RpAtomic;
struct RpGeometry;
struct RpMaterial;

struct RwBBox {
  RwV3d sup;  // the largest corner
  RwV3d inf;  // the smallest corner
};

struct RwSurfaceProperties {
  RwReal ambient, specular, diffuse;
};

struct RwTexCoords {
  RwReal u, v;
};

// The chunk ids of the scene objects (little-endian chunks, see the stream functions).
constexpr RwUInt32 rwID_STRUCT = 0x01;
constexpr RwUInt32 rwID_STRING = 0x02;
constexpr RwUInt32 rwID_EXTENSION = 0x03;
constexpr RwUInt32 rwID_CAMERA = 0x05;
constexpr RwUInt32 rwID_TEXTURE = 0x06;
constexpr RwUInt32 rwID_MATERIAL = 0x07;
constexpr RwUInt32 rwID_MATLIST = 0x08;
constexpr RwUInt32 rwID_FRAMELIST = 0x0E;
constexpr RwUInt32 rwID_GEOMETRY = 0x0F;
constexpr RwUInt32 rwID_CLUMP = 0x10;
constexpr RwUInt32 rwID_LIGHT = 0x12;
constexpr RwUInt32 rwID_ATOMIC = 0x14;
constexpr RwUInt32 rwID_GEOMETRYLIST = 0x1A;
constexpr RwUInt32 rwID_RIGHTTORENDER = 0x1F;
constexpr RwUInt32 rwID_BINMESHPLUGIN = 0x50E;
constexpr RwUInt32 rwID_NATIVEDATAPLUGIN = 0x510;

// ===================== World

// The box is where objects may be placed; the host keeps no sectors, so it is only stored.
RpWorld* RpWorldCreate(RwBBox* boundingBox);
// Detaches what is still added (cameras, lights, clumps, atomics), destroying none of it.
RwBool RpWorldDestroy(RpWorld* world);
const RwBBox* RpWorldGetBBox(const RpWorld* world);
// Adds may fail (null); a member is in at most one world, and adding moves it. Removing what is
// not in the world does nothing.
RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldAddAtomic(RpWorld* world, RpAtomic* atomic);
RpWorld* RpWorldRemoveAtomic(RpWorld* world, RpAtomic* atomic);
RpWorld* RpCameraGetWorld(const RwCamera* camera);
RpWorld* RpLightGetWorld(const RpLight* light);
RpWorld* RpClumpGetWorld(const RpClump* clump);
RpWorld* RpAtomicGetWorld(const RpAtomic* atomic);
RwInt32 RpWorldGetNumLights(const RpWorld* world);
RwInt32 RpWorldGetNumClumps(const RpWorld* world);

// ===================== Lights

enum RpLightType {
  rpNALIGHTTYPE = 0,
  rpLIGHTDIRECTIONAL = 1,
  rpLIGHTAMBIENT = 2,
  rpLIGHTPOINT = 0x80,
  rpLIGHTSPOT = 0x81,
  rpLIGHTSPOTSOFT = 0x82,
};
enum RpLightFlag { rpLIGHTLIGHTATOMICS = 0x01, rpLIGHTLIGHTWORLD = 0x02 };

struct RpLight {
  RwObjectHasFrame object;
  RwInt32 type;
  RwRGBAReal color;
  RwReal radius;
  RwReal minusCosAngle;
  RwUInt32 flags;  // RpLightFlag
  RpWorld* world;
  // Plugin data follows.
};

// Radius 0, white, flags light atomics and the world; unknown types give null.
RpLight* RpLightCreate(RwInt32 type);
// Leaves its world and its frame.
RwBool RpLightDestroy(RpLight* light);
RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color);
const RwRGBAReal* RpLightGetColor(const RpLight* light);
RpLight* RpLightSetRadius(RpLight* light, RwReal radius);
RwReal RpLightGetRadius(const RpLight* light);
RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame);
RwFrame* RpLightGetFrame(const RpLight* light);
RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags);
RwUInt32 RpLightGetFlags(const RpLight* light);
RwInt32 RpLightGetType(const RpLight* light);
// Reads the 0x12 chunk body (the stream stands after its header): Struct and Extension.
RpLight* RpLightStreamRead(RwStream* stream, RwUInt32 length);

// ===================== Materials

struct RpMaterial {
  RwTexture* texture;  // one reference held
  RwRGBA color;
  RwSurfaceProperties surfaceProps;
  RwInt32 refCount;
  // Plugin data follows.
};

using RpMaterialCallBack = RpMaterial* (*)(RpMaterial* material, void* data);

// White, surface (1, 1, 1), untextured, one reference.
RpMaterial* RpMaterialCreate();
// Drops one reference; at zero releases the texture and the plugin data.
RwBool RpMaterialDestroy(RpMaterial* material);
RpMaterial* RpMaterialAddRef(RpMaterial* material);
// A fresh material with the same colour, surface, texture (one more reference) and plugin data.
RpMaterial* RpMaterialClone(const RpMaterial* material);
RwTexture* RpMaterialGetTexture(const RpMaterial* material);
// Takes a reference on the new texture and drops the old one; null removes the texture.
RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture);
const RwRGBA* RpMaterialGetColor(const RpMaterial* material);
RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color);
const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material);
RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* surface);

// ===================== Geometries

enum RpGeometryFlag {
  rpGEOMETRYTRISTRIP = 0x01,
  rpGEOMETRYPOSITIONS = 0x02,
  rpGEOMETRYTEXTURED = 0x04,
  rpGEOMETRYPRELIT = 0x08,
  rpGEOMETRYNORMALS = 0x10,
  rpGEOMETRYLIGHT = 0x20,
  rpGEOMETRYMODULATEMATERIALCOLOR = 0x40,
  rpGEOMETRYTEXTURED2 = 0x80,
  rpGEOMETRYNATIVE = 0x01000000,
};

struct RpTriangle {
  RwUInt16 vertIndex[3];  // front faces run clockwise seen from outside (the rasterizer's front)
  RwUInt16 matIndex;
};

struct RpMorphTarget {
  RpGeometry* parentGeom;
  RwSphere boundingSphere;  // model space
  RwV3d* verts;             // shared with clones; null without positions
  RwV3d* normals;           // shared with clones; null without normals
};

struct RpGeometryShared;  // the vertex arrays, shared between a geometry and its clones

struct RpGeometry {
  RwUInt32 flags;  // RpGeometryFlag
  RwInt32 numTriangles;
  RwInt32 numVertices;
  RwInt32 numTexCoordSets;  // 0 to 2
  RpTriangle* triangles;
  RwRGBA* preLitLum;          // null without prelit colours
  RwTexCoords* texCoords[2];  // null past numTexCoordSets
  RpMorphTarget morphTarget;  // the only morph target
  RwInt32 numMaterials;
  RpMaterial** materials;  // one reference each; several slots may share one material
  RwInt32 refCount;
  RpGeometryShared* shared;
  // Plugin data follows.
};

// Allocates the arrays the flags ask for (positions and normals, prelit colours, uv sets), zeroed.
RpGeometry* RpGeometryCreate(RwInt32 numVertices, RwInt32 numTriangles, RwUInt32 flags);
RwBool RpGeometryDestroy(RpGeometry* geometry);
RpGeometry* RpGeometryAddRef(RpGeometry* geometry);
// A new geometry record sharing the vertex data, with fresh copies of the materials.
RpGeometry* RpGeometryCloneOwnMaterials(const RpGeometry* geometry);
// Appends a material slot (taking a reference); its index, or -1 on failure.
RwInt32 RpGeometryAddMaterial(RpGeometry* geometry, RpMaterial* material);
RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry);
RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index);
// Material order; a callback returning null ends the walk.
RpGeometry* RpGeometryForAllMaterials(RpGeometry* geometry, RpMaterialCallBack cb, void* data);
RwInt32 RpGeometryGetNumMorphTargets(const RpGeometry* geometry);
RpMorphTarget* RpGeometryGetMorphTarget(RpGeometry* geometry, RwInt32 index);
RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry);
const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* target);
RpMorphTarget* RpMorphTargetSetBoundingSphere(RpMorphTarget* target, const RwSphere* sphere);
// The sphere around the target's vertices (centre of their box); radius 0 without vertices.
RwSphere* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* target, RwSphere* sphere);

// ===================== Atomics

enum RpAtomicFlag { rpATOMICCOLLISIONTEST = 0x01, rpATOMICRENDER = 0x04 };

using RpAtomicCallBackRender = RpAtomic* (*)(RpAtomic* atomic);
using RpAtomicCallBack = RpAtomic* (*)(RpAtomic* atomic, void* data);

struct RpAtomic {
  RwObjectHasFrame object;
  RpGeometry* geometry;  // one reference held
  RpClump* clump;
  RpWorld* world;           // set for an atomic added on its own
  RwUInt32 flags;           // RpAtomicFlag
  RwSphere boundingSphere;  // model space, valid while sphereStale is 0
  RwInt32 sphereStale;
  RwSphere worldBoundingSphere;
  RpAtomicCallBackRender renderCallBack;
  RpAtomic* next;  // the clump's atomics, in stream order
  // Plugin data follows.
};

// No frame, no geometry, render flag set, the default render callback.
RpAtomic* RpAtomicCreate();
// Leaves its clump and world; the frame is not touched.
RwBool RpAtomicDestroy(RpAtomic* atomic);
// The same geometry (one more reference), flags, sphere, callback and plugin data; no frame.
RpAtomic* RpAtomicClone(RpAtomic* atomic);
RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame);
RwFrame* RpAtomicGetFrame(const RpAtomic* atomic);
// Takes a reference on the geometry, drops the old one and marks the sphere stale.
RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32 flags);
RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic);
RpClump* RpAtomicGetClump(const RpAtomic* atomic);
RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags);
RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic);
// The model-space sphere as stored (stale or not).
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic);
RwBool RpAtomicIsBoundingSphereStale(const RpAtomic* atomic);
// Recomputes the model-space sphere from the geometry's morph target and clears the stale mark.
RpAtomic* _rpAtomicResyncInterpolatedSphere(RpAtomic* atomic);
// The sphere through the frame's world matrix (resynced first); null without frame or geometry.
const RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* atomic);
RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender cb);
RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic);
// Runs the render callback; null outside a camera pass.
RpAtomic* RpAtomicRender(RpAtomic* atomic);
// The default callback: draws the geometry lit, into the current camera.
RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic);
// Draws a geometry in place of the atomic's own (the level-of-detail hook), same frame and lights.
RpAtomic* RpAtomicRenderGeometry(RpAtomic* atomic, RpGeometry* geometry, RwInt32 level);
// Nothing to prepare on the host; succeeds.
RpAtomic* RpAtomicInstance(RpAtomic* atomic);
// Reads a lone atomic chunk body (0x14, its geometry nested): a new atomic without a frame.
RpAtomic* RpAtomicStreamRead(RwStream* stream);
RpAtomic* RpAtomicStreamReadChunk(RwStream* stream, RwUInt32 length);

// ===================== Clumps

using RpClumpCallBack = RpClump* (*)(RpClump* clump, void* data);

struct RpClump {
  RwObjectHasFrame object;  // the root frame
  RpAtomic* atomics;        // stream order
  RpLight** lights;
  RwInt32 numLights;
  RpWorld* world;
  // Plugin data follows.
};

RpClump* RpClumpCreate();
// An empty clump with a frame at pos; the radius is where its contents will lie.
RpClump* RpClumpCreateSpace(const RwV3d* position, RwReal radius);
// Destroys its atomics, its lights and its whole frame tree; leaves its world. A hierarchy on a
// frame is only detached (its owner destroys it), so one destroyed first is never touched.
RwBool RpClumpDestroy(RpClump* clump);
RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame);
RwFrame* RpClumpGetFrame(const RpClump* clump);
// Appends (stream order); the atomic leaves any clump it was in.
RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic);
RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic);
RwInt32 RpClumpGetNumAtomics(const RpClump* clump);
// Stream order; a callback returning null ends the walk. Safe if cb destroys the visited atomic.
RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack cb, void* data);
// Every atomic with the render flag, in order, through its render callback.
RpClump* RpClumpRender(RpClump* clump);
// Copies the frame tree (with node ids, and a hierarchy of its own on the frame that had one),
// the atomics (sharing vertex data, owning materials) and the lights.
RpClump* RpClumpClone(RpClump* clump);

// Reads the 0x10 chunk body (the stream stands after its header) of length bytes exactly.
RpClump* RpClumpStreamReadChunk(RwStream* stream, RwUInt32 length);
// Reads the next chunk header, which must be a clump, then its body.
RpClump* RpClumpStreamRead(RwStream* stream);
// Writes header and body in the layout the reader takes; the geometry list holds each geometry
// once, in atomic order.
RpClump* RpClumpStreamWrite(RpClump* clump, RwStream* stream);
RwUInt32 RpClumpStreamGetSize(RpClump* clump);  // the body, without the 12-byte header
RpAtomic* RpAtomicStreamWrite(RpAtomic* atomic, RwStream* stream);

// ===================== Plugins of the scene objects (RwPluginRegistry.h)

RwInt32 RpAtomicRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                               RwPluginObjectDestructor destruct, RwPluginObjectCopy copy);
RwInt32 RpAtomicRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                     RwPluginDataChunkWriteCallBack write,
                                     RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RpAtomicGetPluginOffset(RwUInt32 pluginId);
RwInt32 RpGeometryRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                                 RwPluginObjectDestructor destruct, RwPluginObjectCopy copy);
RwInt32 RpGeometryRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write,
                                       RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RpGeometryGetPluginOffset(RwUInt32 pluginId);
RwInt32 RpMaterialRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                                 RwPluginObjectDestructor destruct, RwPluginObjectCopy copy);
RwInt32 RpMaterialRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write,
                                       RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RpMaterialGetPluginOffset(RwUInt32 pluginId);
