// The engine heap's console layer: audio memory, the pager and the renderer's memory interface.
#include "Platform/Ar/Ar.h"
#include "Platform/Rw/RwMemory.h"
#include "Platform/Vm/Vm.h"
#include "Source/Shell/ShellMem.h"
#include "Source/Shell/ShellMemLocal.h"

void* ShellMemSysWindowMap() {
  ARInit(nullptr, 0);
  VMInit(SHELL_MEM_PAGE_CACHE_SIZE, ARGetBaseAddress(), SHELL_MEM_WINDOW_SIZE);
  return VMAlloc(SHELL_MEM_WINDOW_ADDR, SHELL_MEM_WINDOW_SIZE);
}

uint32_t VkeShellMemVmAramEndAddrGet() {
  return ARGetBaseAddress() + SHELL_MEM_WINDOW_SIZE;
}

// Once only: later calls find the saved functions set and leave the interface alone. Blocks the
// renderer took before stay on the system heap, and the free hook sends them back there.
void VkiShellMemRwEnable() {
  if (shellMemRwMemFuncs.rwmalloc != nullptr || shellMemRwMemFuncs.rwfree != nullptr ||
      shellMemRwMemFuncs.rwrealloc != nullptr || shellMemRwMemFuncs.rwcalloc != nullptr) {
    return;
  }
  RwMemoryFunctions* rw = RwOsGetMemoryInterface();
  shellMemRwMemFuncs = *rw;
  *rw = RwMemoryFunctions{ShellMemRwMemFuncMalloc, ShellMemRwMemFuncFree, ShellMemRwMemFuncRealloc,
                          ShellMemRwMemFuncCalloc};
}

void ShellMemTestReset() {
  if (shellMemRwMemFuncs.rwmalloc != nullptr) *RwOsGetMemoryInterface() = shellMemRwMemFuncs;
  shellMemRwMemFuncs = RwMemoryFunctions{nullptr, nullptr, nullptr, nullptr};
  shellMemPoolHdrPtr = nullptr;
}
