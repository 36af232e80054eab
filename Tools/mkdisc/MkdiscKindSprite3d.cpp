// Record kind "sprite3d".
#include <vector>

#include "Tools/MbrWriter/MbrSprite3d.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

RwV2d V2d(const json& value) {
  std::vector<float> v = value.get<std::vector<float>>();
  if (v.size() != 2) throw MkdiscError("a point is [x, y]: " + value.dump());
  return {v[0], v[1]};
}

// "spatial"; "state" and "map": reference indices; "color": [r, g, b, a]; "size": "map", "screen"
// or [w, h] in world units; "hotSpot": [x, y] as fractions of the size.
void Sprite3d(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrSprite3dIo io;
  io.guid = MkdiscGuid(r.at("guid"), "sprite3d");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.spatial = MkdiscSpatial(r);
  io.stateId = MkdiscIndex(r, "state");
  io.mapId = MkdiscIndex(r, "map");
  io.filterMode = r.value("filterMode", 0);
  if (r.contains("color")) io.color = MkdiscColor(r["color"]);
  const json size = r.value("size", json::array({1.0f, 1.0f}));
  if (size.is_string()) {
    if (size != "map" && size != "screen")
      throw MkdiscError("sprite3d size is \"map\", \"screen\" or [w, h]");
    io.sizeOption = size == "map" ? 0 : 1;
  } else {
    io.sizeOption = 2;
    io.cstmSize = V2d(size);
  }
  if (r.contains("hotSpot")) io.hotSpot = V2d(r["hotSpot"]);
  MbrSprite3dRecord(m, io);
}

const MkdiscKindReg kSprite3dKind("sprite3d", Sprite3d);

}  // namespace
