// Record writer of layouts.
#include "Tools/MbrWriter/MbrLayout.h"

#include "Source/Common/VkeTypes.h"

// Layout records are a short header and one fixed-size entry per member in the given order. The
// override replaces only the stated count, and as -1 means unset, -1 itself cannot be forced.
void MbrLayoutRecord(MbrMember& m, uint32_t guid, int32_t rttiId, int32_t pvsId,
                     const std::vector<MbrLayoutMbr>& members, int64_t mbrQtyOverride) {
  const int32_t qty =
      mbrQtyOverride != -1 ? static_cast<int32_t>(mbrQtyOverride) : static_cast<int32_t>(members.size());
  MbrBytes& r = m.Record(VKE_MODULE_ID_LAYOUT).U32(guid).S32(rttiId).S32(qty).S32(pvsId);
  for (const MbrLayoutMbr& e : members) {
    r.S32(e.memberId).S32(e.attached).U32(e.parentGuid).S32(e.boneId).V3d(e.pos).V3d(e.pyr).V3d(e.scale);
  }
}
