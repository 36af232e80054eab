// Record kind "probe": a collision mesh.
#include <string>

#include "Tools/MbrWriter/MbrProbe.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "type" (1 a triangle mesh, the default; anything else box only), "vertices": [[x, y, z], ...],
// "triangles": [[v0, v1, v2], ...], "center" and "extent" (each computed from the vertices unless
// given), "leafSize" (triangles per leaf, 1 to 63, default 8). The box tree is built here.
void Probe(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrProbeMesh mesh;
  mesh.guid = MkdiscGuid(r.at("guid"), "probe");
  mesh.rttiId = MkdiscIndex(r, "rtti");
  mesh.type = r.value("type", uint8_t{1});
  for (const json& v : r.value("vertices", json::array())) mesh.vertices.push_back(MkdiscV3d(v));
  for (const json& t : r.value("triangles", json::array())) {
    std::vector<uint16_t> idx = t.get<std::vector<uint16_t>>();
    if (idx.size() != 3)
      throw MkdiscError("probe " + r.at("guid").dump() + ": a triangle is 3 indices: " + t.dump());
    mesh.triangles.push_back({idx[0], idx[1], idx[2]});
  }
  MbrProbeBoundsCompute(mesh);
  if (r.contains("center")) mesh.center = MkdiscV3d(r["center"]);
  if (r.contains("extent")) mesh.extent = MkdiscV3d(r["extent"]);
  if (mesh.type != 1) {
    mesh.vertices.clear();
    mesh.triangles.clear();
  }
  try {
    if (mesh.type == 1) MbrProbeTreeBuild(mesh, r.value("leafSize", 8u));
  } catch (const MbrProbeError& e) {
    throw MkdiscError(e.what());
  }
  MbrProbeRecord(m, mesh);
}

const MkdiscKindReg kProbeKind("probe", Probe);

}  // namespace
