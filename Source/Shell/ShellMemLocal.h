// The engine heap's records and helpers shared by its files: pool and block headers in the window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Rw/RwMemory.h"

constexpr uint32_t SHELL_MEM_WINDOW_ADDR = 0x7E000000;    // the console's virtual address
constexpr uint32_t SHELL_MEM_WINDOW_SIZE = 0xA00000;      // 10 MB
constexpr uint32_t SHELL_MEM_PAGE_CACHE_SIZE = 0x180000;  // main memory given to the pager
constexpr uint32_t SHELL_MEM_BUCKET_SHIFT = 16;           // one allocated list per 64 KB
constexpr int SHELL_MEM_BUCKET_QTY = 160;                 // 160 × 64 KB = the window
constexpr uint32_t SHELL_MEM_ALIGN = 16;
constexpr uint32_t SHELL_MEM_HDR_SIZE = 16;
constexpr uint32_t SHELL_MEM_SPLIT_MIN = 32;      // smallest remainder worth a free block
constexpr int SHELL_MEM_MODULE_QTY = 60;          // per-module sums of the reports
constexpr size_t SHELL_MEM_MODULE_STR_SIZE = 32;  // room for any module name
constexpr size_t SHELL_MEM_LINE_SIZE = 256;       // one report line

// Links are 32-bit offsets from the window base so the header stays four words on a 64-bit
// host; offset 0 is the pool header itself, never a block, so it serves as null.
using ShellMemOfs = uint32_t;

struct ShellMemBlockHdrRec {
  ShellMemOfs nextBlockHdrPtr;  // next block on its bucket's list or on the free list
  uint32_t size;                // whole block in bytes, header included
  uint32_t guidObj;             // owner member when taken (allocated blocks only)
  uint32_t module;              // owner module id when taken (allocated blocks only)
};

struct ShellMemPoolHdrRec {
  ShellMemOfs allocListArr[SHELL_MEM_BUCKET_QTY];
  ShellMemOfs freeListPtr;  // address-ordered, neighbours always merged
  uint32_t allocatedBytes;
  uint32_t allocatedQty;
  uint32_t heapSize;  // the first free block's size, fixed after boot
};

static_assert(sizeof(ShellMemBlockHdrRec) == SHELL_MEM_HDR_SIZE);
static_assert(sizeof(ShellMemPoolHdrRec) == 656);

// The first block starts at the first 16-byte boundary after the pool header.
constexpr ShellMemOfs SHELL_MEM_FIRST_BLOCK_OFS =
    (sizeof(ShellMemPoolHdrRec) + SHELL_MEM_ALIGN - 1) & ~(SHELL_MEM_ALIGN - 1);

// Null until the first allocation boots the heap.
extern ShellMemPoolHdrRec* shellMemPoolHdrPtr;
// Where the host mapped the window (the console address may be unavailable).
extern uint8_t* shellMemWindowBase;
// The renderer's own memory functions, saved by the hand-over; all null before it.
extern RwMemoryFunctions shellMemRwMemFuncs;

inline ShellMemBlockHdrRec* ShellMemBlockAt(ShellMemOfs ofs) {
  return ofs == 0 ? nullptr : reinterpret_cast<ShellMemBlockHdrRec*>(shellMemWindowBase + ofs);
}

inline ShellMemOfs ShellMemOfsOf(const ShellMemBlockHdrRec* blk) {
  return static_cast<ShellMemOfs>(reinterpret_cast<const uint8_t*>(blk) - shellMemWindowBase);
}

// Under the address sanitizer free blocks' bodies are poisoned, so a use after release of
// engine-heap memory is reported as in the system heap; headers and live bodies stay open.
void ShellMemPoison(ShellMemOfs ofs, uint32_t len);
void ShellMemUnpoison(ShellMemOfs ofs, uint32_t len);

// Whether p lies in the mapped window (false before boot).
bool ShellMemInWindow(const void* p);
// The live allocated block whose user pointer is userPtr, or null.
ShellMemBlockHdrRec* ShellMemBlockFind(const void* userPtr);
void ShellMemBoot();

// Console layer: start audio memory and the pager and map the window; null when it fails.
void* ShellMemSysWindowMap();

// Copy a module id's report name (blank-padded for columns; empty for ids without a name) into
// moduleStrPtr, which holds SHELL_MEM_MODULE_STR_SIZE bytes.
void ShellMemModuleStringCopy(uint32_t module, char* moduleStrPtr);
// Format one report line (at most SHELL_MEM_LINE_SIZE - 1 characters) to the report log.
void ShellMemMsgLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Renderer memory hooks: hint check (1 = engine heap) and the four replacement functions.
int32_t ShellMemRwMemHintCheck(RwUInt32 hint);
void* ShellMemRwMemFuncMalloc(size_t size, RwUInt32 hint);
void ShellMemRwMemFuncFree(void* memPtr);
void* ShellMemRwMemFuncRealloc(void* memPtr, size_t newSize, RwUInt32 hint);
void* ShellMemRwMemFuncCalloc(size_t qty, size_t sizeObj, RwUInt32 hint);

// ---- test support ----
// Null when every invariant holds, else a description of the first one broken: blocks tile the
// window, the free list is sorted, in bounds and merged, allocated blocks sit in their bucket,
// the counters add up to the heap size, and the host-side indexes agree with the lists.
const char* ShellMemCheck();
// Forget the pool so the next allocation boots a fresh heap, and give the renderer back its
// own memory functions. Every block handed out before becomes invalid.
void ShellMemTestReset();
