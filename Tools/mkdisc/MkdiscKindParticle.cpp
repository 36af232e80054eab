// Record kind "particle": an emitter, every field by the name of the writer's record.
#include <map>
#include <string>
#include <vector>

#include "Tools/MbrWriter/MbrParticle.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

RwV2d V2(const json& value) {
  std::vector<float> v = value.get<std::vector<float>>();
  if (v.size() != 2) throw MkdiscError("a size is [x, y]: " + value.dump());
  return {v[0], v[1]};
}

RwRGBAReal Real4(const json& value) {
  std::vector<float> v = value.get<std::vector<float>>();
  if (v.size() != 4) throw MkdiscError("a colour variation is [r, g, b, a] in percent: " + value.dump());
  return {v[0], v[1], v[2], v[3]};
}

int32_t Named(const json& r, const char* key, const std::map<std::string, int32_t>& names, int32_t fallback) {
  if (!r.contains(key)) return fallback;
  if (r[key].is_number_integer()) return r[key].get<int32_t>();
  auto it = names.find(r[key].get<std::string>());
  if (it == names.end())
    throw MkdiscError(std::string("particle ") + key + " is not one of its names: " + r.dump());
  return it->second;
}

// "spatial"; reference indices "rtti", "state", "map" (a stored 0 means no map, so the map must not
// be entry 0 of the list to be used), scripts "emitScript", "emitEvolveScript", "colorScript",
// "sizeScript", "posScript"; "qtyTotal", "qtyActive", "lifespan", "deathspan" ("oneshot",
// "rebirth", "never", "nobirth"), "area" ("box", "cylinder", "sphere", "script"), "extent",
// "emitVel", "emitQty", "emitDuration", "emitDelay", blend functions "srcBlend" and "destBlend";
// colours "colorBirth", "colorDeath" and their "...Vary" in percent; sizes "sizeBirth",
// "sizeDeath" and their "...Vary"; velocities "velBirth", "velDeath", their "...Vary", "sway";
// "gravity" (percent), "angBirth", "angBirthVary", "angRotConst", "angRotVary" (percent);
// "matrix", "followEmitter", "velInObjSpace" as booleans.
void Particle(MbrMember& m, const json& r, const MkdiscContext&) {
  static const std::map<std::string, int32_t> kDeathspans = {
      {"oneshot", 0}, {"rebirth", 1}, {"never", 2}, {"nobirth", 3}};
  static const std::map<std::string, int32_t> kAreas = {
      {"box", 0}, {"cylinder", 1}, {"sphere", 2}, {"script", 3}};
  MbrParticleIo io;
  io.guid = MkdiscGuid(r.at("guid"), "particle");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.spatial = MkdiscSpatial(r);
  io.stateId = MkdiscIndex(r, "state");
  io.qtyTotal = r.value("qtyTotal", io.qtyTotal);
  io.qtyActive = r.value("qtyActive", io.qtyTotal);
  io.lifespan = r.value("lifespan", io.lifespan);
  io.deathspan = Named(r, "deathspan", kDeathspans, io.deathspan);
  io.emitAreaType = Named(r, "area", kAreas, io.emitAreaType);
  io.emitScriptId = MkdiscIndex(r, "emitScript");
  io.emitEvolveScriptId = MkdiscIndex(r, "emitEvolveScript");
  io.clrEvolveScriptId = MkdiscIndex(r, "colorScript");
  io.sizeEvolveScriptId = MkdiscIndex(r, "sizeScript");
  io.posEvolveScriptId = MkdiscIndex(r, "posScript");
  io.mapId = r.contains("map") ? MkdiscIndex(r, "map") : 0;
  if (r.contains("extent")) io.emitExtent = MkdiscV3d(r["extent"]);
  if (r.contains("emitVel")) io.emitVel = MkdiscV3d(r["emitVel"]);
  io.emitQty = r.value("emitQty", io.emitQty);
  io.emitDuration = r.value("emitDuration", io.emitDuration);
  io.emitDelay = r.value("emitDelay", io.emitDelay);
  io.srcBlend = r.value("srcBlend", io.srcBlend);
  io.destBlend = r.value("destBlend", io.destBlend);
  if (r.contains("colorBirth")) io.clrBirth = MkdiscColor(r["colorBirth"]);
  if (r.contains("colorDeath")) io.clrDeath = MkdiscColor(r["colorDeath"]);
  if (r.contains("colorBirthVary")) io.clrBirthVary = Real4(r["colorBirthVary"]);
  if (r.contains("colorDeathVary")) io.clrDeathVary = Real4(r["colorDeathVary"]);
  if (r.contains("sizeBirth")) io.sizeBirth = V2(r["sizeBirth"]);
  if (r.contains("sizeDeath")) io.sizeDeath = V2(r["sizeDeath"]);
  if (r.contains("sizeBirthVary")) io.sizeBirthVary = V2(r["sizeBirthVary"]);
  if (r.contains("sizeDeathVary")) io.sizeDeathVary = V2(r["sizeDeathVary"]);
  if (r.contains("velBirth")) io.velBirth = MkdiscV3d(r["velBirth"]);
  if (r.contains("velDeath")) io.velDeath = MkdiscV3d(r["velDeath"]);
  if (r.contains("velBirthVary")) io.velBirthVary = MkdiscV3d(r["velBirthVary"]);
  if (r.contains("velDeathVary")) io.velDeathVary = MkdiscV3d(r["velDeathVary"]);
  if (r.contains("sway")) io.sway = MkdiscV3d(r["sway"]);
  io.gravity = r.value("gravity", io.gravity);
  io.angBirth = r.value("angBirth", io.angBirth);
  io.angBirthVary = r.value("angBirthVary", io.angBirthVary);
  io.angRotConst = r.value("angRotConst", io.angRotConst);
  io.angRotVary = r.value("angRotVary", io.angRotVary);
  io.hasMatrix = r.value("matrix", false) ? 1 : 0;
  io.followEmitter = r.value("followEmitter", false) ? 1 : 0;
  io.velInObjSpace = r.value("velInObjSpace", false) ? 1 : 0;
  MbrParticleRecord(m, io);
}

const MkdiscKindReg kParticleKind("particle", Particle);

}  // namespace
