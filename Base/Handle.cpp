// Slot table behind the 32-bit pointer handles.
#include "Base/Handle.h"

namespace {
constexpr uint32_t kGenerationMask = 0xFFu;  // 8 bits above the 16-bit index: handles < 2^24
}

uint32_t VkHandleTable::Issue(void* ptr) {
  if (ptr == nullptr) return 0;
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // The table stops at 65535 slots, so the largest index + 1 is 65535 and still fits the 16
    // index bits.
    if (slots_.size() >= kIndexMask) return 0;  // out of handles: callers treat it as null
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].ptr = ptr;
  ++live_;
  // Storing index + 1 keeps the low half nonzero, so no live handle equals 0. Slot 0 at generation
  // 1 gives 0x10001.
  return (slots_[index].generation << kIndexBits) | (index + 1);
}

bool VkHandleTable::Decode(uint32_t handle, uint32_t* index) const {
  uint32_t slot = handle & kIndexMask;
  if (slot == 0 || slot > slots_.size()) return false;
  *index = slot - 1;
  const Slot& s = slots_[*index];
  return s.ptr != nullptr && s.generation == (handle >> kIndexBits);
}

void* VkHandleTable::Resolve(uint32_t handle) const {
  uint32_t index;
  return Decode(handle, &index) ? slots_[index].ptr : nullptr;
}

void VkHandleTable::Release(uint32_t handle) {
  uint32_t index;
  if (!Decode(handle, &index)) return;
  Slot& s = slots_[index];
  s.ptr = nullptr;
  s.generation = (s.generation + 1) & kGenerationMask;
  // Generation 255 wraps to 0 and is moved on to 1.
  if (s.generation == 0) s.generation = 1;
  free_.push_back(index);
  --live_;
}

void VkHandleTable::ReleasePointer(const void* ptr) {
  if (ptr == nullptr) return;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    // The scan continues after a match because Issue gives the same pointer a new slot each time.
    if (slots_[i].ptr == ptr) Release((slots_[i].generation << kIndexBits) | (i + 1));
  }
}

void VkHandleTable::Clear() {
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    // Slots are released rather than erased: erasing would restart generations at 1 and let old
    // handles match again.
    if (slots_[i].ptr != nullptr) Release((slots_[i].generation << kIndexBits) | (i + 1));
  }
}
