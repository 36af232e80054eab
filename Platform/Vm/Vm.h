// Virtual-memory library stand-in: a window of virtual addresses backed by audio memory.
#pragma once

#include <cstdint>

// Sets up paging: a cache of mainMemSize bytes of main memory over aramSize bytes of audio
// memory from aramAddr. The host needs no paging; it only records the backing-store size.
void VMInit(uint32_t mainMemSize, uint32_t aramAddr, uint32_t aramSize);
// Makes [virtualAddr, virtualAddr + size) readable and writable. The host cannot promise the
// console's address, so it returns the base it actually mapped (null on failure: VMInit not
// run, a size beyond the backing store, or the host refused). Asking again for a window already
// mapped at virtualAddr returns that same window with its contents.
void* VMAlloc(uint32_t virtualAddr, uint32_t size);
