// The engine heap's allocator: boot, best-fit allocation, release with merging, reallocation.
#include "Source/Shell/ShellMem.h"

#include <cstdlib>
#include <cstring>

#include "Base/Log.h"
#include "Source/Shell/ShellMemIndex.h"
#include "Source/Shell/ShellMemLocal.h"
#include "Source/World/World.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

ShellMemPoolHdrRec* shellMemPoolHdrPtr = nullptr;
uint8_t* shellMemWindowBase = nullptr;

namespace {

ShellMemPoolHdrRec& Pool() {
  return *shellMemPoolHdrPtr;
}

// Header plus request rounded up to the alignment, in 64 bits so requests near 2^32 cannot
// wrap to a tiny block.
uint64_t ShellMemNeed(uint32_t bytes) {
  return (static_cast<uint64_t>(bytes) + SHELL_MEM_HDR_SIZE + SHELL_MEM_ALIGN - 1) &
         ~static_cast<uint64_t>(SHELL_MEM_ALIGN - 1);
}

// ===================== Allocation

// Point prev's link (prev 0: the list head) at next, and next's back link at prev.
void ShellMemFreeLinkSet(ShellMemOfs prev, ShellMemOfs next) {
  if (prev == 0) {
    Pool().freeListPtr = next;
  } else {
    ShellMemBlockAt(prev)->nextBlockHdrPtr = next;
  }
  if (next != 0) ShellMemIndexPrevSet(next, prev);
}

// Link the free block at ofs, whose next link is already set, in after prev, both ways.
void ShellMemFreeLinkIn(ShellMemOfs prev, ShellMemOfs ofs) {
  ShellMemFreeLinkSet(prev, ofs);
  ShellMemOfs next = ShellMemBlockAt(ofs)->nextBlockHdrPtr;
  if (next != 0) ShellMemIndexPrevSet(next, ofs);
}

// Take need bytes from the front of a free block; a remainder of 32 bytes or more stays free in
// the block's place on the list, anything less goes along with the block.
void ShellMemCarve(ShellMemBlockHdrRec* blk, uint32_t need) {
  ShellMemOfs ofs = ShellMemOfsOf(blk), prev = ShellMemIndexFreePrev(ofs);
  ShellMemUnpoison(ofs, need);
  uint32_t size = blk->size;
  ShellMemOfs next = blk->nextBlockHdrPtr;
  if (size >= need + SHELL_MEM_SPLIT_MIN) {
    ShellMemUnpoison(ofs + need, SHELL_MEM_HDR_SIZE);
    ShellMemBlockHdrRec* rest = ShellMemBlockAt(ofs + need);
    rest->nextBlockHdrPtr = next;
    rest->size = size - need;
    ShellMemIndexFreeMove(ofs, size, ofs + need, size - need);
    blk->size = need;
    ShellMemFreeLinkIn(prev, ofs + need);
  } else {
    ShellMemUnpoison(ofs, size);
    ShellMemIndexFreeClear(ofs, size);
    ShellMemFreeLinkSet(prev, next);
  }
}

void ShellMemLowWarn(uint64_t need) {
  if (Pool().freeListPtr == 0 || Pool().allocatedBytes + need >= Pool().heapSize) {
    VkeShellMemReportByModuleSize();
    VkeShellMemReportFree();
  }
}

// ===================== Release

// A released block that touches a free neighbour. One whose lower neighbour is free grows that
// neighbour (and the upper one, when free too, joins it), which keeps its place on the list; one
// with only its upper neighbour free takes that neighbour's place. Kept out of line so that the
// common release, next to no free block, stays short.
[[gnu::noinline]] void ShellMemFreeMerge(ShellMemBlockHdrRec* blk, ShellMemOfs prev, ShellMemBlockHdrRec* low,
                                         ShellMemBlockHdrRec* up, bool lowMerge) {
  ShellMemOfs ofs = ShellMemOfsOf(blk);
  uint32_t size = blk->size, upSize = up != nullptr ? up->size : 0;
  if (lowMerge) {
    uint32_t lowSize = low->size, grown = lowSize + size + upSize;
    if (up != nullptr) {
      ShellMemIndexFreeClear(ofs + size, upSize);
      ShellMemFreeLinkSet(prev, up->nextBlockHdrPtr);
    }
    low->size = grown;
    ShellMemIndexFreeMove(prev, lowSize, prev, grown);
  } else {
    blk->nextBlockHdrPtr = up->nextBlockHdrPtr;
    blk->size = size + upSize;
    ShellMemIndexFreeMove(ofs + size, upSize, ofs, size + upSize);
    ShellMemFreeLinkIn(prev, ofs);
  }
  // The body closes, and so does every header the merges turned into body.
  ShellMemPoison(lowMerge ? ofs : ofs + SHELL_MEM_HDR_SIZE, lowMerge ? size : size - SHELL_MEM_HDR_SIZE);
  if (up != nullptr) ShellMemPoison(ofs + size, SHELL_MEM_HDR_SIZE);
}

// Put a released block back on the address-ordered free list, merging with a free block that
// ends at it and with one that starts right after it. The nearest free block below is both the
// predecessor on the list and the only candidate for the lower merge, so one header serves both.
void ShellMemFreeInsert(ShellMemBlockHdrRec* blk) {
  ShellMemOfs ofs = ShellMemOfsOf(blk);
  uint32_t size = blk->size;
  ShellMemOfs upper = ofs + size, prev = ShellMemIndexFreeBelow(ofs);
  ShellMemBlockHdrRec* low = ShellMemBlockAt(prev);
  ShellMemBlockHdrRec* up = ShellMemIndexFreeIs(upper) ? ShellMemBlockAt(upper) : nullptr;
  bool lowMerge = low != nullptr && prev + low->size == ofs;
  if (lowMerge || up != nullptr) {
    ShellMemFreeMerge(blk, prev, low, up, lowMerge);
    return;
  }
  blk->nextBlockHdrPtr = low != nullptr ? low->nextBlockHdrPtr : Pool().freeListPtr;
  ShellMemIndexFreeSet(ofs, size);
  ShellMemFreeLinkIn(prev, ofs);
  ShellMemPoison(ofs + SHELL_MEM_HDR_SIZE, size - SHELL_MEM_HDR_SIZE);
}

// The header offset a user pointer would have, or 0 when it cannot be one of the heap's blocks.
ShellMemOfs ShellMemUserOfs(const void* userPtr) {
  if (shellMemPoolHdrPtr == nullptr || !ShellMemInWindow(userPtr)) return 0;
  auto rel = static_cast<ShellMemOfs>(static_cast<const uint8_t*>(userPtr) - shellMemWindowBase);
  if (rel < SHELL_MEM_FIRST_BLOCK_OFS + SHELL_MEM_HDR_SIZE || rel % SHELL_MEM_ALIGN != 0) return 0;
  return rel - SHELL_MEM_HDR_SIZE;
}

ShellMemBlockHdrRec* ShellMemHdrOf(void* userPtr) {
  return reinterpret_cast<ShellMemBlockHdrRec*>(static_cast<uint8_t*>(userPtr) - SHELL_MEM_HDR_SIZE);
}

}  // namespace

