// Record kinds "motion" and "actor".
#include "Tools/MbrWriter/MbrMotion.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "name"; "rig": reference index of the rig it was authored on; "node": the node id where its
// nodes start; "priority", "velocity", "blend" (seconds), "loops" (0 forever), "rigOverride";
// "events": [[time, script reference index], ...] in ascending time; "animation": an animation
// chunk file or description (Tools/README.md).
void Motion(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrMotionIo io;
  io.guid = MkdiscGuid(r.at("guid"), "motion");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.name = r.value("name", std::string());
  if (io.name.size() > 32)
    throw MkdiscError("motion " + r.at("guid").dump() + ": a name has at most 32 characters: " + io.name);
  io.rigId = MkdiscIndex(r, "rig");
  io.rigNodeId = r.value("node", 0);
  io.priority = r.value("priority", 0.0f);
  if (r.contains("velocity")) io.velocity = MkdiscV3d(r["velocity"]);
  io.blendDuration = r.value("blend", 0.0f);
  io.loopCount = r.value("loops", 0);
  io.rigOverride = r.value("rigOverride", 0);
  float last = -1e30f;
  for (const json& e : r.value("events", json::array())) {
    std::vector<float> pair = MkdiscPair<float>(e, "a motion event");
    if (pair[0] < last) throw MkdiscError("motion " + r.at("guid").dump() + ": events go in ascending time");
    last = pair[0];
    io.events.push_back({pair[0], int32_t(pair[1])});
  }
  if (!r.contains("animation"))
    throw MkdiscError("motion " + r.at("guid").dump() + ": needs an \"animation\"");
  MbrMotionRecord(m, io, MkdiscAnimationChunk(r["animation"], ctx));
}

// "spatial"; "state" and "model": reference indices.
void Actor(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrActorIo io;
  io.guid = MkdiscGuid(r.at("guid"), "actor");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.spatial = MkdiscSpatial(r);
  io.stateId = MkdiscIndex(r, "state");
  io.modelId = MkdiscIndex(r, "model");
  MbrActorRecord(m, io);
}

const MkdiscKindReg kMotionKind("motion", Motion);
const MkdiscKindReg kActorKind("actor", Actor);

}  // namespace
