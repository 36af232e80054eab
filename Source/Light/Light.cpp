// Lights: the load and unload callbacks of module 16.
#include "Source/Light/Light.h"

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Light/LightLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// The fields stand in the order IoRead takes them from the stream. The six outside spatialRec take
// 24 of the record's 80 bytes.
struct LightIoRec_ {
  uint32_t guidObj;
  int32_t guidRttiId;
  VkiSpatialIoRec spatialRec;
  int32_t type;
  RwRGBA color;
  float falloffStart;
  float falloffEnd;
};

bool IoRead(RwStream* stream, LightIoRec_* io) {
  BeStreamReader r(stream);
  io->guidObj = r.U32();
  io->guidRttiId = r.S32();
  if (!VkiSpatialIoRead(r, &io->spatialRec)) return false;
  io->type = r.S32();
  io->color = r.Rgba();
  io->falloffStart = r.F32();
  io->falloffEnd = r.F32();
  return r.Ok();
}

// The record's 0, 1, 2 as the renderer's ambient, directional and point; 0 for anything else.
int32_t RendererType(int32_t type) {
  switch (type) {
    case 0:
      return 2;
    case 1:
      return 1;
    case 2:
      return 0x80;
    default:
      return 0;
  }
}

// This serves both as the unload callback and as the cleanup when LightCreate can't add the light
// to the renderer world, so it must also cope with a light that was never registered.
void LightDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  LightRec_* light = reinterpret_cast<LightRec_*>(hdr);
  VkiWorldDbMbrDel(hdr);
  LightSysWorldRemove(light->rwLightPtr);
  // The frame pointer is saved before the transform lets go of it, because LightSysDestroy still
  // has to free it.
  RwFrame* frame = light->transformRec.rwFramePtr;
  VkiTransformFrameSet(hdr, nullptr);
  LightSysDestroy(light->rwLightPtr, frame);
  VkiShellMemFree(light);
}

uint32_t LightCreate(RwStream* stream) {
  LightIoRec_ io;
  // A return of 0 means failure; success returns the record's size. Without a renderer world
  // nothing is read or allocated.
  if (!LightSysWorldReady()) return 0;
  if (!IoRead(stream, &io)) {
    VkLog(VK_LOG_ERROR, "light in member %04x: its %u-byte record is cut short\n", VkiWorldMbrCurGuidGet(),
          LIGHT_IO_SIZE);
    return 0;
  }
  const int32_t type = RendererType(io.type);
  if (type == 0) {
    VkLog(VK_LOG_ERROR, "light %04x: type %d is not 0 (ambient), 1 (directional) or 2 (point)\n", io.guidObj,
          io.type);
    return 0;
  }
  auto* light = static_cast<LightRec_*>(VkiShellMemCalloc(1, sizeof(LightRec_)));
  if (light == nullptr) return 0;
  light->objHdrRec.module = VKE_MODULE_ID_LIGHT;
  RwFrame* frame = nullptr;
  // The end of the falloff serves as the renderer light's radius.
  light->rwLightPtr = LightSysCreate(type, io.falloffEnd, &frame);
  if (light->rwLightPtr == nullptr) {
    VkiShellMemFree(light);
    return 0;
  }
  // From here the record holds both the light and its frame, so a later failure goes through
  // LightDestroy; before this point freeing the record alone is enough.
  VkiTransformFrameSet(&light->objHdrRec, frame);
  light->enabled = 1;
  light->objHdrRec.guidObj = io.guidObj;
  light->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(io.guidRttiId);
  VkiTransformSpatialApply(&light->objHdrRec, &io.spatialRec);
  // This follows the spatial apply so that the 1s are what stands.
  light->transformRec.scale = {1.0f, 1.0f, 1.0f};  // a light's scale is always 1
  light->type = type;
  light->color = io.color;
  light->falloffStart = io.falloffStart;
  light->falloffEnd = io.falloffEnd;
  // LightSysCreate sets only the frame, radius and flags, so the colour is sent separately.
  LightSysColorSet(light->rwLightPtr, io.color);
  if (!LightSysWorldAdd(light->rwLightPtr)) {
    VkLog(VK_LOG_ERROR, "light %04x: the renderer world refused it\n", io.guidObj);
    LightDestroy(&light->objHdrRec);
    return 0;
  }
  // Registration comes last, once the light is filled in and in the renderer world.
  VkiWorldMbrSet(&light->objHdrRec);
  return LIGHT_IO_SIZE;
}

const VkiWorldMbrIoRec_ kLightIo = {LightCreate, LightDestroy};

}  // namespace

void VkiLightModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_LIGHT, &kLightIo);
}

void VkiLightModuleQuit() {}

LightRec_* LightGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The module test must precede the cast: the header is the record's first member, so the cast
  // holds only for a light.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_LIGHT) return nullptr;
  return reinterpret_cast<LightRec_*>(hdr);
}

RpLight* VkiLightPtrGet(uint32_t guid) {
  LightRec_* light = LightGet(guid);
  return light != nullptr ? light->rwLightPtr : nullptr;
}
