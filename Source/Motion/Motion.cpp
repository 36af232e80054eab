// Motion members: the load and unload callbacks of module 21 and their getters.
#include "Source/Motion/Motion.h"

#include <cstring>

#include "Base/Log.h"
#include "Source/Common/BeStream.h"
#include "Source/Motion/MotionLocal.h"
#include "Source/Rig/Rig.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// Loads motions from a world member's stream into heap objects, destroys them, and answers queries
// about loaded motions by guid. Boot registers the create and destroy callbacks with the world
// module. Creation follows the stream order: fixed fields, event records, chunk header, animation;
// the object is registered only once all of them have been read. A failure after allocation ends
// in the same release routine that destruction uses, so that routine can meet a half-built motion.
// The getters share one lookup and return zero when it finds no motion.
void MotionFree(MotionObj_* motion) {
  MotionSysAnimDestroy(motion->rwAnimPtr);
  VkiShellMemFree(motion->eventArr);
  VkiShellMemFree(motion);
}

// Bytes from the record's start to the animation's body.
uint64_t MotionHeadBytes(int32_t eventQty) {
  // Summed in 64 bits so that a huge count from the file cannot wrap round to a small size and
  // pass the fit check.
  return uint64_t{MOTION_IO_SIZE} + uint64_t{MOTION_EVENT_IO_SIZE} * uint64_t(eventQty) +
         MOTION_CHUNK_HEADER_SIZE;
}

// The count comes from the file: its records and the chunk header after them must be there
// before anything is allocated for them.
bool MotionEventQtyFits(int32_t eventQty) {
  // The sign test must come first: a count of -1 would wrap in the unsigned sum to one event
  // record less than an empty motion needs, and could pass.
  return eventQty >= 0 && MotionHeadBytes(eventQty) <= VkiWorldMbrIoCbBytesLeftGet();
}

bool MotionEventsRead(BeStreamReader& r, MotionObj_* motion) {
  if (motion->eventQty == 0) return true;
  motion->eventArr =
      static_cast<MotionEventRec_*>(VkiShellMemCalloc(uint32_t(motion->eventQty), sizeof(MotionEventRec_)));
  if (motion->eventArr == nullptr) return false;
  for (int32_t i = 0; i < motion->eventQty; ++i) {
    motion->eventArr[i].time = r.F32();
    motion->eventArr[i].guidScript = VkiWorldMbrIoCbGuidGet(r.S32());
  }
  // Read errors are tested once, after the loop; on failure the partly filled array stays attached
  // to the motion for the caller to free.
  return r.Ok();
}

// Fails with the reason logged; the caller frees what was built.
bool MotionBodyRead(RwStream* stream, BeStreamReader& r, MotionObj_* motion, uint32_t member,
                    uint32_t* length) {
  const uint32_t guid = motion->objHdrRec.guidObj;
  if (!MotionEventQtyFits(motion->eventQty)) {
    VkLog(VK_LOG_ERROR, "motion %04x in member %04x: %d events do not fit in what its file holds\n", guid,
          member, motion->eventQty);
    return false;
  }
  if (!MotionEventsRead(r, motion)) {
    VkLog(VK_LOG_ERROR, "motion %04x in member %04x: its %d events cannot be read\n", guid, member,
          motion->eventQty);
    return false;
  }
  if (!MotionSysChunkRead(stream, length)) {
    VkLog(VK_LOG_ERROR, "motion %04x in member %04x: no animation chunk after its events\n", guid, member);
    return false;
  }
  // The animation's length is known only after its header is read, hence this second check. The
  // 64-bit head size keeps a length near the 32-bit limit from wrapping.
  if (MotionHeadBytes(motion->eventQty) + *length > VkiWorldMbrIoCbBytesLeftGet()) {
    VkLog(VK_LOG_ERROR, "motion %04x in member %04x: its %u-byte animation is cut short\n", guid, member,
          *length);
    return false;
  }
  motion->rwAnimPtr = MotionSysAnimRead(stream, *length);
  if (motion->rwAnimPtr == nullptr) {
    VkLog(VK_LOG_ERROR, "motion %04x in member %04x: its animation cannot be read\n", guid, member);
    return false;
  }
  motion->duration = MotionSysAnimDuration(motion->rwAnimPtr);
  motion->numNodes = MotionSysAnimNodeQty(motion->rwAnimPtr);
  // Needs guidRig set beforehand. A 20-node animation on a 20-node rig gives 1, a 5-node one gives
  // 0. List records copy the flag, and pruning drops only motions that have it.
  motion->fullHier = motion->numNodes == VkeRigNodeQtyGet(motion->guidRig) ? 1 : 0;
  return true;
}

