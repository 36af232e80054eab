// Packages: member files carried inside one file and loaded in one read.
#include "Source/Common/BeStream.h"
#include "Source/Group/GroupLocal.h"
#include "Source/Shell/ShellMem.h"
#include "Source/World/World.h"

namespace {

PackageRec_* PackageMake(const GroupIoRec_* io) {
  PackageRec_* pkg = static_cast<PackageRec_*>(VkiShellMemCalloc(1, sizeof(PackageRec_)));
  if (pkg == nullptr) return nullptr;
  pkg->hdr.module = VKE_MODULE_ID_GROUP;
  pkg->hdr.guidObj = io->guidObj;
  pkg->hdr.guidRtti = VkiWorldMbrIoCbGuidGet(io->guidRttiId);
  pkg->type = GROUP_TYPE_PACKAGE;
  pkg->mbrQty = static_cast<uint16_t>(io->mbrQty);
  return pkg;
}

// Loads the embedded members in turn; false on a failure. *complete stays true while every
// member named in front of its stream ended up loaded.
bool PackageMembersLoad(RwStream* stream, PackageRec_* pkg, uint32_t* consumed, bool* complete) {
  for (uint16_t i = 0; i < pkg->mbrQty; ++i) {
    BeStreamReader r(stream);
    uint32_t guid = r.U32();
    if (!r.Ok()) return false;
    *consumed += 4;
    uint32_t used = VkiWorldMbrStreamLoad(guid, stream);
    if (used == 0) return false;
    *consumed += used;
    if (VkiWorldMbrGet(guid) != nullptr)
      pkg->guidList[i] = guid;
    else
      *complete = false;
  }
  return true;
}

}  // namespace

void GroupPackageDestroy(PackageRec_* pkg) {
  if (pkg->guidList != nullptr) {
    for (uint16_t i = 0; i < pkg->mbrQty; ++i) {
      if (pkg->guidList[i] != 0) VkiWorldMbrUnload(pkg->guidList[i]);
    }
    VkiShellMemFree(pkg->guidList);
  }
  VkiShellMemFree(pkg);
}

uint32_t GroupPackageCreate(RwStream* stream, const GroupIoRec_* io) {
  PackageRec_* pkg = PackageMake(io);
  if (pkg == nullptr) return 0;
  if (pkg->mbrQty == 0) {
    GroupPackageDestroy(pkg);
    return 0;
  }
  pkg->guidList = static_cast<uint32_t*>(VkiShellMemCalloc(pkg->mbrQty, sizeof(uint32_t)));
  if (pkg->guidList == nullptr) {
    GroupPackageDestroy(pkg);
    return 0;
  }
  uint32_t consumed = GROUP_IO_SIZE;
  bool complete = true;
  if (!PackageMembersLoad(stream, pkg, &consumed, &complete)) {
    GroupPackageDestroy(pkg);
    return 0;
  }
  if (complete) {
    VkiWorldMbrSet(&pkg->hdr);
  } else {
    // The embedded members that did load keep the reference their load gave them.
    VkiShellMemFree(pkg->guidList);
    VkiShellMemFree(pkg);
  }
  return consumed;
}
