// mkdisc MANIFEST OUTDIR: writes the disc folder a manifest describes (PATH.DAT and member files).
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "Tools/mkdisc/Mkdisc.h"

namespace {

// Turns a JSON manifest into a disc folder. Build parses the manifest, has Refusals check
// identifiers and references across all members, and only then creates the MbrDisc, so a manifest
// refused there writes nothing. After that it sets the path entries, writes the members, then the
// extra files gathered through the context, and finishes the disc. Errors travel as exceptions to
// main, which prints them.
std::string GuidText(uint32_t guid) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", guid);
  return text;
}

// Every member a load can find: the manifest's files and the members packed inside packages.
void Defined(const json& member, std::set<uint32_t>* out) {
  for (const json& record : member.value("records", json::array())) {
    if (record.value("kind", "") != "package" || !record.contains("members")) continue;
    for (const json& inner : record["members"]) {
      if (inner.contains("guid")) out->insert(MkdiscGuid(inner["guid"], "package member"));
      // Packages can hold packages, so the search goes down to the innermost members.
      Defined(inner, out);
    }
  }
}

// What the game would only fail on later: a member twice, a reference to no member.
void Refusals(const json& members) {
  // The first set holds only the manifest's own members, where a repeat is an error. The second
  // also takes the packed ones, where a repeat is accepted, and serves the reference check.
  std::set<uint32_t> files, defined;
  for (const json& member : members) {
    uint32_t guid = MkdiscGuid(member.at("guid"), "member");
    if (!files.insert(guid).second) throw MkdiscError("member " + GuidText(guid) + " is defined twice");
    defined.insert(guid);
    Defined(member, &defined);
  }
  // A std::function and not a plain lambda, because it has to call itself for the members inside
  // packages.
  std::function<void(const json&)> refsChk = [&](const json& member) {
    for (uint32_t ref : MkdiscRefs(member)) {
      if (ref != 0 && defined.count(ref) == 0)
        throw MkdiscError("member " + GuidText(MkdiscGuid(member.at("guid"), "member")) + ": refs: member " +
                          GuidText(ref) + " is not in the manifest");
    }
    for (const json& record : member.value("records", json::array()))
      if (record.value("kind", "") == "package" && record.contains("members"))
        for (const json& inner : record["members"]) refsChk(inner);
  };
  // A second pass, run when the set is complete, so a member may refer to one that is listed after
  // it.
  for (const json& member : members) refsChk(member);
}

void Build(const std::string& manifestPath, const std::string& outDir) {
  std::ifstream in(manifestPath);
  if (!in) throw MkdiscError("cannot read " + manifestPath);
  json manifest;
  try {
    manifest = json::parse(in, nullptr, true, true);  // comments allowed
  } catch (const json::exception& e) {
    throw MkdiscError(manifestPath + ": " + e.what());
  }
  MkdiscContext ctx;
  size_t slash = manifestPath.find_last_of('/');
  // The manifest data/demo.json gives "data" and a bare demo.json gives ".", so joining with a
  // slash works for both.
  ctx.sourceDir = slash == std::string::npos ? "." : manifestPath.substr(0, slash);
  std::vector<std::pair<std::string, MbrData>> discFiles;
  // The context holds only a pointer, so the list has to outlive the member loop; it is written
  // out after the last member.
  ctx.discFiles = &discFiles;
  Refusals(manifest.at("members"));
  MbrDisc disc(outDir, manifest.value("pathTable", true));
  for (const json& member : manifest.at("members")) {
    uint32_t guid = MkdiscGuid(member.at("guid"), "member");
    // Paths are set in a loop of their own so that the table is filled in before MemberPath is
    // first asked for a location.
    if (member.contains("path")) disc.PathTable().Set(guid, member["path"].get<uint16_t>());
  }
  for (const json& member : manifest.at("members")) {
    uint32_t guid = MkdiscGuid(member.at("guid"), "member");
    MbrData bytes;
    try {
      bytes = MkdiscMemberBytes(member, ctx);
    } catch (const MkdiscError& e) {
      throw MkdiscError("member " + GuidText(guid) + ": " + e.what());
    }
    if (!disc.File(disc.MemberPath(guid), bytes)) {
      throw MkdiscError("cannot write member " + member.at("guid").dump() + " into " + outDir);
    }
  }
  for (const auto& [path, bytes] : discFiles)
    if (!disc.File(path, bytes)) throw MkdiscError("cannot write " + path + " into " + outDir);
  if (!disc.Finish()) throw MkdiscError("cannot write PATH.DAT into " + outDir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkdisc MANIFEST OUTDIR\n");
    // A wrong call exits with 2, a failed build with 1.
    return 2;
  }
  try {
    Build(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkdisc: %s\n", e.what());
    return 1;
  }
  return 0;
}
