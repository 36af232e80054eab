// The registry of record kinds and the helpers the kinds share.
#include <map>
#include <string>
#include <vector>

#include "Tools/mkdisc/Mkdisc.h"

namespace {

// Maps the name of a record kind to the function that writes it, for MkdiscRecord to look up.
// MkdiscKindReg adds an entry when it is constructed, which must happen before a record names the
// kind. The map is built on first use, so static registrations can run in whatever order.
std::map<std::string, MkdiscKindFn>& Kinds() {
  static std::map<std::string, MkdiscKindFn> kinds;
  return kinds;
}

}  // namespace

MkdiscKindReg::MkdiscKindReg(const char* name, MkdiscKindFn fn) {
  // A second registration under the same name replaces the first.
  Kinds()[name] = fn;
}

RwRGBA MkdiscColor(const json& value) {
  std::vector<int> v = value.get<std::vector<int>>();
  if (v.size() != 4) throw MkdiscError("a colour is [red, green, blue, alpha]: " + value.dump());
  return RwRGBA{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
}

RwV3d MkdiscV3d(const json& value) {
  std::vector<float> v = value.get<std::vector<float>>();
  if (v.size() != 3) throw MkdiscError("a vector is [x, y, z]: " + value.dump());
  return RwV3d{v[0], v[1], v[2]};
}

void MkdiscRecord(MbrMember& m, const json& record, const MkdiscContext& ctx) {
  const std::string kind = record.value("kind", "");
  auto it = Kinds().find(kind);
  if (it == Kinds().end()) throw MkdiscError("unknown record kind \"" + kind + "\" in " + record.dump());
  try {
    it->second(m, record, ctx);
  } catch (const json::exception& e) {
    throw MkdiscError("record " + record.dump() + ": " + e.what());
  }
}
