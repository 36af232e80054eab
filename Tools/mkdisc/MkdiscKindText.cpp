// Record kind "text".
#include <vector>

#include "Tools/MbrWriter/MbrText.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "state" and "dict": reference indices; "flags" defaults to visible (0x10000000); an "area":
// [w, h] adds the area bit.
void Text(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrTextIo io;
  io.guid = MkdiscGuid(r.at("guid"), "text");
  io.rttiId = MkdiscIndex(r, "rtti");
  io.stateId = MkdiscIndex(r, "state");
  io.dictId = MkdiscIndex(r, "dict");
  io.stringIndex = r.value("string", 0u);
  if (r.contains("pos")) {
    std::vector<int32_t> p = MkdiscPair<int32_t>(r["pos"], "a text position");
    io.x = p[0];
    io.y = p[1];
  }
  if (r.contains("color")) io.color = MkdiscColor(r["color"]);
  io.scale = r.value("scale", 1.0f);
  io.flags = r.value("flags", 0x10000000u);
  if (r.contains("area")) {
    std::vector<int32_t> a = MkdiscPair<int32_t>(r["area"], "a text area");
    io.width = a[0];
    io.height = a[1];
    io.flags |= 0x20000000u;
  }
  MbrTextRecord(m, io);
}

const MkdiscKindReg kTextKind("text", Text);

}  // namespace
