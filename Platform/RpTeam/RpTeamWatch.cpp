// Handles for what a team refers to and does not own. Frames and lights carry their handle in
// plugin data, released by their destructor; dictionaries and teams release theirs when
// destroyed. A handle issued before its object went resolves to null ever after.
#include "Base/Handle.h"
#include "Platform/RpTeam/RpTeamLocal.h"
#include "Platform/RpWorld/RpWorldLocal.h"

namespace {

constexpr RwUInt32 kWatchPluginId = rwID_TEAMNODEPLUGIN;  // per registry: frames and lights here

RwInt32 gFrameOffset = -1;
RwInt32 gLightOffset = -1;

template <typename T>
VkHandles<T>& Table() {
  static VkHandles<T>* table = new VkHandles<T>();
  return *table;
}

RwUInt32& HandleAt(const void* object, RwInt32 offset) {
  return *reinterpret_cast<RwUInt32*>(reinterpret_cast<RwUInt8*>(const_cast<void*>(object)) + offset);
}

void* FrameDestruct(void* object, RwInt32 offset, RwInt32) {
  RwUInt32& h = HandleAt(object, offset);
  if (h != 0) Table<RwFrame>().Release(h);
  h = 0;
  return object;
}

void* LightDestruct(void* object, RwInt32 offset, RwInt32) {
  RwUInt32& h = HandleAt(object, offset);
  if (h != 0) Table<RpLight>().Release(h);
  h = 0;
  return object;
}

// A copy is another object: it gets a handle of its own when first used.
void* CopyNone(void* dst, const void*, RwInt32 offset, RwInt32) {
  HandleAt(dst, offset) = 0;
  return dst;
}

template <typename T>
RwUInt32 Watch(T* object, RwInt32 offset) {
  if (object == nullptr || offset < 0) return 0;
  RwUInt32& h = HandleAt(object, offset);
  if (h == 0 || Table<T>().Resolve(h) != object) h = Table<T>().Issue(object);
  return h;
}

}  // namespace

bool RpTeamWatchRegister() {
  if (gFrameOffset < 0) gFrameOffset = RwFrameGetPluginOffset(kWatchPluginId);
  if (gFrameOffset < 0)
    gFrameOffset = RwFrameRegisterPlugin(sizeof(RwUInt32), kWatchPluginId, nullptr, FrameDestruct, CopyNone);
  if (gLightOffset < 0) gLightOffset = RpLightPlugins().OffsetOf(kWatchPluginId);
  if (gLightOffset < 0)
    gLightOffset =
        RpLightPlugins().Register(sizeof(RwUInt32), kWatchPluginId, nullptr, LightDestruct, CopyNone);
  return gFrameOffset >= 0 && gLightOffset >= 0;
}

RwUInt32 RpTeamFrameHandle(RwFrame* frame) {
  return Watch(frame, gFrameOffset);
}

RwFrame* RpTeamFrameResolve(RwUInt32 handle) {
  return handle != 0 ? Table<RwFrame>().Resolve(handle) : nullptr;
}

RwUInt32 RpTeamLightHandle(RpLight* light) {
  return Watch(light, gLightOffset);
}

RpLight* RpTeamLightResolve(RwUInt32 handle) {
  return handle != 0 ? Table<RpLight>().Resolve(handle) : nullptr;
}

RwUInt32 RpTeamDictionaryHandle(RpTeamDictionary* dictionary) {
  if (dictionary == nullptr) return 0;
  if (dictionary->handle == 0 || Table<RpTeamDictionary>().Resolve(dictionary->handle) != dictionary)
    dictionary->handle = Table<RpTeamDictionary>().Issue(dictionary);
  return dictionary->handle;
}

RpTeamDictionary* RpTeamDictionaryResolve(RwUInt32 handle) {
  return handle != 0 ? Table<RpTeamDictionary>().Resolve(handle) : nullptr;
}

void RpTeamDictionaryHandleRelease(RpTeamDictionary* dictionary) {
  if (dictionary != nullptr && dictionary->handle != 0) Table<RpTeamDictionary>().Release(dictionary->handle);
}

RwUInt32 RpTeamHandleIssue(RpTeam* team) {
  return Table<RpTeam>().Issue(team);
}

void RpTeamHandleRelease(RwUInt32 handle) {
  Table<RpTeam>().Release(handle);
}

RpTeam* RpTeamResolve(RwUInt32 handle) {
  return handle != 0 ? Table<RpTeam>().Resolve(handle) : nullptr;
}
