// Record kinds "nodenet" and "spline".
#include <cmath>
#include <string>

#include "Tools/MbrWriter/MbrNodeNet.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "nodes": [{"pos": [x, y, z], "radius": r}] (node 0 the placeholder); "paths": [{"a", "b",
// "length"}] (path 0 none; length defaults to the distance between the ends); "classes": names
// (class 0 none); "pois": [{"name", "class", "node", "bias"}]; "next": rows of the next-path
// table, or left out to have it computed by shortest route.
void NodeNet(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrNodeNetIo io;
  io.guid = MkdiscGuid(r.at("guid"), "nodenet");
  io.rttiId = MkdiscIndex(r, "rtti");
  for (const json& n : r.value("nodes", json::array()))
    io.nodes.push_back({MkdiscV3d(n.at("pos")), n.value("radius", 0.0f)});
  for (const json& p : r.value("paths", json::array())) {
    MbrNodeNetPath path{p.at("a").get<int32_t>(), p.at("b").get<int32_t>(), 0.0f};
    if (p.contains("length")) {
      path.length = p["length"].get<float>();
    } else if (path.nodeA >= 0 && path.nodeB >= 0 && size_t(path.nodeA) < io.nodes.size() &&
               size_t(path.nodeB) < io.nodes.size()) {
      RwV3d a = io.nodes[path.nodeA].pos, b = io.nodes[path.nodeB].pos;
      path.length =
          std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    io.paths.push_back(path);
  }
  for (const json& c : r.value("classes", json::array())) io.classes.push_back(c.get<std::string>());
  for (const json& p : r.value("pois", json::array()))
    io.pois.push_back({p.at("name").get<std::string>(), p.value("class", 0), p.at("node").get<int32_t>(),
                       p.value("bias", 0.0f)});
  for (const json& row : r.value("next", json::array()))
    for (const json& e : row) io.next.push_back(e.get<uint16_t>());
  size_t side = io.nodes.empty() ? 1 : io.nodes.size() - 1;
  if (!io.next.empty() && io.next.size() != side * side)
    throw MkdiscError("nodenet " + r.at("guid").dump() + ": \"next\" needs " + std::to_string(side) +
                      " rows of " + std::to_string(side) + " entries");
  MbrNodeNetRecord(m, io);
}

// "type" (stored only) and "points": [[x, y, z], ...], at least two.
void Spline(MbrMember& m, const json& r, const MkdiscContext&) {
  std::vector<RwV3d> points;
  for (const json& p : r.at("points")) points.push_back(MkdiscV3d(p));
  if (points.size() < 2) throw MkdiscError("spline " + r.at("guid").dump() + ": at least 2 points");
  MbrSplineRecord(m, MkdiscGuid(r.at("guid"), "spline"), MkdiscIndex(r, "rtti"), r.value("type", 0u), points);
}

const MkdiscKindReg kNodeNetKind("nodenet", NodeNet);
const MkdiscKindReg kSplineKind("spline", Spline);

}  // namespace
