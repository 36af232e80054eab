// Record kind "model".
#include "Tools/MbrWriter/MbrModel.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "state": reference index of the bundle; "rig": the rig's identifier (stored as it is, not a
// reference); "distances": the ascending level-of-detail switch depths; "clump": a clump chunk
// file, fixture or description (Tools/README.md).
void Model(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrModelIo io;
  io.guid = MkdiscGuid(r.at("guid"), "model");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.stateId = MkdiscIndex(r, "state");
  if (r.contains("rig")) io.rig = MkdiscGuid(r["rig"], "model rig");
  for (const json& d : r.value("distances", json::array())) io.distances.push_back(d.get<float>());
  if (!r.contains("clump")) throw MkdiscError("model " + r.at("guid").dump() + ": needs a \"clump\"");
  MbrModelRecord(m, io, MkdiscClumpChunk(r["clump"], ctx));
}

const MkdiscKindReg kModelKind("model", Model);

}  // namespace
