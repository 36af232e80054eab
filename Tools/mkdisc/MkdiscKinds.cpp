// The record kinds a manifest can name, each handed to its module's record writer.
#include <functional>
#include <map>

#include "Source/Common/VkeTypes.h"
#include "Tools/MbrWriter/MbrCore.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

using Kind = std::function<void(MbrMember&, const json&, const MkdiscContext&)>;

int32_t Index(const json& r, const char* key) {
  return r.value(key, -1);
}

void Rtti(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrRttiRecord(m, MkdiscGuid(r.at("guid"), "rtti"), Index(r, "parent"));
}

void Group(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrGroupRecord(m, MkdiscGuid(r.at("guid"), "group"), Index(r, "rtti"), r.at("count").get<int32_t>());
}

void Package(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  std::vector<std::pair<uint32_t, MbrData>> members;
  for (const json& inner : r.at("members")) {
    members.emplace_back(MkdiscGuid(inner.at("guid"), "package member"), MkdiscMemberBytes(inner, ctx));
  }
  MbrPackageRecord(m, MkdiscGuid(r.at("guid"), "package"), Index(r, "rtti"), members);
}

void Data(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrDataRecord(m, MkdiscGuid(r.at("guid"), "data"), Index(r, "rtti"), r.at("rows").get<uint32_t>(),
                r.at("cols").get<uint32_t>(), r.value("cells", std::vector<uint32_t>{}));
}

void Schedule(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrScheduleRecord(m, MkdiscGuid(r.at("guid"), "schedule"), Index(r, "rtti"), r.at("teams").get<int32_t>(),
                    r.value("teamsPerDivision", 0), r.at("gamesPerTeam").get<int32_t>(),
                    r.value("entries", std::vector<uint32_t>{}));
}

void Event(MbrMember& m, const json& r, const MkdiscContext&) {
  MbrEventIo io;
  io.guid = MkdiscGuid(r.at("guid"), "event");
  io.rttiId = Index(r, "rtti");
  io.autofire = r.value("autofire", 0);
  io.interval = r.value("interval", 0.0f);
  io.preScriptId = Index(r, "pre");
  io.postScriptId = Index(r, "post");
  io.fireQty = r.value("fireQty", 0);
  io.cycleAmt = r.value("cycleAmt", 0);
  io.priority = r.value("priority", 0.0f);
  MbrEventRecord(m, io);
}

void Subscriptions(MbrMember& m, const json& r, const MkdiscContext&) {
  std::vector<std::pair<int32_t, int32_t>> subs;
  for (const json& s : r.at("subs"))
    subs.emplace_back(s.at("event").get<int32_t>(), s.at("script").get<int32_t>());
  MbrEventSubscriptions(m, MkdiscGuid(r.at("member"), "subscriptions"), subs);
}

// id 0: chunk only, 1: chunk and member, 2: member only.
void Script(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  uint32_t guid = MkdiscGuid(r.at("guid"), "script");
  uint8_t id = r.value("id", uint8_t{1});
  MbrData chunk;
  if (id != 2) chunk = MkdiscLuaCompile(ctx.sourceDir + "/" + r.at("source").get<std::string>(), guid);
  MbrBytes& b = m.Record(VKE_MODULE_ID_SCRIPT).U8(id).U32(guid).S32(Index(r, "rtti"));
  b.U32(static_cast<uint32_t>(chunk.size())).Append(chunk);
}

const std::map<std::string, Kind>& Kinds() {
  static const std::map<std::string, Kind> kinds = {
      {"rtti", Rtti},
      {"group", Group},
      {"package", Package},
      {"data", Data},
      {"schedule", Schedule},
      {"event", Event},
      {"subscriptions", Subscriptions},
      {"script", Script},
  };
  return kinds;
}

}  // namespace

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
