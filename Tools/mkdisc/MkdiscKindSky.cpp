// Record kind "sky".
#include <vector>

#include "Tools/MbrWriter/MbrSky.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

MbrSkyKey Key(const json& k) {
  MbrSkyKey key;
  key.time = k.at("time").get<float>();
  if (key.time < 0.0f || key.time >= 1.0f) throw MkdiscError("a sky key's time is 0 to below 1: " + k.dump());
  key.amb = MkdiscColor(k.at("amb"));
  key.dir = MkdiscColor(k.at("dir"));
  key.sun = MkdiscColor(k.at("sun"));
  key.sky = MkdiscColor(k.at("sky"));
  key.cloud = MkdiscColor(k.at("cloud"));
  return key;
}

// "lightAmb", "lightDir", "sunMap", "cloudMap", "starMap", "skyState", "sunState", "cloudState",
// "starState": reference indices; "windDir" (degrees), "windSpeed"; "keys": [{"time", "amb",
// "dir", "sun", "sky", "cloud"}], ascending and distinct times; "clump": a clump value (the
// "sky" fixture names its textures after the maps: {"fixture": "sky", "star", "sun", "cloud"}).
void Sky(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrSkyIo io;
  io.guid = MkdiscGuid(r.at("guid"), "sky");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.time = r.value("time", 0);
  io.lightAmbId = MkdiscIndex(r, "lightAmb");
  io.lightDirId = MkdiscIndex(r, "lightDir");
  io.mapSunId = MkdiscIndex(r, "sunMap");
  io.mapCloudId = MkdiscIndex(r, "cloudMap");
  io.mapStarId = MkdiscIndex(r, "starMap");
  io.skyStateId = MkdiscIndex(r, "skyState");
  io.sunStateId = MkdiscIndex(r, "sunState");
  io.cloudStateId = MkdiscIndex(r, "cloudState");
  io.starStateId = MkdiscIndex(r, "starState");
  io.windDir = r.value("windDir", 0.0f);
  io.windSpeed = r.value("windSpeed", 0.0f);
  for (const json& k : r.at("keys")) {
    io.keys.push_back(Key(k));
    if (io.keys.size() > 1 && !(io.keys.back().time > io.keys[io.keys.size() - 2].time))
      throw MkdiscError("sky keys go forward in time: " + k.dump());
  }
  if (io.keys.empty()) throw MkdiscError("a sky needs a key");
  MbrSkyRecord(m, io, MkdiscClumpChunk(r.at("clump"), ctx));
}

const MkdiscKindReg kSkyKind("sky", Sky);

}  // namespace
