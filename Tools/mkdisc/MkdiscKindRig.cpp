// Record kind "rig".
#include <string>

#include "Tools/MbrWriter/MbrRig.h"
#include "Tools/SampleArt/SampleArt.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "rootScale": [x, y, z] (default [1, 1, 1]); "nodes": [{"name", "id", "mirror", "parent",
// "offset": [x, y, z], "flags", "hierarchyId"}], in node order. A node's mirror defaults to its
// own index, its parent to the node before it, its hierarchy id to its id.
void Rig(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrRigIo io;
  io.guid = MkdiscGuid(r.at("guid"), "rig");
  io.rttiId = MkdiscIndex(r, "rtti");
  if (r.contains("rootScale")) io.rootScale = MkdiscV3d(r["rootScale"]);
  if (r.contains("skeleton")) {  // "sampleFigure": the sample figure's skeleton (Tools/SampleArt)
    if (r["skeleton"] != "sampleFigure") throw MkdiscError("unknown rig skeleton " + r["skeleton"].dump());
    io.nodes = SampleArtFigureRig(io.guid).nodes;
  }
  for (const json& n : r.value("nodes", json::array())) {
    int32_t index = int32_t(io.nodes.size());
    MbrRigNode node;
    node.name = n.value("name", std::string());
    if (node.name.size() > 32)
      throw MkdiscError("rig " + r.at("guid").dump() + ": node name \"" + node.name +
                        "\" is over 32 characters");
    node.nodeId = n.value("id", index);
    node.mirror = n.value("mirror", index);
    node.parent = n.value("parent", index - 1);
    if (n.contains("offset")) node.offset = MkdiscV3d(n["offset"]);
    node.flags = n.value("flags", 0u);
    node.hierarchyId = n.value("hierarchyId", node.nodeId);
    io.nodes.push_back(node);
  }
  MbrRigRecord(m, io);
}

const MkdiscKindReg kRigKind("rig", Rig);

}  // namespace
