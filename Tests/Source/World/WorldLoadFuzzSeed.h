// Inputs for the loader's fuzz target, made with the member-file writer: four member files with
// reference lists, reference swaps and member records, cut apart by "\n--\n".
#pragma once

#include <cstdint>
#include <random>
#include <vector>

std::vector<uint8_t> WorldFuzzSeed(std::mt19937* rng);
// A few random byte edits: overwrites, bit flips, deletions and insertions.
void WorldFuzzMutate(std::vector<uint8_t>* input, std::mt19937* rng);
// Writes count seeds as dir/seed-NNNN (a corpus for a coverage-guided fuzzer); false on a failed write.
bool WorldFuzzSeedsWrite(const char* dir, int count);
