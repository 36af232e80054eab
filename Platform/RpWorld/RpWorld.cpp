// The renderer world: what is placed in it (cameras, lights, clumps, lone atomics) and the
// registries of the scene objects' plugin data.
#include "Platform/RpWorld/RpWorld.h"

#include "Platform/RpWorld/RpWorldList.h"
#include "Platform/RpWorld/RpWorldLocal.h"
#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwHostFail.h"

// Records which cameras, lights, clumps and lone atomics are placed in a world, and holds the
// registries that size the scene objects. Membership is kept twice, as an entry in the world's
// list and as a back pointer in the object, and both must change together. Cameras keep that
// pointer in plugin data, the other kinds in a world field. The lists do not own their objects:
// destroying a world just clears the back pointers. An object is in one world at a time, so adding
// it to a second one moves it.
struct RpWorld {
  RwBBox box;
  RpList<RwCamera> cameras;
  RpList<RpLight> lights;
  RpList<RpClump> clumps;
  RpList<RpAtomic> atomics;
};

namespace {

constexpr RwUInt32 kWorldPluginId = 0x0510;  // the world plugin's data on cameras
// Negative means not registered yet. As a constant initialiser it is in place before
// ScenePluginsRegister runs during start-up, so it cannot overwrite the offset found there.
RwInt32 gCameraOffset = -1;

// Returns a reference, so the same function reads and writes the camera's slot. Call it just when
// gCameraOffset is not negative; at -1 it would address the byte before the camera.
RpWorld*& CameraWorld(const RwCamera* camera) {
  return *reinterpret_cast<RpWorld**>(reinterpret_cast<RwUInt8*>(const_cast<RwCamera*>(camera)) +
                                      gCameraOffset);
}

// A destroyed camera leaves its world, so the world never holds a dangling camera.
void* CameraDestruct(void* object, RwInt32, RwInt32) {
  RwCamera* camera = static_cast<RwCamera*>(object);
  // A camera that outlives its world finds null here, because RpWorldDestroy cleared its slot.
  if (RpWorld* w = CameraWorld(camera)) w->cameras.Remove(camera);
  return object;
}

// A copied camera starts in no world. Copying the pointer would claim a membership that no list
// holds, and RpWorldAddCamera would then return early without ever listing the camera.
void* CameraCopy(void* dst, const void*, RwInt32 offset, RwInt32) {
  *reinterpret_cast<RpWorld**>(static_cast<RwUInt8*>(dst) + offset) = nullptr;
  return dst;
}

bool Fails(const char* name) {
  return RwHostFailCheck(name);
}

}  // namespace

// ===================== Registries

RwPluginRegistry& RpAtomicPlugins() {
  // Built on first use because plugins register during static initialisation, whose order across
  // source files is not fixed. It is not deleted, so code running at exit can still reach it. The
  // registries below work the same way.
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RpAtomic));
  return *registry;
}
RwPluginRegistry& RpGeometryPlugins() {
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RpGeometry));
  return *registry;
}
RwPluginRegistry& RpMaterialPlugins() {
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RpMaterial));
  return *registry;
}
RwPluginRegistry& RpClumpPlugins() {
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RpClump));
  return *registry;
}
RwPluginRegistry& RpLightPlugins() {
  static RwPluginRegistry* registry = new RwPluginRegistry(sizeof(RpLight));
  return *registry;
}

RwInt32 RpAtomicRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                               RwPluginObjectDestructor destruct, RwPluginObjectCopy copy) {
  return RpAtomicPlugins().Register(size, pluginId, construct, destruct, copy);
}
RwInt32 RpAtomicRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                     RwPluginDataChunkWriteCallBack write,
                                     RwPluginDataChunkGetSizeCallBack getSize) {
  return RpAtomicPlugins().RegisterStream(pluginId, read, write, getSize);
}
RwInt32 RpAtomicGetPluginOffset(RwUInt32 pluginId) {
  return RpAtomicPlugins().OffsetOf(pluginId);
}
// NewRecord takes the size from this registry when a geometry is created, so plugins have to
// register before the first one is made.
RwInt32 RpGeometryRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                                 RwPluginObjectDestructor destruct, RwPluginObjectCopy copy) {
  return RpGeometryPlugins().Register(size, pluginId, construct, destruct, copy);
}
// The read callback serves ReadExtension, which hands each extension chunk of a geometry to this
// registry by its type.
RwInt32 RpGeometryRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write,
                                       RwPluginDataChunkGetSizeCallBack getSize) {
  return RpGeometryPlugins().RegisterStream(pluginId, read, write, getSize);
}
RwInt32 RpGeometryGetPluginOffset(RwUInt32 pluginId) {
  return RpGeometryPlugins().OffsetOf(pluginId);
}
RwInt32 RpMaterialRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                                 RwPluginObjectDestructor destruct, RwPluginObjectCopy copy) {
  return RpMaterialPlugins().Register(size, pluginId, construct, destruct, copy);
}
RwInt32 RpMaterialRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write,
                                       RwPluginDataChunkGetSizeCallBack getSize) {
  return RpMaterialPlugins().RegisterStream(pluginId, read, write, getSize);
}
RwInt32 RpMaterialGetPluginOffset(RwUInt32 pluginId) {
  return RpMaterialPlugins().OffsetOf(pluginId);
}

