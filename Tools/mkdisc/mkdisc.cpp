// mkdisc MANIFEST OUTDIR: writes the disc folder a manifest describes (PATH.DAT and member files).
#include <cstdio>
#include <fstream>

#include "Tools/mkdisc/Mkdisc.h"

namespace {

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
  ctx.sourceDir = slash == std::string::npos ? "." : manifestPath.substr(0, slash);
  MbrDisc disc(outDir, manifest.value("pathTable", true));
  for (const json& member : manifest.at("members")) {
    uint32_t guid = MkdiscGuid(member.at("guid"), "member");
    if (member.contains("path")) disc.PathTable().Set(guid, member["path"].get<uint16_t>());
  }
  for (const json& member : manifest.at("members")) {
    uint32_t guid = MkdiscGuid(member.at("guid"), "member");
    if (!disc.File(disc.MemberPath(guid), MkdiscMemberBytes(member, ctx))) {
      throw MkdiscError("cannot write member " + member.at("guid").dump() + " into " + outDir);
    }
  }
  if (!disc.Finish()) throw MkdiscError("cannot write PATH.DAT into " + outDir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkdisc MANIFEST OUTDIR\n");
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
