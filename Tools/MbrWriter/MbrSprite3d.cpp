// Record writer of 3-D sprites.
#include "Tools/MbrWriter/MbrSprite3d.h"

#include "Source/Common/VkeTypes.h"

// Appends the identifier and type reference, then the 56-byte placement block at offset 8, then
// the drawing fields from offset 64.
void MbrSprite3dRecord(MbrMember& m, const MbrSprite3dIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_SPRITE3D).U32(io.guid).S32(io.rttiId);
  MbrSpatialWrite(r, io.spatial);
  r.S32(io.stateId).S32(io.mapId).S32(io.filterMode).Rgba(io.color).S32(io.sizeOption).V2d(io.cstmSize);
  r.V2d(io.hotSpot);
}
