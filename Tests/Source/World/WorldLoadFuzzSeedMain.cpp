// Writes the loader fuzz target's seed corpus for libFuzzer: WorldLoadFuzzSeeds DIR [COUNT].
#include <cstdio>
#include <cstdlib>

#include "Tests/Source/World/WorldLoadFuzzSeed.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: WorldLoadFuzzSeeds DIR [COUNT]\n");
    return 2;
  }
  if (WorldFuzzSeedsWrite(argv[1], argc > 2 ? std::atoi(argv[2]) : 64)) return 0;
  std::fprintf(stderr, "cannot write the seeds to %s\n", argv[1]);
  return 1;
}
