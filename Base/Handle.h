// 32-bit handles for pointers that records keep in 32-bit words; a stale handle resolves to null.
#pragma once

#include <cstdint>
#include <vector>

// A handle packs a slot index with the slot's generation, so a handle issued before its slot was
// released and reused never resolves to the new occupant (until the generation wraps after 255
// reuses). Handle 0 is the null pointer. Handles stay below 2^24 so that scripts, whose numbers
// are single-precision floats, carry them exactly.
class VkHandleTable {
 public:
  uint32_t Issue(void* ptr);
  void* Resolve(uint32_t handle) const;
  void Release(uint32_t handle);
  // Release every live handle to ptr (when the object it names is destroyed).
  void ReleasePointer(const void* ptr);
  void Clear();
  int LiveCount() const { return live_; }

 private:
  struct Slot {
    void* ptr = nullptr;
    uint32_t generation = 1;
  };
  static constexpr uint32_t kIndexBits = 16;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

  bool Decode(uint32_t handle, uint32_t* index) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  int live_ = 0;
};

// Typed view over a table, for one kind of object.
template <typename T>
class VkHandles {
 public:
  uint32_t Issue(T* ptr) { return table_.Issue(ptr); }
  T* Resolve(uint32_t handle) const { return static_cast<T*>(table_.Resolve(handle)); }
  void Release(uint32_t handle) { table_.Release(handle); }
  void ReleasePointer(const T* ptr) { table_.ReleasePointer(ptr); }
  void Clear() { table_.Clear(); }
  int LiveCount() const { return table_.LiveCount(); }

 private:
  VkHandleTable table_;
};
