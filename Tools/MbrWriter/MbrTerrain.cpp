// Record writer of terrain.
#include "Tools/MbrWriter/MbrTerrain.h"

#include "Source/Common/VkeTypes.h"

// Only type 0 writes the 24 bytes of map and water fields, so the type decides whether the clump
// follows a head of 92 or 68 bytes.
void MbrTerrainRecord(MbrMember& m, const MbrTerrainIo& io, const MbrData& clumpChunk) {
  MbrBytes& r = m.Record(VKE_MODULE_ID_TERRAIN).U8(io.type).U32(io.guid).S32(io.rttiId);
  MbrSpatialWrite(r, io.spatial);
  r.S32(io.stateId);
  if (io.type == 0) {
    r.S32(io.detailMapId).S32(io.diffuseMapId).S32(io.waterFlag).Rgba(io.waterColor).F32(io.waterline);
    r.S32(io.waterMapId);
  }
  r.Append(clumpChunk);
}
