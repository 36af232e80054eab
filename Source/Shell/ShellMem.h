// The engine heap's interface: owner-tagged blocks in the audio-memory-backed window, the renderer
// hand-over and the memory reports.
#pragma once

#include <cstddef>
#include <cstdint>

// All heap operations run on the main thread: the heap has no lock.

// At least `bytes` bytes aligned to 16, stamped with the current owner tag; null when no free
// block is large enough (the full report is printed first).
void* VkiShellMemMalloc(uint32_t bytes);
// qty × bytes zeroed bytes; null also when the product does not fit in 32 bits.
void* VkiShellMemCalloc(uint32_t qty, uint32_t bytes);
// The resized block (maybe the same pointer, keeping the owner tag), or null with the old block
// untouched. A null pointer allocates; a pointer that is not a live block returns null.
void* VkiShellMemRealloc(void* userMemPtr, uint32_t bytes);
// Releases a block; null and pointers that are not live blocks of the heap are ignored.
void VkiShellMemFree(void* memPtr);
// Hand the renderer's memory interface over to the engine heap (once; never undone).
void VkiShellMemRwEnable();
// First audio-memory address after the heap's backing store (where the audio allocator starts).
uint32_t VkeShellMemVmAramEndAddrGet();

// Memory reports (also script globals). The line texts are fixed; they go to the report log.
void VkeShellMemAllocationReport();
void VkeShellMemReportAll();
void VkeShellMemReportByAllocationSize();
void VkeShellMemReportByModuleName();
void VkeShellMemReportByModuleObj(uint32_t module);
void VkeShellMemReportByModuleSize();
void VkeShellMemReportByObj();
void VkeShellMemReportByObjSingle(uint32_t guidObj);
void VkeShellMemReportFree();
void VkeShellMemReportStats();

// The heap's script globals (part of the shell's own registrations).
void ShellMemRegister();