// ===================== Boot

// A window that cannot be mapped leaves the engine without its heap: stop at once.
void ShellMemBoot() {
  void* base = ShellMemSysWindowMap();
  if (base == nullptr) {
    VkLog(VK_LOG_ERROR, "The engine heap's memory window could not be mapped.\n");
    std::abort();
  }
  shellMemWindowBase = static_cast<uint8_t*>(base);
  shellMemPoolHdrPtr = static_cast<ShellMemPoolHdrRec*>(base);
  ShellMemPoison(0, SHELL_MEM_WINDOW_SIZE);
  ShellMemUnpoison(0, SHELL_MEM_FIRST_BLOCK_OFS + SHELL_MEM_HDR_SIZE);
  std::memset(shellMemPoolHdrPtr, 0, sizeof(ShellMemPoolHdrRec));
  ShellMemBlockHdrRec* first = ShellMemBlockAt(SHELL_MEM_FIRST_BLOCK_OFS);
  *first = ShellMemBlockHdrRec{0, SHELL_MEM_WINDOW_SIZE - SHELL_MEM_FIRST_BLOCK_OFS, 0, 0};
  Pool().freeListPtr = SHELL_MEM_FIRST_BLOCK_OFS;
  Pool().heapSize = first->size;
  ShellMemIndexReset();
  ShellMemIndexFreeSet(SHELL_MEM_FIRST_BLOCK_OFS, first->size);
  ShellMemIndexPrevSet(SHELL_MEM_FIRST_BLOCK_OFS, 0);
}

