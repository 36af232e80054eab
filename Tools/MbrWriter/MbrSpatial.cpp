// The placement block: parent, bone, position, orientation, scale, mesh and visibility set.
#include "Tools/MbrWriter/MbrSpatial.h"

void MbrSpatialWrite(MbrBytes& b, const MbrSpatialIo& io) {
  b.S32(io.parentId).S32(io.boneId).V3d(io.pos).V3d(io.orient).V3d(io.scale);
  b.S32(io.bvhId).S32(io.pvsId).F32(io.pvsPriority);
}
