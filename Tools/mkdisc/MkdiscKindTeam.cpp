// Record kinds "team" and "teamplyr".
#include "Tools/MbrWriter/MbrTeam.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

uint32_t GuidOr0(const json& r, const char* key, const char* what) {
  return r.contains(key) ? MkdiscGuid(r[key], what) : 0;
}

// "dict", "dirLight", "ambLight", "lodScript": identifiers (not reference indices), each
// optional; "shadow": bool; "size": the player slots; "players": identifiers filling slots 0 up.
void Team(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrTeamIo io;
  io.guid = MkdiscGuid(r.at("guid"), "team");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.teamDict = GuidOr0(r, "dict", "team dictionary");
  io.dirLight = GuidOr0(r, "dirLight", "team light");
  io.ambLight = GuidOr0(r, "ambLight", "team light");
  io.lodScript = GuidOr0(r, "lodScript", "team script");
  io.hasShadow = r.value("shadow", false) ? 1 : 0;
  for (const json& p : r.value("players", json::array()))
    io.players.push_back(p == 0 ? 0 : MkdiscGuid(p, "team player"));
  io.teamSize = r.value("size", uint32_t(io.players.size()));
  if (io.teamSize < io.players.size())
    throw MkdiscError("team " + r.at("guid").dump() + ": more players than its \"size\"");
  MbrTeamRecord(m, io);
}

// "spatial": the placement; "slots": element slots; "elements": element identifiers filling
// slots 0 up; "rig": the rig's identifier.
void TeamPlyr(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrTeamPlyrIo io;
  io.guid = MkdiscGuid(r.at("guid"), "teamplyr");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.spatial = MkdiscSpatial(r);
  for (const json& e : r.value("elements", json::array()))
    io.elements.push_back(e == 0 ? 0 : MkdiscGuid(e, "team player element"));
  io.maxElemCount = r.value("slots", uint32_t(io.elements.size()));
  if (io.maxElemCount < io.elements.size())
    throw MkdiscError("teamplyr " + r.at("guid").dump() + ": more elements than its \"slots\"");
  io.rig = GuidOr0(r, "rig", "team player rig");
  MbrTeamPlyrRecord(m, io);
}

const MkdiscKindReg kTeamKind("team", Team);
const MkdiscKindReg kTeamPlyrKind("teamplyr", TeamPlyr);

}  // namespace
