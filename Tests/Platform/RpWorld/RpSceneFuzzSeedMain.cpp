// Writes the scene fuzz target's seed corpus for libFuzzer: RpSceneFuzzSeeds DIR.
#include <cstdio>
#include <string>

#include "Tests/Platform/RpWorld/RpSceneFuzzSeed.h"

// Writes each seed unchanged, reader byte included, to DIR/seed0, DIR/seed1 and so on. DIR has to
// exist, since opening a file does not create it; a failed open ends the run with 1.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: RpSceneFuzzSeeds DIR\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> seeds = RpFuzzSeeds();
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::string path = std::string(argv[1]) + "/seed" + std::to_string(i);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 1;
    std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
    std::fclose(f);
  }
  return 0;
}
