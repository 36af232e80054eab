// Inputs for the loader's fuzz target, made with the member-file writer: four member files cut
// apart by "\n--\n", holding either reference lists, reference swaps and the target's own member
// records, or the engine's layouts, areas, terrain, visibility sets, splines and node networks.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

std::vector<uint8_t> WorldFuzzSeed(std::mt19937* rng);
// A few random byte edits: overwrites, bit flips, deletions and insertions.
void WorldFuzzMutate(std::vector<uint8_t>* input, std::mt19937* rng);
// Writes count seeds as dir/seed-NNNN (a corpus for a coverage-guided fuzzer); false on a failed write.
bool WorldFuzzSeedsWrite(const char* dir, int count);
