// Record kind "layout".
#include "Tools/MbrWriter/MbrLayout.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "pvs": the reference index of the visibility set; "members": [{"member": reference index,
// "attached": true/false, "parent": identifier, "bone", "pos", "pyr", "scale"}].
void Layout(MbrMember& m, const json& r, const MkdiscContext&) {
  std::vector<MbrLayoutMbr> members;
  for (const json& e : r.value("members", json::array())) {
    MbrLayoutMbr mbr;
    mbr.memberId = MkdiscIndex(e, "member");
    mbr.attached = e.value("attached", false) ? 1 : 0;
    if (e.contains("parent")) mbr.parentGuid = MkdiscGuid(e["parent"], "layout parent");
    mbr.boneId = e.value("bone", 0);
    if (e.contains("pos")) mbr.pos = MkdiscV3d(e["pos"]);
    if (e.contains("pyr")) mbr.pyr = MkdiscV3d(e["pyr"]);
    if (e.contains("scale")) mbr.scale = MkdiscV3d(e["scale"]);
    members.push_back(mbr);
  }
  MbrLayoutRecord(m, MkdiscGuid(r.at("guid"), "layout"), MkdiscIndex(r, "rtti"), MkdiscIndex(r, "pvs"),
                  members);
}

const MkdiscKindReg kLayoutKind("layout", Layout);

}  // namespace
