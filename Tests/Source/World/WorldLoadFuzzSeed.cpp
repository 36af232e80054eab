// Seeds and mutations for the loader's fuzz target, from the member-file writer.
#include "Tests/Source/World/WorldLoadFuzzSeed.h"

#include <cstdio>
#include <string>

#include "Source/Common/VkeTypes.h"
#include "Tools/MbrWriter/MbrArea.h"
#include "Tools/MbrWriter/MbrLayout.h"
#include "Tools/MbrWriter/MbrNodeNet.h"
#include "Tools/MbrWriter/MbrPvs.h"
#include "Tools/MbrWriter/MbrScene.h"
#include "Tools/MbrWriter/MbrTerrain.h"
#include "Tools/MbrWriter/MbrWriter.h"

namespace {

// A file with a reference list (to members 2 to 4), a ref-set record, and a member record for
// `guid`.
MbrData SeedFile(uint32_t guid, std::mt19937* rng) {
  MbrMember m(19);
  m.RefList({static_cast<uint32_t>(2 + (*rng)() % 3), 0});
  m.Record(8).U32(static_cast<uint32_t>((*rng)() % 3)).U32(static_cast<uint32_t>(1 + (*rng)() % 5));
  m.Record(19).U32(guid).U32(3).U8(1).U8(2).U8(3);
  return m.Bytes();
}

// The engine's own record kinds: a layout (member 1) re-placing an area (2) and a terrain (3) in
// a visibility set (4); the area's file also holds a spline and the terrain's a node network.
constexpr uint32_t kSplineGuid = 6, kNodeNetGuid = 7;

uint32_t Below(std::mt19937* rng, uint32_t n) {
  return (*rng)() % n;
}

float Coord(std::mt19937* rng) {
  return static_cast<float>(static_cast<int32_t>(Below(rng, 41)) - 20);
}

RwV3d Point(std::mt19937* rng) {
  return {Coord(rng), Coord(rng), Coord(rng)};
}

// One to five overlapping nodes, each seeing itself and some of the others.
MbrData SeedPvs(std::mt19937* rng) {
  MbrPvsIo io;
  io.guid = 4;
  const uint32_t n = 1 + Below(rng, 5);
  for (uint32_t i = 0; i < n; ++i) {
    const RwV3d c = Point(rng);
    io.nodes.push_back({c.x, c.y, c.z, 5.0f + Coord(rng) + 20.0f});
    std::vector<uint8_t> row = {static_cast<uint8_t>(i)};
    for (uint32_t j = 0; j < n; ++j)
      if (j != i && Below(rng, 2) == 0) row.push_back(static_cast<uint8_t>(j));
    io.links.push_back(row);
  }
  MbrMember m(VKE_MODULE_ID_PVS);
  MbrPvsRecord(m, io);
  return m.Bytes();
}

// An area in set 4 with an empty parent slot a layout may fill, then a spline.
MbrData SeedArea(std::mt19937* rng) {
  MbrMember m(VKE_MODULE_ID_AREA);
  m.RefList({4, 0});
  MbrSpatialIo s;
  s.pvsId = 0;
  s.parentId = 1;
  s.pos = Point(rng);
  s.pvsPriority = static_cast<float>(Below(rng, 4));
  MbrAreaRecord(m, 2, -1, s);
  std::vector<RwV3d> points;
  for (uint32_t i = 0, n = 2 + Below(rng, 4); i < n; ++i) points.push_back(Point(rng));
  MbrSplineRecord(m, kSplineGuid, -1, Below(rng, 3), points);
  return m.Bytes();
}

// A freeform terrain or an elevation map (land "0004", water "0000" by the names of its two
// references) of one to three textured sections, listed in set 4, then a node network.
MbrData SeedTerrain(std::mt19937* rng) {
  MbrMember m(VKE_MODULE_ID_TERRAIN);
  m.RefList({4, 0});
  MbrTerrainIo io;
  io.type = static_cast<uint8_t>(Below(rng, 2));
  io.guid = 3;
  io.spatial.pvsId = 0;
  io.spatial.pvsPriority = 1.0f;
  io.diffuseMapId = 0;
  io.waterMapId = 1;
  io.waterFlag = static_cast<int32_t>(Below(rng, 2));
  MbrRwClump clump;
  const char* names[] = {"0004", "0000", "zzzz"};
  for (uint32_t i = 0, n = 1 + Below(rng, 3); i < n; ++i) {
    MbrRwGeometry g = MbrRwGround(1, names[Below(rng, 3)]).geometries[0];
    const RwV3d o = Point(rng);
    for (RwV3d& p : g.positions) p = {p.x + o.x, p.y + o.y, p.z + o.z};
    g.sphere = {o.x, o.y, o.z, 1.0f};
    clump.geometries.push_back(g);
    MbrRwAtomic a;
    a.geometry = static_cast<int32_t>(i);
    clump.atomics.push_back(a);
  }
  MbrTerrainRecord(m, io, MbrRwClumpChunk(clump));
  MbrNodeNetIo net;
  net.guid = kNodeNetGuid;
  net.nodes = {{{0, 0, 0}, 0}, {Point(rng), 2}, {Point(rng), 3}, {Point(rng), 1}};
  net.paths = {{0, 0, 0}, {1, 2, 5}, {2, 3, 4}};
  net.classes = {"", "spot", "spotlight"};
  net.pois = {{"gate", 1, 1, 1.0f}, {"lamp", 2, static_cast<int32_t>(1 + Below(rng, 3)), 5.0f}};
  MbrNodeNetRecord(m, net);
  return m.Bytes();
}

// Places the area in the world or under the terrain, and the terrain in the world or under the
// area, each with the set in its reference list.
MbrData SeedLayout(std::mt19937* rng) {
  MbrMember m(VKE_MODULE_ID_LAYOUT);
  m.RefList({2, 3, 4});
  std::vector<MbrLayoutMbr> members;
  for (int32_t i = 0; i < 2; ++i) {
    MbrLayoutMbr r;
    r.memberId = i;
    r.attached = static_cast<int32_t>(Below(rng, 2));
    r.parentGuid = r.attached != 0 ? 3u - static_cast<uint32_t>(i) : 0u;
    r.boneId = static_cast<int32_t>(Below(rng, 3));
    r.pos = Point(rng);
    r.pyr = {0, static_cast<float>(Below(rng, 4)) * 90.0f, 0};
    members.push_back(r);
  }
  MbrLayoutRecord(m, 1, -1, 2, members);
  return m.Bytes();
}

std::vector<MbrData> SeedKindFiles(std::mt19937* rng) {
  return {SeedLayout(rng), SeedArea(rng), SeedTerrain(rng), SeedPvs(rng)};
}

}  // namespace

