// Groups: the load and unload callbacks of module 13 and the group record.
#include "Source/Group/Group.h"

#include "Source/Common/BeStream.h"
#include "Source/Group/GroupLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

// With a load script set the group file only contributes its reference list.
uint32_t GroupGroupCreate(const GroupIoRec_* io) {
  // Returns the full record size because 0 would mean a failed load.
  if (VkeWorldMbrLoadCallbackScriptGet() != 0) return GROUP_IO_SIZE;
  GroupRec_* group = static_cast<GroupRec_*>(VkiShellMemCalloc(1, sizeof(GroupRec_)));
  if (group == nullptr) return 0;
  group->hdr.module = VKE_MODULE_ID_GROUP;
  group->hdr.guidObj = io->guidObj;
  group->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(io->guidRttiId);
  group->type = GROUP_TYPE_GROUP;
  group->mbrQty = static_cast<uint16_t>(io->mbrQty);
  VkiWorldMbrSet(&group->hdr);
  return GROUP_IO_SIZE;
}

uint32_t GroupCreate(RwStream* stream) {
  BeStreamReader r(stream);
  GroupIoRec_ io;
  // Read field by field, 1 + 4 + 4 + 4 = 13 bytes, since the struct in memory has padding after id
  // and the file has none.
  io.id = r.U8();
  io.guidObj = r.U32();
  io.guidRttiId = r.S32();
  io.mbrQty = r.S32();
  if (!r.Ok()) return 0;
  if (io.id == GROUP_TYPE_GROUP) return GroupGroupCreate(&io);
  // The stream now stands at the first embedded member, where the package loader carries on.
  if (io.id == GROUP_TYPE_PACKAGE) return GroupPackageCreate(stream, &io);
  return GROUP_IO_SIZE;  // any other kind creates nothing
}

void GroupDestroy(VkeObjHdrRec_* hdr) {
  if (hdr == nullptr) return;
  GroupRec_* group = reinterpret_cast<GroupRec_*>(hdr);
  // Reading the type through GroupRec_ works for a package too, as both records begin with hdr,
  // type and mbrQty; keep those fields alike. A package also has embedded members to unload and a
  // list to free.
  if (group->type == GROUP_TYPE_PACKAGE) {
    GroupPackageDestroy(reinterpret_cast<PackageRec_*>(hdr));
    return;
  }
  VkiShellMemFree(group);
}

const VkiWorldMbrIoRec_ kGroupIo = {GroupCreate, GroupDestroy};

// Accepts groups and packages alike, since both carry this module's id; null for anything else,
// which the queries below turn into 0.
const GroupRec_* GroupGet(uint32_t guid) {
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(guid);
  if (hdr == nullptr || hdr->module != VKE_MODULE_ID_GROUP) return nullptr;
  return reinterpret_cast<const GroupRec_*>(hdr);
}

}  // namespace

void VkiGroupModuleBoot() {
  VkiWorldMbrIoCbSet(VKE_MODULE_ID_GROUP, &kGroupIo);
}
void VkiGroupModuleQuit() {}

int32_t VkeGroupMbrQtyGet(uint32_t guid) {
  const GroupRec_* group = GroupGet(guid);
  return group != nullptr ? group->mbrQty : 0;
}

uint32_t VkeGroupMbrGuidGet(uint32_t guid, int32_t index) {
  const GroupRec_* group = GroupGet(guid);
  // The count is promoted to a signed int, so a negative index needs its own test. With mbrQty 3,
  // indices 0 to 2 pass.
  if (group == nullptr || index < 0 || index >= group->mbrQty) return 0;
  return VkiWorldMbrRefGuidGet(&group->hdr, index);
}

int32_t VkeGroupIsPackagerChk(uint32_t guid) {
  const GroupRec_* group = GroupGet(guid);
  return group != nullptr && group->type == GROUP_TYPE_PACKAGE ? 1 : 0;
}

int32_t VkeGroupModuleIsObjChk(uint32_t guid) {
  return GroupGet(guid) != nullptr ? 1 : 0;
}
