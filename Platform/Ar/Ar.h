// Audio-memory (ARAM) library stand-in: start-up, the base of the memory left to the game, and
// the 16 MB of audio memory itself, every access bounds-checked.
#pragma once

#include <cstdint>

// Starts the library; the block stack records allocations made through the library's own
// allocator, which the engine does not use (it passes null, 0). Returns the base address.
uint32_t ARInit(uint32_t* stackIndexAddr, uint32_t numEntries);
// First audio-memory address available to the game; a constant, valid before ARInit.
uint32_t ARGetBaseAddress();
// Size of audio memory in bytes (16 MB): the end of what the game may use.
uint32_t ARGetSize();
// Ends the library's use (the engine's quit); the memory keeps its contents.
void ARReset();

// ---- host side of the stand-in ----
int ARHostInitCount();
// The range the virtual memory pages through (told by VMInit): transfers and mixer reads that
// touch it, or the reserved first 16 KB, are refused.
void ARHostVmRangeSet(uint32_t start, uint32_t size);
// True when [addr, addr + size) lies inside audio memory and outside the reserved and paged
// ranges. Refusals are not logged here; the caller logs them with its context.
bool ARHostRangeOk(uint32_t addr, uint32_t size);
// The bytes at addr for reading or writing, null when the range is refused.
uint8_t* ARHostPtr(uint32_t addr, uint32_t size);
// Copies into or out of audio memory; false (nothing copied) when the range is refused.
bool ARHostWrite(uint32_t addr, const void* data, uint32_t size);
bool ARHostRead(uint32_t addr, void* out, uint32_t size);
// Tests: fill the whole memory with one byte.
void ARHostFill(uint8_t value);
