// Type members: their load and unload callbacks and the is-a walk.
#include "Source/Rtti/Rtti.h"

#include <cstdlib>

#include "Source/Common/BeStream.h"
#include "Source/World/World.h"

namespace {

// Loads types as bare object headers and answers is-a questions. A type's guidRtti holds its
// parent, so types form chains that are followed by look-ups in the world, and an object's
// guidRtti is where its chain starts.
constexpr uint32_t kRecordSize = 8;
// A chain from a file may loop; no real chain is longer than the identifier range.
constexpr int kWalkLimit = 32767;

struct RttiRec_ {
  VkeObjHdrRec_ hdr;
};

uint32_t RttiCreate(RwStream* stream) {
  BeStreamReader r(stream);
  uint32_t guid = r.U32();
  int32_t parentId = r.S32();
  if (!r.Ok()) return 0;
  RttiRec_* rtti = static_cast<RttiRec_*>(std::calloc(1, sizeof(RttiRec_)));
  if (rtti == nullptr) return 0;
  rtti->hdr.module = VKE_MODULE_ID_RTTI;
  rtti->hdr.guidObj = guid;
  // The file's parent number is turned into an identifier here, since the walk looks parents up by
  // identifier.
  rtti->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(parentId);
  VkiWorldMbrSet(&rtti->hdr);
  return kRecordSize;
}

void RttiDestroy(VkeObjHdrRec_* hdr) {
  std::free(hdr);
}

const VkiWorldMbrIoRec_ kRttiIo = {RttiCreate, RttiDestroy};

}  // namespace

void VkiRttiModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_RTTI, &kRttiIo);
}
void VkiRttiModuleQuit() {}

int32_t VkiRttiMbrCk(uint32_t t, uint32_t s) {
  for (int steps = 0; s != 0 && steps < kWalkLimit; ++steps) {
    const VkeObjHdrRec_* type = VkiWorldMbrGet(s);
    // The look-up precedes the comparison, so a type that is not loaded gives 0 even when s equals
    // t. A loaded type counts as its own kind.
    if (type == nullptr) return 0;
    if (s == t) return 1;
    s = type->guidRtti;
  }
  return 0;
}

uint32_t VkeRttiGuidGet(uint32_t guid) {
  const VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  return hdr != nullptr ? hdr->guidRtti : 0;
}

int32_t VkeRttiMbrCk(uint32_t t, uint32_t guid) {
  const VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  // The walk starts at the object's type; given a type's own identifier, it therefore starts at
  // the parent.
  return hdr != nullptr ? VkiRttiMbrCk(t, hdr->guidRtti) : 0;
}
