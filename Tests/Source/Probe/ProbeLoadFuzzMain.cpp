// Seeds for the collision-mesh fuzz target from the writer (random triangle soups with their box
// trees, and box-only meshes), and a bounded driver that mutates them with the loader fuzz target's
// edits where libFuzzer is not available. "--seeds DIR [COUNT]" writes a corpus of unmutated seeds
// instead.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Source/Common/VkeTypes.h"
#include "Tests/Source/World/WorldLoadFuzzSeed.h"
#include "Tools/MbrWriter/MbrProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

MbrData Seed(std::mt19937* rng) {
  MbrProbeMesh mesh;
  mesh.guid = 0x30;
  std::uniform_real_distribution<float> pos(-40.0f, 40.0f);
  if ((*rng)() % 5 == 0) {
    mesh.type = 0;
    mesh.center = {pos(*rng), pos(*rng), pos(*rng)};
    mesh.extent = {1.0f + (*rng)() % 9, 1.0f + (*rng)() % 9, 1.0f + (*rng)() % 9};
  } else {
    uint32_t verts = 3 + (*rng)() % 40, tris = 1 + (*rng)() % 90;
    for (uint32_t i = 0; i < verts; ++i) mesh.vertices.push_back({pos(*rng), pos(*rng), pos(*rng)});
    for (uint32_t i = 0; i < tris; ++i)
      mesh.triangles.push_back({static_cast<uint16_t>((*rng)() % verts),
                                static_cast<uint16_t>((*rng)() % verts),
                                static_cast<uint16_t>((*rng)() % verts)});
    MbrProbeBoundsCompute(mesh);
    MbrProbeTreeBuild(mesh, 1 + (*rng)() % 8);
  }
  MbrMember m(VKE_MODULE_ID_PROBE);
  MbrProbeRecord(m, mesh);
  return m.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  std::mt19937 rng(0x29);
  if (argc > 2 && std::strcmp(argv[1], "--seeds") == 0) {
    int count = argc > 3 ? std::atoi(argv[3]) : 64;
    for (int i = 0; i < count; ++i) {
      MbrData seed = Seed(&rng);
      char name[32];
      std::snprintf(name, sizeof name, "/seed-%04d", i);
      std::FILE* f = std::fopen((std::string(argv[2]) + name).c_str(), "wb");
      bool ok = f != nullptr && std::fwrite(seed.data(), 1, seed.size(), f) == seed.size();
      if (f == nullptr || std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "cannot write the seeds to %s\n", argv[2]);
        return 1;
      }
    }
    return 0;
  }
  long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  for (long i = 0; i < runs; ++i) {
    MbrData input = Seed(&rng);
    if (i % 8 != 0) WorldFuzzMutate(&input, &rng);  // every eighth seed goes in whole, so the queries run too
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return 0;
}
