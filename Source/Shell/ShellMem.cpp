// The engine heap (the system heap serves until the heap's own allocator arrives).
#include "Source/Shell/ShellMem.h"

#include <cstdlib>

void* VkiShellMemMalloc(uint32_t bytes) { return std::malloc(bytes); }
void* VkiShellMemCalloc(uint32_t qty, uint32_t bytes) { return std::calloc(qty, bytes); }
void* VkiShellMemRealloc(void* userMemPtr, uint32_t bytes) { return std::realloc(userMemPtr, bytes); }
void VkiShellMemFree(void* memPtr) { std::free(memPtr); }
void VkiShellMemRwEnable() {}
void VkeShellMemReportByModuleSize() {}
