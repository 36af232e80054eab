// Record kind "uiskin".
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrUiSkin.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "state" and "map": reference indices; "color": [r, g, b, a]; "borders": [left, right, top,
// bottom]; "uv": 18 pairs [u, v], per cell its top-left then bottom-right; or "grid": [w, h], the
// map texture's size, to cut it into nine cells by the borders.
void UiSkin(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrUiSkinIo io;
  io.guid = MkdiscGuid(r.at("guid"), "uiskin");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.stateId = MkdiscIndex(r, "state");
  io.mapId = MkdiscIndex(r, "map");
  if (r.contains("color")) io.color = MkdiscColor(r["color"]);
  if (r.contains("borders")) {
    std::vector<float> b = r["borders"].get<std::vector<float>>();
    if (b.size() != 4)
      throw MkdiscError("uiskin borders are [left, right, top, bottom]: " + r["borders"].dump());
    for (int i = 0; i < 4; ++i) io.borders[i] = b[i];
  }
  if (r.contains("grid") && r.contains("uv")) throw MkdiscError("uiskin: give \"grid\" or \"uv\", not both");
  if (r.contains("grid")) {
    std::vector<float> g = r["grid"].get<std::vector<float>>();
    if (g.size() != 2 || !(g[0] > 0.0f) || !(g[1] > 0.0f))
      throw MkdiscError("uiskin grid is the texture's [width, height]: " + r["grid"].dump());
    MbrUiSkinGridUv(io, g[0], g[1]);
  }
  if (r.contains("uv")) {
    const json& uv = r["uv"];
    if (!uv.is_array() || uv.size() != 18) throw MkdiscError("uiskin uv holds 18 pairs [u, v]");
    for (size_t i = 0; i < 18; ++i) {
      std::vector<float> p = uv[i].get<std::vector<float>>();
      if (p.size() != 2) throw MkdiscError("uiskin uv pair is [u, v]: " + uv[i].dump());
      io.uv[i] = {p[0], p[1]};
    }
  }
  MbrUiSkinRecord(m, io);
}

const MkdiscKindReg kUiSkinKind("uiskin", UiSkin);

}  // namespace
