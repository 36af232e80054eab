// Manifest members: identifiers, module names, the reference list and the records in order.
#include <cstring>

#include "Source/Common/VkeTypes.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// Turns one manifest member into bytes. MkdiscMemberBytes resolves the main module, parses the
// reference list and hands the records in order to MkdiscRecord. While they are written, gRefQty
// holds the size of that member's list, so that MkdiscIndex can check the record fields that point
// into it.
struct ModuleName {
  const char* name;
  uint8_t id;
};

const ModuleName kModules[] = {
    {"actor", VKE_MODULE_ID_ACTOR},       {"area", VKE_MODULE_ID_AREA},
    {"audio", VKE_MODULE_ID_AUDIO},       {"camera", VKE_MODULE_ID_CAMERA},
    {"card", VKE_MODULE_ID_CARD},         {"clock", VKE_MODULE_ID_CLOCK},
    {"console", VKE_MODULE_ID_CONSOLE},   {"data", VKE_MODULE_ID_DATA},
    {"dict", VKE_MODULE_ID_DICT},         {"event", VKE_MODULE_ID_EVENT},
    {"file", VKE_MODULE_ID_FILE},         {"font", VKE_MODULE_ID_FONT},
    {"group", VKE_MODULE_ID_GROUP},       {"input", VKE_MODULE_ID_INPUT},
    {"layout", VKE_MODULE_ID_LAYOUT},     {"light", VKE_MODULE_ID_LIGHT},
    {"map", VKE_MODULE_ID_MAP},           {"model", VKE_MODULE_ID_MODEL},
    {"nodenet", VKE_MODULE_ID_NODENET},   {"motion", VKE_MODULE_ID_MOTION},
    {"movie", VKE_MODULE_ID_MOVIE},       {"particle", VKE_MODULE_ID_PARTICLE},
    {"prim", VKE_MODULE_ID_PRIM},         {"probe", VKE_MODULE_ID_PROBE},
    {"pvs", VKE_MODULE_ID_PVS},           {"renderstate", VKE_MODULE_ID_RENDERSTATE},
    {"replay", VKE_MODULE_ID_REPLAY},     {"rig", VKE_MODULE_ID_RIG},
    {"rtti", VKE_MODULE_ID_RTTI},         {"schedule", VKE_MODULE_ID_SCHEDULE},
    {"script", VKE_MODULE_ID_SCRIPT},     {"sky", VKE_MODULE_ID_SKY},
    {"spline", VKE_MODULE_ID_SPLINE},     {"sprite2d", VKE_MODULE_ID_SPRITE2D},
    {"sprite3d", VKE_MODULE_ID_SPRITE3D}, {"team", VKE_MODULE_ID_TEAM},
    {"teamdict", VKE_MODULE_ID_TEAMDICT}, {"teamelem", VKE_MODULE_ID_TEAMELEM},
    {"teamplyr", VKE_MODULE_ID_TEAMPLYR}, {"terrain", VKE_MODULE_ID_TERRAIN},
    {"text", VKE_MODULE_ID_TEXT},         {"ui", VKE_MODULE_ID_UI},
    {"uiskin", VKE_MODULE_ID_UISKIN},     {"world", VKE_MODULE_ID_WORLD},
};

// The identifier as written, 0 included (an empty reference slot).
uint32_t GuidParse(const json& value, const char* what) {
  // The comparison is made in 64 bits before the value is narrowed, so a number too large for 32
  // bits reaches the error instead of wrapping to another identifier.
  if (value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX) return value.get<uint32_t>();
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    // The string "0010" is read as hexadecimal and gives 16, while the plain number 10 stays 10.
    // Testing length and digits first keeps signs, prefixes and trailing text away from stoul.
    if (s.size() == 4 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
      return static_cast<uint32_t>(std::stoul(s, nullptr, 16));
    }
  }
  throw MkdiscError(std::string(what) + ": a member identifier is 4 hexadecimal digits or a number, not " +
                    value.dump());
}

// The reference count of the member whose records are being written, for the index checks.
int32_t gRefQty = 0;

}  // namespace

// The game loads members 1 to 0x7FFF only.
uint32_t MkdiscGuid(const json& value, const char* what) {
  uint32_t guid = GuidParse(value, what);
  if (guid == 0 || guid > kMkdiscGuidMax)
    throw MkdiscError(std::string(what) + ": member identifier " + value.dump() + " is not 0001 to 7fff");
  return guid;
}

int32_t MkdiscIndex(const json& record, const char* key) {
  // A missing key counts as -1, no reference. With three references 0 to 2 pass and 3 throws; with
  // none, only -1 passes.
  int32_t index = record.value(key, -1);
  if (index < -1 || index >= gRefQty) {
    throw MkdiscError(std::string("\"") + key + "\": reference index " + std::to_string(index) + " is not " +
                      (gRefQty == 0 ? "-1 (the member has no references)"
                                    : "-1 or 0 to " + std::to_string(gRefQty - 1) + " (the member's " +
                                          std::to_string(gRefQty) + " references)"));
  }
  return index;
}

std::vector<uint32_t> MkdiscRefs(const json& member) {
  std::vector<uint32_t> refs;
  for (const json& r : member.value("refs", json::array())) {
    uint32_t guid = GuidParse(r, "refs");
    // Called for its range check alone: "8000" throws here. A 0 skips the check and stays in the
    // list, so that the entries after it keep their indices.
    if (guid != 0) MkdiscGuid(r, "refs");
    refs.push_back(guid);
  }
  return refs;
}

// Takes a number below VKE_MODULE_ID_QTY or a name from the table, matched with its case, so
// "Actor" throws.
uint8_t MkdiscModule(const json& value) {
  if (value.is_number_unsigned() && value.get<uint32_t>() < VKE_MODULE_ID_QTY) return value.get<uint8_t>();
  if (value.is_string()) {
    for (const ModuleName& m : kModules) {
      if (value.get<std::string>() == m.name) return m.id;
    }
  }
  throw MkdiscError("unknown module " + value.dump());
}

MbrData MkdiscMemberBytes(const json& member, const MkdiscContext& ctx) {
  if (!member.is_object() || !member.contains("main"))
    throw MkdiscError("a member needs \"main\": " + member.dump());
  MbrMember m(MkdiscModule(member["main"]));
  std::vector<uint32_t> refs = MkdiscRefs(member);
  // The test is on the key and not on the list's size, so an explicit empty array still reaches
  // RefList.
  if (member.contains("refs")) m.RefList(refs);
  // A package's members are written inside its record, each with its own list.
  int32_t outerQty = gRefQty;
  gRefQty = static_cast<int32_t>(refs.size());
  try {
    for (const json& record : member.value("records", json::array())) MkdiscRecord(m, record, ctx);
  } catch (...) {
    // A throw has to put the outer count back too, or a caller that catches it would check later
    // indices against the wrong list.
    gRefQty = outerQty;
    throw;
  }
  gRefQty = outerQty;
  return m.Bytes();
}
