// A bounded random driver for the loader fuzz target where libFuzzer is not available: mutates
// well-formed member files with a fixed-seed generator.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "Source/Common/BeReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  uint8_t b[4];
  BeStoreU32(b, v);
  out->insert(out->end(), b, b + 4);
}

// A file with a reference list (to members 2..4), a nested ref-set and package record, and a
// member record for `guid`.
std::vector<uint8_t> SeedFile(uint32_t guid, std::mt19937* rng) {
  std::vector<uint8_t> f = {0, 0, 0, 0, 19};
  f.push_back(58);
  Put32(&f, 2);
  Put32(&f, 2 + (*rng)() % 3);
  Put32(&f, 0);
  f.push_back(8);
  Put32(&f, (*rng)() % 3);
  Put32(&f, 1 + (*rng)() % 5);
  f.push_back(19);
  Put32(&f, guid);
  Put32(&f, 3);
  f.insert(f.end(), {1, 2, 3});
  BeStoreU32(f.data(), static_cast<uint32_t>(f.size()));
  return f;
}

std::vector<uint8_t> Seed(std::mt19937* rng) {
  std::vector<uint8_t> input;
  for (uint32_t guid = 1; guid <= 4; ++guid) {
    std::vector<uint8_t> f = SeedFile(guid, rng);
    input.insert(input.end(), f.begin(), f.end());
    if (guid < 4) input.insert(input.end(), {'\n', '-', '-', '\n'});
  }
  return input;
}

void Mutate(std::vector<uint8_t>* in, std::mt19937* rng) {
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

}  // namespace

int main(int argc, char** argv) {
  long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
  std::mt19937 rng(0x5eed);
  for (long i = 0; i < runs; ++i) {
    std::vector<uint8_t> input = Seed(&rng);
    Mutate(&input, &rng);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return 0;
}
