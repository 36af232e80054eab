// A bounded random driver for the scene fuzz target where libFuzzer is not available: mutates the
// fixture chunks with a fixed-seed generator.
#include <cstdint>
#include <cstdlib>
#include <random>

#include "Tests/Platform/RpWorld/RpSceneFuzzSeed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 4000;
  std::vector<std::vector<uint8_t>> seeds = RpFuzzSeeds();
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  std::mt19937 rng(0x5eed);
  for (long i = 0; i < runs; ++i) {
    std::vector<uint8_t> input = seeds[size_t(i) % seeds.size()];
    RpFuzzMutate(&input, &rng);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return 0;
}
