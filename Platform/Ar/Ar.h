// Audio-memory (ARAM) library stand-in: start-up and the base of the memory left to the game.
#pragma once

#include <cstdint>

// Starts the library; the block stack records allocations made through the library's own
// allocator, which the engine does not use (it passes null, 0). Returns the base address.
uint32_t ARInit(uint32_t* stackIndexAddr, uint32_t numEntries);
// First audio-memory address available to the game; a constant, valid before ARInit.
uint32_t ARGetBaseAddress();
// Size of audio memory in bytes (16 MB): the end of what the game may use.
uint32_t ARGetSize();

// ---- host side of the stand-in ----
int ARHostInitCount();
