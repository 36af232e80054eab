// Record kind "terrain": an elevation map or a freeform terrain over an embedded clump.
#include <string>

#include "Tools/MbrWriter/MbrTerrain.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "type": "elevation" or "freeform" (the default); "spatial"; "state" (the bundle); elevation maps
// take "detail", "diffuse" and "water" (map references), "waterFlag", "waterColor", "waterline";
// "clump" as every kind that embeds one takes it.
void Terrain(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrTerrainIo io;
  io.guid = MkdiscGuid(r.at("guid"), "terrain");
  const std::string type = r.value("type", std::string("freeform"));
  if (type != "elevation" && type != "freeform")
    throw MkdiscError("terrain " + r.at("guid").dump() + ": type is elevation or freeform: " + type);
  io.type = type == "elevation" ? 0 : 1;
  io.rttiId = MkdiscIndex(r, "rtti");
  io.spatial = MkdiscSpatial(r);
  io.stateId = MkdiscIndex(r, "state");
  io.detailMapId = MkdiscIndex(r, "detail");
  io.diffuseMapId = MkdiscIndex(r, "diffuse");
  io.waterMapId = MkdiscIndex(r, "water");
  io.waterFlag = r.value("waterFlag", 0);
  if (r.contains("waterColor")) io.waterColor = MkdiscColor(r["waterColor"]);
  io.waterline = r.value("waterline", 0.0f);
  if (!r.contains("clump")) throw MkdiscError("terrain " + r.at("guid").dump() + ": no clump");
  MbrTerrainRecord(m, io, MkdiscClumpChunk(r["clump"], ctx));
}

const MkdiscKindReg kTerrainKind("terrain", Terrain);

}  // namespace
