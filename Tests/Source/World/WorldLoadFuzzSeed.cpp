// Seeds and mutations for the loader's fuzz target, from the member-file writer.
#include "Tests/Source/World/WorldLoadFuzzSeed.h"

#include <cstdio>
#include <string>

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

}  // namespace

std::vector<uint8_t> WorldFuzzSeed(std::mt19937* rng) {
  std::vector<uint8_t> input;
  for (uint32_t guid = 1; guid <= 4; ++guid) {
    MbrData f = SeedFile(guid, rng);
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
