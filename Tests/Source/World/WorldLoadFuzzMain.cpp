// A bounded random driver for the loader fuzz target where libFuzzer is not available: mutates
// well-formed member files with a fixed-seed generator. "--seeds DIR [COUNT]" writes a corpus of
// unmutated seeds instead.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Tests/Source/World/WorldLoadFuzzSeed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--seeds") == 0) {
    int count = argc > 3 ? std::atoi(argv[3]) : 64;
    if (WorldFuzzSeedsWrite(argv[2], count)) return 0;
    std::fprintf(stderr, "cannot write the seeds to %s\n", argv[2]);
    return 1;
  }
  long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  std::mt19937 rng(0x5eed);
  for (long i = 0; i < runs; ++i) {
    std::vector<uint8_t> input = WorldFuzzSeed(&rng);
    WorldFuzzMutate(&input, &rng);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return 0;
}