void ShellMemPoison([[maybe_unused]] ShellMemOfs ofs, [[maybe_unused]] uint32_t len) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(shellMemWindowBase + ofs, len);
#endif
}

void ShellMemUnpoison([[maybe_unused]] ShellMemOfs ofs, [[maybe_unused]] uint32_t len) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(shellMemWindowBase + ofs, len);
#endif
}

bool ShellMemInWindow(const void* p) {
  if (shellMemWindowBase == nullptr) return false;
  auto a = reinterpret_cast<uintptr_t>(p), base = reinterpret_cast<uintptr_t>(shellMemWindowBase);
  return a >= base && a - base < SHELL_MEM_WINDOW_SIZE;
}

ShellMemBlockHdrRec* ShellMemBlockFind(const void* userPtr) {
  ShellMemOfs ofs = ShellMemUserOfs(userPtr);
  return ofs != 0 && ShellMemIndexLiveIs(ofs) ? ShellMemBlockAt(ofs) : nullptr;
}

// ===================== Engine operations

void* VkiShellMemMalloc(uint32_t bytes) {
  if (shellMemPoolHdrPtr == nullptr) ShellMemBoot();
  uint64_t need = ShellMemNeed(bytes);
  ShellMemLowWarn(need);
  ShellMemBlockHdrRec* blk = ShellMemBlockAt(ShellMemIndexBestFit(need));
  if (blk == nullptr) {
    VkeShellMemReportAll();
    return nullptr;
  }
  ShellMemCarve(blk, static_cast<uint32_t>(need));
  Pool().allocatedBytes += blk->size;
  Pool().allocatedQty += 1;
  blk->guidObj = VkiWorldMbrCurGuidGet();
  blk->module = VkiWorldMbrCurModuleGet();
  ShellMemIndexLivePush(blk);
  return reinterpret_cast<uint8_t*>(blk) + SHELL_MEM_HDR_SIZE;
}

void* VkiShellMemCalloc(uint32_t qty, uint32_t bytes) {
  uint64_t total = static_cast<uint64_t>(qty) * bytes;
  if (total > UINT32_MAX) return nullptr;
  void* p = VkiShellMemMalloc(static_cast<uint32_t>(total));
  if (p != nullptr) std::memset(p, 0, total);
  return p;
}

void VkiShellMemFree(void* memPtr) {
  ShellMemOfs ofs = ShellMemUserOfs(memPtr);
  if (ofs == 0 || !ShellMemIndexLiveUnlink(ofs)) return;
  ShellMemBlockHdrRec* blk = ShellMemBlockAt(ofs);
  Pool().allocatedBytes -= blk->size;
  Pool().allocatedQty -= 1;
  ShellMemFreeInsert(blk);
}

// Stays in place when the request fits and wastes fewer than 32 more bytes; the comparison is
// signed so that 16- and 32-byte blocks keep small requests too.
void* VkiShellMemRealloc(void* userMemPtr, uint32_t bytes) {
  if (userMemPtr == nullptr) return VkiShellMemMalloc(bytes);
  ShellMemBlockHdrRec* old = ShellMemBlockFind(userMemPtr);
  if (old == nullptr) return nullptr;
  int64_t size = old->size, room = size - SHELL_MEM_HDR_SIZE;
  if (bytes <= room && bytes > size - SHELL_MEM_HDR_SIZE - SHELL_MEM_SPLIT_MIN) return userMemPtr;
  void* p = VkiShellMemMalloc(bytes);
  if (p == nullptr) return nullptr;
  std::memcpy(p, userMemPtr, bytes < room ? bytes : room);
  ShellMemBlockHdrRec* blk = ShellMemHdrOf(p);
  blk->guidObj = old->guidObj;
  blk->module = old->module;
  VkiShellMemFree(userMemPtr);
  return p;
}
