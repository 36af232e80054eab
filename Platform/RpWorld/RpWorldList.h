// A growable list of object pointers inside zero-filled records (worlds, clumps).
#pragma once

#include "Platform/Rw/RwMemory.h"
#include "Platform/Rw/RwTypes.h"

template <typename T>
struct RpList {
  T** items;
  RwInt32 count, capacity;

  bool Add(T* item, RwUInt32 hint) {
    if (count == capacity) {
      RwInt32 grown = capacity == 0 ? 8 : capacity * 2;
      void* p = RwRealloc(items, sizeof(T*) * size_t(grown), hint);
      if (p == nullptr) return false;
      items = static_cast<T**>(p);
      capacity = grown;
    }
    items[count++] = item;
    return true;
  }
  // Keeps the order of the others; false when absent.
  bool Remove(const T* item) {
    for (RwInt32 i = 0; i < count; ++i) {
      if (items[i] != item) continue;
      for (RwInt32 j = i + 1; j < count; ++j) items[j - 1] = items[j];
      --count;
      return true;
    }
    return false;
  }
  void Free() {
    RwFree(items);
    items = nullptr;
    count = capacity = 0;
  }
};
