// Record kinds "teamdict" and "teamelem".
#include "Tools/MbrWriter/MbrTeam.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// A level: {"level": 0-6, "type": 1 (follows "node") or 2 (skinned), "clump": fixture or
// description, "geometry": optional index}; the clump's first atomic and its geometry (or the
// clump's geometry of that index, a level of detail of a many-level atomic) become the level.
MbrTeamLevel TeamLevel(const json& l, uint32_t* level) {
  MbrTeamLevel out;
  *level = l.at("level").get<uint32_t>();
  out.type = l.at("type").get<uint32_t>();
  if (*level > 6 || (out.type != 1 && out.type != 2))
    throw MkdiscError("a team element level is 0-6 and its type 1 or 2: " + l.dump());
  MbrRwClump c = MkdiscClumpDescription(l.at("clump"));
  if (c.atomics.empty()) throw MkdiscError("a team element level needs an atomic: " + l.dump());
  out.atomic = c.atomics[0];
  const size_t geometry = l.value("geometry", size_t(out.atomic.geometry));
  if (geometry >= c.geometries.size())
    throw MkdiscError("a team element level names a missing geometry: " + l.dump());
  out.geometry = c.geometries[geometry];
  out.atomic.matfx = true;
  out.atomic.lodLevels.clear();  // a lone atomic has no geometry list for its levels to name
  if (out.type == 1) out.atomic.teamNode = l.at("node").get<int32_t>();
  return out;
}

// "maxElemQty": the element slots (the chunk's capacity); "elements": [{"guid", "levels"}], the
// elements the dictionary holds already.
void TeamDict(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrTeamDictIo io;
  io.guid = MkdiscGuid(r.at("guid"), "teamdict");
  io.rttiId = MkdiscIndex(r, "rtti");
  std::vector<MbrTeamElement> elements;
  for (const json& e : r.value("elements", json::array())) {
    io.elemGuids.push_back(MkdiscGuid(e.at("guid"), "teamdict element"));
    MbrTeamElement el;
    for (const json& l : e.at("levels")) {
      uint32_t level = 0;
      MbrTeamLevel t = TeamLevel(l, &level);
      el.levels[level] = std::move(t);
    }
    elements.push_back(std::move(el));
  }
  io.maxElemQty = r.value("maxElemQty", uint32_t(elements.size()));
  if (io.maxElemQty < elements.size())
    throw MkdiscError("teamdict " + r.at("guid").dump() + ": more elements than \"maxElemQty\"");
  MbrTeamDictRecord(m, io, MbrTeamDictChunk(io.maxElemQty, elements));
}

// "levels": as a dictionary element's; each becomes one entry of the record.
void TeamElem(MbrMember& m, const json& r, const MkdiscContext&) {
  uint32_t guid = MkdiscGuid(r.at("guid"), "teamelem");
  std::vector<MbrTeamElemEntry> entries;
  for (const json& l : r.at("levels")) {
    uint32_t level = 0;
    MbrTeamLevel t = TeamLevel(l, &level);
    entries.push_back({t.type, level, MbrRwAtomicChunk(t.geometry, t.atomic)});
  }
  MbrTeamElemRecord(m, guid, entries, MkdiscIndex(r, "rtti"));
}

const MkdiscKindReg kTeamDictKind("teamdict", TeamDict);
const MkdiscKindReg kTeamElemKind("teamelem", TeamElem);

}  // namespace