// Half the seeds exercise the loader with records of its own making, half the engine's kinds.
std::vector<uint8_t> WorldFuzzSeed(std::mt19937* rng) {
  std::vector<uint8_t> input;
  const bool kinds = Below(rng, 2) == 0;
  std::vector<MbrData> files;
  if (kinds) files = SeedKindFiles(rng);
  for (uint32_t guid = 1; guid <= 4; ++guid) {
    MbrData f = kinds ? files[guid - 1] : SeedFile(guid, rng);
    input.insert(input.end(), f.begin(), f.end());
    if (guid < 4) input.insert(input.end(), {'\n', '-', '-', '\n'});
  }
  return input;
}

void WorldFuzzMutate(std::vector<uint8_t>* in, std::mt19937* rng) {
  int edits = 1 + static_cast<int>((*rng)() % 8);
  for (int i = 0; i < edits && !in->empty(); ++i) {
    size_t at = (*rng)() % in->size();
    switch ((*rng)() % 4) {
      case 0:
        (*in)[at] = static_cast<uint8_t>((*rng)());
        break;
      case 1:
        (*in)[at] ^= static_cast<uint8_t>(1u << ((*rng)() % 8));
        break;
      case 2:
        in->erase(in->begin() + static_cast<long>(at));
        break;
      default:
        in->insert(in->begin() + static_cast<long>(at), static_cast<uint8_t>((*rng)()));
        break;
    }
  }
}

bool WorldFuzzSeedsWrite(const char* dir, int count) {
  std::mt19937 rng(0x5eed);
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> seed = WorldFuzzSeed(&rng);
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%04d", i);
    std::FILE* f = std::fopen((std::string(dir) + name).c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(seed.data(), 1, seed.size(), f) == seed.size();
    if (std::fclose(f) != 0 || !ok) return false;
  }
  return true;
}
