// The audio-memory allocator: first fit by address over a free list and a used list, both in
// ascending address order, merging free neighbours.
#include "Source/Audio/AudioLocal.h"
#include "Source/Shell/ShellMem.h"

// Hands out ranges of audio memory whose bookkeeping lives in engine-heap records, never in the
// memory itself. Allocating cuts the front off the first free block that is large enough and moves
// its record to the used list; freeing finds the record by start address and moves it back.
// Merging on each free keeps any two free blocks from touching. AudioAramRangeInit must run first,
// and the lists change with interrupts masked.
AudioAramInfo_* mAudioFreeAramPtr = nullptr;
AudioAramInfo_* mAudioUsedAramPtr = nullptr;

namespace {

constexpr uint32_t kAramAlign = 32;

void Unlink(AudioAramInfo_** head, AudioAramInfo_* b) {
  if (b->prevPtr != nullptr)
    b->prevPtr->nextPtr = b->nextPtr;
  else
    *head = b->nextPtr;
  if (b->nextPtr != nullptr) b->nextPtr->prevPtr = b->prevPtr;
  b->nextPtr = b->prevPtr = nullptr;
}

// Links b in address order; returns it.
AudioAramInfo_* InsertSorted(AudioAramInfo_** head, AudioAramInfo_* b) {
  AudioAramInfo_* prev = nullptr;
  AudioAramInfo_* at = *head;
  while (at != nullptr && at->start < b->start) {
    prev = at;
    at = at->nextPtr;
  }
  b->prevPtr = prev;
  b->nextPtr = at;
  if (prev != nullptr)
    prev->nextPtr = b;
  else
    *head = b;
  if (at != nullptr) at->prevPtr = b;
  return b;
}

// Into the free list, merged with the block after it and the one before it where they touch.
void FreeInsert(AudioAramInfo_* b) {
  InsertSorted(&mAudioFreeAramPtr, b);
  AudioAramInfo_* next = b->nextPtr;
  if (next != nullptr && b->start + b->size == next->start) {
    b->size += next->size;
    Unlink(&mAudioFreeAramPtr, next);
    AudioMemFree(next);
  }
  // The following block is absorbed first, so this step passes on the joined size: 0x1000+0x20,
  // 0x1020+0x20 and 0x1040+0x40 end as 0x1000+0x80.
  AudioAramInfo_* prev = b->prevPtr;
  if (prev != nullptr && prev->start + prev->size == b->start) {
    prev->size += b->size;
    Unlink(&mAudioFreeAramPtr, b);
    AudioMemFree(b);
  }
}

void ListFree(AudioAramInfo_** head) {
  while (AudioAramInfo_* b = *head) {
    *head = b->nextPtr;
    AudioMemFree(b);
  }
}

}  // namespace

void AudioAramRangeInit(uint32_t start, uint32_t end) {
  AudioIntrScope masked;
  ListFree(&mAudioFreeAramPtr);
  ListFree(&mAudioUsedAramPtr);
  if (end <= start) return;
  auto* b = static_cast<AudioAramInfo_*>(AudioMemAlloc(sizeof(AudioAramInfo_)));
  if (b == nullptr) return;
  b->start = start;
  b->size = end - start;
  InsertSorted(&mAudioFreeAramPtr, b);
}

uint32_t AudioAramAlloc(uint32_t size) {
  // Computed in 64 bits: 33 becomes 64, and 0xFFFFFFFF becomes 0x100000000, which no block
  // satisfies, where 32 bits would wrap to 0.
  uint64_t want = (uint64_t{size == 0 ? 1u : size} + kAramAlign - 1) & ~uint64_t{kAramAlign - 1};
  AudioIntrScope masked;
  AudioAramInfo_* b = mAudioFreeAramPtr;
  while (b != nullptr && b->size < want) b = b->nextPtr;
  if (b == nullptr) return 0;
  auto need = static_cast<uint32_t>(want);
  if (b->size > need) {
    auto* rest = static_cast<AudioAramInfo_*>(AudioMemAlloc(sizeof(AudioAramInfo_)));
    // Nothing has been changed yet, so failing here leaves both lists intact.
    if (rest == nullptr) return 0;
    rest->start = b->start + need;
    rest->size = b->size - need;
    b->size = need;
    InsertSorted(&mAudioFreeAramPtr, rest);  // right after b
  }
  Unlink(&mAudioFreeAramPtr, b);
  InsertSorted(&mAudioUsedAramPtr, b);
  return b->start;
}

void AudioAramFree(uint32_t addr) {
  if (addr == 0) return;
  AudioIntrScope masked;
  AudioAramInfo_* b = mAudioUsedAramPtr;
  while (b != nullptr && b->start != addr) b = b->nextPtr;
  // An address that starts no used block, such as one already freed, is ignored.
  if (b == nullptr) return;
  Unlink(&mAudioUsedAramPtr, b);
  FreeInsert(b);
}