// Returns the bytes the whole record takes up in the stream, or 0 on failure.
uint32_t MotionCreate(RwStream* stream) {
  const uint32_t member = VkiWorldMbrCurGuidGet();
  BeStreamReader r(stream);
  const uint32_t guidObj = r.U32();
  const int32_t rttiId = r.S32();
  char name[MOTION_NAME_SIZE];
  r.Bytes(name, MOTION_NAME_SIZE);
  const int32_t guidRigId = r.S32();
  const int32_t rigNodeId = r.S32();
  const float priority = r.F32();
  const RwV3d velocity = r.V3d();
  const float blendDuration = r.F32();
  const int32_t loopCount = r.S32();
  const int32_t rigOverride = r.S32();
  const int32_t eventQty = r.S32();
  if (!r.Ok()) {
    VkLog(VK_LOG_ERROR, "motion in member %04x: its %u-byte record is cut short\n", member, MOTION_IO_SIZE);
    return 0;
  }
  // Zeroed memory keeps eventArr and rwAnimPtr null until they are read, so a failed load never
  // frees a stray pointer.
  auto* motion = static_cast<MotionObj_*>(VkiShellMemCalloc(1, sizeof(MotionObj_)));
  if (motion == nullptr) return 0;
  motion->objHdrRec.module = VKE_MODULE_ID_MOTION;
  motion->objHdrRec.guidObj = guidObj;
  motion->objHdrRec.guidRtti = VkiWorldMbrIoCbGuidGet(rttiId);
  std::memcpy(motion->name, name, MOTION_NAME_SIZE);  // the extra byte stays 0: a full field is bounded
  motion->priority = priority;
  motion->velocity = velocity;
  motion->loopCount = loopCount;
  motion->blendDuration = blendDuration;
  motion->rigNodeId = rigNodeId;
  motion->rigOverride = rigOverride;
  motion->eventQty = eventQty;
  motion->guidRig = VkiWorldMbrIoCbGuidGet(guidRigId);
  uint32_t length = 0;
  if (!MotionBodyRead(stream, r, motion, member, &length)) {
    MotionFree(motion);
    return 0;
  }
  // Done last, so the failure path above can free the motion without having to unregister it.
  VkiWorldMbrSet(&motion->objHdrRec);
  return MOTION_IO_SIZE + MOTION_EVENT_IO_SIZE * uint32_t(eventQty) + MOTION_CHUNK_HEADER_SIZE + length;
}

void MotionDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  // Marks the list records playing this motion, so later walks skip them; it must run while the
  // guid is still readable.
  MotionListMotionGone(hdr->guidObj);
  MotionFree(reinterpret_cast<MotionObj_*>(hdr));
}

const VkiWorldMbrIoRec_ kMotionIo = {MotionCreate, MotionDestroy};

}  // namespace

MotionObj_* MotionGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The guid may belong to another module's object, so the module is checked before the cast,
  // which relies on the header being at the start of MotionObj_.
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_MOTION) return nullptr;
  return reinterpret_cast<MotionObj_*>(hdr);
}

void VkiMotionModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_MOTION, &kMotionIo);
}

void VkiMotionModuleQuit() {}

uint32_t VkeMotionRigGuidGet(uint32_t guid) {
  const MotionObj_* m = MotionGet(guid);
  return m != nullptr ? m->guidRig : 0;
}

int32_t VkeMotionRigOverrideCheck(uint32_t guid) {
  const MotionObj_* m = MotionGet(guid);
  return m != nullptr ? m->rigOverride : 0;
}

float VkeMotionDurationGet(uint32_t guid) {
  const MotionObj_* m = MotionGet(guid);
  return m != nullptr ? m->duration : 0.0f;
}

float VkeMotionBlendDurationGet(uint32_t guid) {
  const MotionObj_* m = MotionGet(guid);
  return m != nullptr ? m->blendDuration : 0.0f;
}

// 0 is also the stored value for endless play, so it does not prove that the motion is missing.
int32_t VkeMotionLoopCountGet(uint32_t guid) {
  const MotionObj_* m = MotionGet(guid);
  return m != nullptr ? m->loopCount : 0;
}

int32_t VkeMotionParentNodeGet(uint32_t guid) {
  const MotionObj_* m = MotionGet(guid);
  return m != nullptr ? m->rigNodeId : 0;
}

float VkeMotionPriorityGet(uint32_t guid) {
  const MotionObj_* m = MotionGet(guid);
  return m != nullptr ? m->priority : 0.0f;
}
