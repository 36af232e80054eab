// Seeds for the scene fuzz target: the fixture chunks behind their reader byte, and mutations.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

std::vector<std::vector<uint8_t>> RpFuzzSeeds();
// Byte changes, cuts and insertions, a few per input.
void RpFuzzMutate(std::vector<uint8_t>* input, std::mt19937* rng);
