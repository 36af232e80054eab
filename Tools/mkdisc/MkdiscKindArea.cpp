// Record kind "area": its "spatial" object.
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

void Area(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrAreaRecord(m, MkdiscGuid(r.at("guid"), "area"), MkdiscIndex(r, "rtti"), MkdiscSpatial(r));
}

const MkdiscKindReg kAreaKind("area", Area);

}  // namespace
