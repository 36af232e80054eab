// Record kind "movie": the 8-byte record, and its video copied to the disc where the member looks
// for it.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Tools/MbrWriter/MbrMovie.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// "file": the video beside the manifest (any file; the player probes what it holds), copied to
// "GCN/<ID>.MED" with the identifier in four upper-case hexadecimal digits.
void Movie(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrMovieIo io;
  io.guid = MkdiscGuid(r.at("guid"), "movie");
  io.rttiId = MkdiscIndex(r, "rtti");
  MbrMovieRecord(m, io);
  if (!r.contains("file")) return;
  const std::string path = ctx.sourceDir + "/" + r["file"].get<std::string>();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MkdiscError("movie: cannot read " + path);
  MbrData bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (ctx.discFiles == nullptr) throw MkdiscError("movie: its file has no disc to go to here");
  char name[16];
  std::snprintf(name, sizeof name, "GCN/%04X.MED", io.guid);
  ctx.discFiles->emplace_back(name, std::move(bytes));
}

const MkdiscKindReg kMovieKind("movie", Movie);

}  // namespace
