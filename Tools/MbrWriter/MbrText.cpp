// Text records.
#include "Tools/MbrWriter/MbrText.h"

#include "Source/Common/VkeTypes.h"

// Opens a text record in the member and writes its fields big-endian; the call order is the stored
// layout.
void MbrTextRecord(MbrMember& m, const MbrTextIo& io) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_TEXT).U32(io.guid).S32(io.rttiId).S32(io.stateId).S32(io.dictId);
  r.U32(io.stringIndex).S32(io.x).S32(io.y).Rgba(io.color).S32(io.width).S32(io.height).F32(io.scale);
  r.U32(io.flags);
}
