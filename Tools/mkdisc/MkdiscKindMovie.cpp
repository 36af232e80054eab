// Record kind "movie": the 8-byte record, and its video copied to the disc where the member looks
// for it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "Tools/MbrWriter/MbrMovie.h"
#include "Tools/SampleArt/SampleArtMovie.h"
#include "Tools/mkdisc/Mkdisc.h"

namespace {

// The sample's movie art (Tools/SampleArt), encoded into a scratch file and read back.
MbrData MovieArtBytes(const std::string& name) {
  MbrMovieSpec spec;
  try {
    spec = SampleArtMovie(name);
  } catch (const std::invalid_argument& e) {
    throw MkdiscError(std::string("movie: ") + e.what());
  }
  char path[] = "/tmp/mkdisc_movie_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw MkdiscError("movie: no scratch file for the movie art");
  close(fd);
  std::string why;
  const bool written = MbrMovieWrite(path, spec, &why);
  std::ifstream in(path, std::ios::binary);
  MbrData bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(path);
  if (!written) throw MkdiscError("movie art \"" + name + "\": " + why);
  return bytes;
}

// "file": the video beside the manifest (any file; the player probes what it holds), or "art": the
// name of a movie drawn by code ("intro"), copied to
// "GCN/<ID>.MED" with the identifier in four upper-case hexadecimal digits.
void Movie(MbrMember& m, const json& r, const MkdiscContext& ctx) {
  MbrMovieIo io;
  io.guid = MkdiscGuid(r.at("guid"), "movie");
  io.rttiId = MkdiscIndex(r, "rtti");
  MbrMovieRecord(m, io);
  if (!r.contains("file") && !r.contains("art")) return;
  MbrData bytes;
  if (r.contains("art")) {
    bytes = MovieArtBytes(r["art"].get<std::string>());
  } else {
    const std::string path = ctx.sourceDir + "/" + r["file"].get<std::string>();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw MkdiscError("movie: cannot read " + path);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (ctx.discFiles == nullptr) throw MkdiscError("movie: its file has no disc to go to here");
  char name[16];
  std::snprintf(name, sizeof name, "GCN/%04X.MED", io.guid);
  ctx.discFiles->emplace_back(name, std::move(bytes));
}

const MkdiscKindReg kMovieKind("movie", Movie);

}  // namespace
