// mkdisc's pieces: the manifest's members and records, and the Lua compiler front.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Tools/MbrWriter/MbrSpatial.h"
#include "Tools/MbrWriter/MbrWriter.h"

using json = nlohmann::json;

// A manifest mistake: the message names what and where.
struct MkdiscError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct MkdiscContext {
  std::string sourceDir;  // where the manifest's Lua sources are
  // Files other than member files a record places on the disc (path relative to the disc, bytes).
  std::vector<std::pair<std::string, MbrData>>* discFiles = nullptr;
};

// A member identifier: a number, or a string of 4 hexadecimal digits ("00a1"), from 1 to
// kMkdiscGuidMax; anything else is refused.
constexpr uint32_t kMkdiscGuidMax = 0x7FFF;
uint32_t MkdiscGuid(const json& value, const char* what);
// A member's "refs": identifiers, or 0 for an empty slot.
std::vector<uint32_t> MkdiscRefs(const json& member);
// A module by name ("script", "event", ...) or by id.
uint8_t MkdiscModule(const json& value);

// A record kind of the manifest ("map", "event", ...): appends the record to the member.
using MkdiscKindFn = void (*)(MbrMember& m, const json& record, const MkdiscContext& ctx);
// Registers a kind before main runs: each kind's file holds one of these at namespace scope,
//   const MkdiscKindReg kMapKind("map", Map);
// so a new module's kind is a new file, not an edit of a shared list.
struct MkdiscKindReg {
  MkdiscKindReg(const char* name, MkdiscKindFn fn);
};

// Helpers the kinds share: a reference index (-1 when the key is absent; an index outside the
// member's "refs" is refused), a colour [r, g, b, a], a vector [x, y, z].
int32_t MkdiscIndex(const json& record, const char* key);
RwRGBA MkdiscColor(const json& value);
RwV3d MkdiscV3d(const json& value);
// A pair [a, b] of numbers; `what` names it in the error.
template <typename T>
std::vector<T> MkdiscPair(const json& value, const char* what) {
  std::vector<T> v = value.get<std::vector<T>>();
  if (v.size() != 2) throw MkdiscError(std::string(what) + " is a pair: " + value.dump());
  return v;
}
// The placement block of a placed kind's record, from the record's "spatial" object: "parent",
// "bone", "pos", "orient", "scale", "bvh", "pvs", "pvsPriority", each optional (no parent, bone 0,
// the origin, no turn, scale [1, 1, 1], no mesh, no set, priority 0).
MbrSpatialIo MkdiscSpatial(const json& record);

// Renderer chunks that records embed (the kinds of models, motions, terrain and sky take them):
// a clump (0x10) or an animation (0x1B) from a manifest value, which is either {"file": path} (a
// file, relative to the sources, holding exactly one chunk of that type), {"fixture": name} (see
// Tools/README.md) or a description of the chunk's contents. The whole chunk, header included.
MbrData MkdiscClumpChunk(const json& value, const MkdiscContext& ctx);
MbrData MkdiscAnimationChunk(const json& value, const MkdiscContext& ctx);
// The clump a fixture or a description makes (kinds that take its pieces, such as team elements).
struct MbrRwClump;
MbrRwClump MkdiscClumpDescription(const json& value);

// One member object of the manifest as a member stream (used for files and package contents).
MbrData MkdiscMemberBytes(const json& member, const MkdiscContext& ctx);
// Append one record of the manifest to a member.
void MkdiscRecord(MbrMember& m, const json& record, const MkdiscContext& ctx);

// Compile Lua source to a console-format chunk; the chunk's source name is "@" + the member's
// identifier in 4 lowercase hexadecimal digits + ":" + the file name, so functions defined in it
// name their member (the script bridge reads characters 2 to 5 of a function's source name).
MbrData MkdiscLuaCompile(const std::string& path, uint32_t guid);