// The first call looks the plugin up and registers it if it is absent; later calls find the offset
// set and skip both steps. After a failure the offset stays negative, so the next call tries
// again.
bool RpWorldCameraPluginEnsure() {
  if (gCameraOffset < 0) gCameraOffset = RwCameraGetPluginOffset(kWorldPluginId);
  if (gCameraOffset < 0)
    gCameraOffset =
        RwCameraRegisterPlugin(sizeof(RpWorld*), kWorldPluginId, nullptr, CameraDestruct, CameraCopy);
  return gCameraOffset >= 0;
}

bool RpWorldPluginRegister() {
  return RpWorldCameraPluginEnsure();
}

// These are declared by hand, so a change to one of their signatures must be repeated here.
bool RpSkinPluginRegister();
bool RpMatFXPluginRegister();
bool RpHAnimPluginRegister();
bool RpLODAtomicPluginRegister();
bool RpUserDataPluginRegister();
bool RpPTankPluginRegister();
bool RpTeamPluginRegister();

namespace {

// A registry takes plugin data only before the first object of its type exists, and on the host
// cameras and frames may be made before the renderer starts (tests, tools): so the scene plugins
// register at program start, from here, where every use of the scene objects links them in.
bool ScenePluginsRegister() {
  bool ok = RpWorldPluginRegister();
  // The call stands left of && so that it runs even after an earlier failure; with the operands
  // swapped, one failed plugin would keep the rest from registering.
  ok = RpSkinPluginRegister() && ok;
  ok = RpMatFXPluginRegister() && ok;
  ok = RpHAnimPluginRegister() && ok;
  ok = RpLODAtomicPluginRegister() && ok;
  ok = RpPTankPluginRegister() && ok;
  ok = RpTeamPluginRegister() && ok;
  return RpUserDataPluginRegister() && ok;
}
// Initialising this constant is what runs the registration, so it must stay even if nothing reads
// it.
const bool gScenePluginsRegistered = ScenePluginsRegister();

}  // namespace

// ===================== World

RpWorld* RpWorldCreate(RwBBox* boundingBox) {
  if (boundingBox == nullptr || Fails("RpWorldCreate")) return nullptr;
  // The result is not needed yet, since a world can exist without cameras; RpWorldAddCamera checks
  // it again.
  RpWorldCameraPluginEnsure();
  // No constructor runs on this memory, so the four lists rely on cleared bytes for their empty
  // state.
  RpWorld* w = static_cast<RpWorld*>(RwCalloc(1, sizeof(RpWorld), kRpHintWorld));
  if (w == nullptr) return nullptr;
  w->box = *boundingBox;
  // The newest world becomes the current one, and an earlier world stays alive but is no longer
  // current.
  RwEngineInstance->curWorld = w;
  return w;
}

RwBool RpWorldDestroy(RpWorld* world) {
  if (world == nullptr) return FALSE;
  // The back pointers are cleared while the lists can still be read. Otherwise a later
  // RpLightDestroy, for instance, would try to remove its light from a freed world. The camera
  // offset needs no test, because a camera gets into the list just after registration succeeded.
  for (RwInt32 i = 0; i < world->cameras.count; ++i) CameraWorld(world->cameras.items[i]) = nullptr;
  for (RwInt32 i = 0; i < world->lights.count; ++i) world->lights.items[i]->world = nullptr;
  for (RwInt32 i = 0; i < world->clumps.count; ++i) world->clumps.items[i]->world = nullptr;
  for (RwInt32 i = 0; i < world->atomics.count; ++i) world->atomics.items[i]->world = nullptr;
  // RwFree runs no destructors, so each list must give up its storage explicitly.
  world->cameras.Free();
  world->lights.Free();
  world->clumps.Free();
  world->atomics.Free();
  if (RwEngineInstance->curWorld == world) RwEngineInstance->curWorld = nullptr;
  RwFree(world);
  return TRUE;
}

const RwBBox* RpWorldGetBBox(const RpWorld* world) {
  return world != nullptr ? &world->box : nullptr;
}

RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera) {
  if (world == nullptr || camera == nullptr || !RpWorldCameraPluginEnsure()) return nullptr;
  // Returning early keeps a camera from being listed twice in the same world.
  if (CameraWorld(camera) == world) return world;
  // The new list is extended before the old one is touched, so a failed add leaves the camera in
  // its previous world.
  if (Fails("RpWorldAddCamera") || !world->cameras.Add(camera, kRpHintWorld)) return nullptr;
  if (RpWorld* old = CameraWorld(camera)) old->cameras.Remove(camera);
  CameraWorld(camera) = world;
  return world;
}

// Returns the world even when the camera was not in it, so the result does not tell whether
// anything was removed.
RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera) {
  if (world == nullptr) return nullptr;
  if (camera != nullptr && gCameraOffset >= 0 && CameraWorld(camera) == world) {
    world->cameras.Remove(camera);
    CameraWorld(camera) = nullptr;
  }
  return world;
}

RpWorld* RpCameraGetWorld(const RwCamera* camera) {
  return camera != nullptr && gCameraOffset >= 0 ? CameraWorld(camera) : nullptr;
}

// Null when curCamera is null or that camera is in no world.
RpWorld* RpWorldOfCurrentCamera() {
  return RpCameraGetWorld(RwEngineInstance->curCamera);
}

RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light) {
  if (world == nullptr || light == nullptr) return nullptr;
  if (light->world == world) return world;
  if (Fails("RpWorldAddLight") || !world->lights.Add(light, kRpHintWorld)) return nullptr;
  // At this point light->world still names the old world, so the detach removes the old entry.
  // Assigning the new world first would make it remove the entry just added.
  RpWorldLightDetach(light);
  light->world = world;
  return world;
}

RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light) {
  if (world != nullptr && light != nullptr && light->world == world) RpWorldLightDetach(light);
  return world;
}

// The light must not be null, but it may be in no world, as when RpLightDestroy calls this for a
// light that was never placed.
void RpWorldLightDetach(RpLight* light) {
  if (light->world != nullptr) light->world->lights.Remove(light);
  light->world = nullptr;
}

RpWorld* RpLightGetWorld(const RpLight* light) {
  return light != nullptr ? light->world : nullptr;
}

RwInt32 RpWorldLightCount(const RpWorld* world) {
  return world != nullptr ? world->lights.count : 0;
}

// Nothing is checked here: the world must not be null and the index must lie from 0 to
// RpWorldLightCount - 1.
RpLight* RpWorldLightAt(const RpWorld* world, RwInt32 index) {
  return world->lights.items[index];
}

RwInt32 RpWorldGetNumLights(const RpWorld* world) {
  return RpWorldLightCount(world);
}

RwInt32 RpWorldGetNumClumps(const RpWorld* world) {
  return world != nullptr ? world->clumps.count : 0;
}

RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump) {
  if (world == nullptr || clump == nullptr) return nullptr;
  if (clump->world == world) return world;
  if (Fails("RpWorldAddClump") || !world->clumps.Add(clump, kRpHintWorld)) return nullptr;
  // As with lights, this must come after the add and before the new world is assigned.
  RpWorldClumpDetach(clump);
  clump->world = world;
  return world;
}

RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump) {
  // A clump that sits in another world is left there.
  if (world != nullptr && clump != nullptr && clump->world == world) RpWorldClumpDetach(clump);
  return world;
}

// Clears the clump's own link and leaves the world fields of its atomics alone.
void RpWorldClumpDetach(RpClump* clump) {
  if (clump->world != nullptr) clump->world->clumps.Remove(clump);
  clump->world = nullptr;
}

RpWorld* RpClumpGetWorld(const RpClump* clump) {
  return clump != nullptr ? clump->world : nullptr;
}

RpWorld* RpWorldAddAtomic(RpWorld* world, RpAtomic* atomic) {
  if (world == nullptr || atomic == nullptr) return nullptr;
  if (atomic->world == world) return world;
  if (Fails("RpWorldAddAtomic") || !world->atomics.Add(atomic, kRpHintWorld)) return nullptr;
  // Drops the entry in the previous world, if there was one, while the atomic still points to it.
  RpWorldAtomicDetach(atomic);
  atomic->world = world;
  return world;
}

RpWorld* RpWorldRemoveAtomic(RpWorld* world, RpAtomic* atomic) {
  if (world != nullptr && atomic != nullptr && atomic->world == world) RpWorldAtomicDetach(atomic);
  return world;
}

// Needs a non-null atomic and does not touch its clump.
void RpWorldAtomicDetach(RpAtomic* atomic) {
  if (atomic->world != nullptr) atomic->world->atomics.Remove(atomic);
  atomic->world = nullptr;
}

RpWorld* RpAtomicGetWorld(const RpAtomic* atomic) {
  if (atomic == nullptr) return nullptr;
  // An atomic placed on its own answers with its own world, and otherwise its clump's world
  // counts. With neither, RpClumpGetWorld takes the null clump and returns null.
  return atomic->world != nullptr ? atomic->world : RpClumpGetWorld(atomic->clump);
}
