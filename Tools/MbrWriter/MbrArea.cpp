// Record writer of areas.
#include "Tools/MbrWriter/MbrArea.h"

#include "Source/Common/VkeTypes.h"

// Chains the leading fields, then passes the same writer to MbrSpatialWrite for the placement.
void MbrAreaRecord(MbrMember& m, uint32_t guid, int32_t rttiId, const MbrSpatialIo& spatial) {
  MbrSpatialWrite(m.Record(VKE_MODULE_ID_AREA).U32(guid).S32(rttiId), spatial);
}
