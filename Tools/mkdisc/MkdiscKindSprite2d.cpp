// Record kind "sprite2d".
#include <vector>

#include "Tools/MbrWriter/MbrSprite2d.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

RwV2d V2d(const json& value) {
  std::vector<float> v = value.get<std::vector<float>>();
  if (v.size() != 2) throw MkdiscError("a point is [x, y]: " + value.dump());
  return {v[0], v[1]};
}

// "state" and "map": reference indices; "color": [r, g, b, a]; "size": "map", "screen" or [w, h];
// "pos": an anchor 0-8 or [x, y]; "hotSpot": [x, y] as fractions of the size.
void Sprite2d(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrSprite2dIo io;
  io.guid = MkdiscGuid(r.at("guid"), "sprite2d");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.stateId = MkdiscIndex(r, "state");
  io.mapId = MkdiscIndex(r, "map");
  io.filterMode = r.value("filterMode", 0);
  if (r.contains("color")) io.color = MkdiscColor(r["color"]);
  const json size = r.value("size", json("map"));
  if (size.is_string()) {
    if (size != "map" && size != "screen")
      throw MkdiscError("sprite2d size is \"map\", \"screen\" or [w, h]");
    io.sizeOption = size == "map" ? 0 : 1;
  } else {
    io.sizeOption = 2;
    io.cstmSize = V2d(size);
  }
  const json pos = r.value("pos", json(0));
  if (pos.is_number()) {
    io.posOption = pos.get<int32_t>();
  } else {
    io.posOption = 9;
    io.cstmPos = V2d(pos);
  }
  if (r.contains("hotSpot")) io.hotSpot = V2d(r["hotSpot"]);
  MbrSprite2dRecord(m, io);
}

const MkdiscKindReg kSprite2dKind("sprite2d", Sprite2d);

}  // namespace
