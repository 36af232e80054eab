// The "spatial" object every placed kind's record reads into its placement block.
#include "Tools/mkdisc/Mkdisc.h"

// Fills a placement block from the record's optional spatial object. Vectors that are absent keep
// the defaults of MbrSpatialIo, and parent, bvh and pvs are checked by MkdiscIndex against the
// current member's references, with -1 when absent.
MbrSpatialIo MkdiscSpatial(const json& record) {
  MbrSpatialIo io;
  const json s = record.value("spatial", json::object());
  if (!s.is_object()) throw MkdiscError("\"spatial\" is an object: " + record.dump());
  io.parentId = MkdiscIndex(s, "parent");
  io.boneId = s.value("bone", 0);
  if (s.contains("pos")) io.pos = MkdiscV3d(s["pos"]);
  if (s.contains("orient")) io.orient = MkdiscV3d(s["orient"]);
  if (s.contains("scale")) io.scale = MkdiscV3d(s["scale"]);
  io.bvhId = MkdiscIndex(s, "bvh");
  io.pvsId = MkdiscIndex(s, "pvs");
  io.pvsPriority = s.value("pvsPriority", 0.0f);
  return io;
}
