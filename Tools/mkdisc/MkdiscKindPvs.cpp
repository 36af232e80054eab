// Record kind "pvs": a visibility set.
#include <string>

#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "nodes": [[x, y, z, radius], ...]; "links": one list per node of the nodes it sees (itself
// first), at most one per node and each of node numbers below the node count.
void Pvs(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrPvsIo io;
  io.guid = MkdiscGuid(r.at("guid"), "pvs");
  io.rttiId = MkdiscIndex(r, "rtti");
  const std::string who = "pvs " + r.at("guid").dump();
  for (const json& n : r.value("nodes", json::array())) {
    std::vector<float> v = n.get<std::vector<float>>();
    if (v.size() != 4) throw MkdiscError(who + ": a node is [x, y, z, radius]: " + n.dump());
    io.nodes.push_back({v[0], v[1], v[2], v[3]});
  }
  if (io.nodes.size() > 255) throw MkdiscError(who + ": more than 255 nodes");
  const json links = r.value("links", json::array());
  if (links.size() > io.nodes.size()) throw MkdiscError(who + ": more link rows than nodes");
  for (const json& row : links) {
    std::vector<int> entries = row.get<std::vector<int>>();
    if (entries.size() > io.nodes.size()) throw MkdiscError(who + ": a link row longer than the nodes");
    std::vector<uint8_t> bytes;
    for (int e : entries) {
      if (e < 0 || e >= static_cast<int>(io.nodes.size()))
        throw MkdiscError(who + ": a link names no node: " + row.dump());
      bytes.push_back(static_cast<uint8_t>(e));
    }
    io.links.push_back(bytes);
  }
  MbrPvsRecord(m, io);
}

const MkdiscKindReg kPvsKind("pvs", Pvs);

}  // namespace
