// Record writer of 2-D sprites.
#include "Tools/MbrWriter/MbrSprite2d.h"

#include "Source/Common/VkeTypes.h"

// Appends the sprite's fields in layout order; the custom size and position are written even when
// the options select something else.
void MbrSprite2dRecord(MbrMember& m, const MbrSprite2dIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_SPRITE2D).U32(io.guid).S32(io.rttiId).S32(io.stateId).S32(io.mapId);
  r.S32(io.filterMode).Rgba(io.color).S32(io.sizeOption).V2d(io.cstmSize).S32(io.posOption).V2d(io.cstmPos);
  r.V2d(io.hotSpot);
}
