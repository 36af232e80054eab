// The draw log's entry array, grown through the renderer's memory functions.
#include "Platform/Rw/RwDrawLog.h"

#include <cstring>

#include "Platform/Rw/RwEngine.h"
#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwMemory.h"

namespace {

// Records primitives while the log is on: RwDrawLogAppend makes room for an entry, allocates its
// vertex block, copies the render states, camera and tag of that moment, and returns the block for
// the caller to fill. The log owns the blocks until RwHostDrawLogClear. Growing may move the entry
// array, so a pointer from RwHostDrawLogGet holds only until the next append or clear, while
// vertex blocks stay put as it grows.
constexpr RwUInt32 kLogHint = rwMEMHINTDUR_EVENT;

struct Log {
  bool on = false;
  RwDrawLogEntry* entries = nullptr;
  RwInt32 count = 0, capacity = 0;
  const void* atomic = nullptr;
  RwInt32 level = 0;
};
Log gLog;

bool Grow() {
  if (gLog.count < gLog.capacity) return true;
  // Capacity runs 64, 128, 256 and so on; the stored pointer and capacity change only once the
  // larger array exists.
  RwInt32 capacity = gLog.capacity == 0 ? 64 : gLog.capacity * 2;
  void* grown = RwRealloc(gLog.entries, sizeof(RwDrawLogEntry) * size_t(capacity), kLogHint);
  if (grown == nullptr) return false;
  gLog.entries = static_cast<RwDrawLogEntry*>(grown);
  gLog.capacity = capacity;
  return true;
}

}  // namespace

void RwHostDrawLogEnable(RwBool enable) {
  gLog.on = enable != 0;
}
RwInt32 RwHostDrawLogCount() {
  return gLog.count;
}

const RwDrawLogEntry* RwHostDrawLogGet(RwInt32 index) {
  return index >= 0 && index < gLog.count ? &gLog.entries[index] : nullptr;
}

void RwHostDrawLogClear() {
  // Vertex blocks go first, while the array holding their pointers still exists. The switch and
  // the tag are kept.
  for (RwInt32 i = 0; i < gLog.count; ++i) RwFree(gLog.entries[i].vertices);
  RwFree(gLog.entries);
  gLog.entries = nullptr;
  gLog.count = gLog.capacity = 0;
}

void RwHostDrawLogTagSet(const void* atomic, RwInt32 level) {
  gLog.atomic = atomic;
  gLog.level = level;
}

bool RwDrawLogIsOn() {
  return gLog.on;
}

RwDrawLogVertex* RwDrawLogAppend(RwDrawLogMode_ mode, RwPrimitiveType type, RwInt32 numVertices,
                                 const RwMatrix* matrix) {
  if (!gLog.on || numVertices < 0 || !Grow()) return nullptr;
  // An empty primitive still gets room for one vertex, so it is logged with a non-null block. The
  // count rises only after this succeeds, which keeps half-built entries out of the log.
  void* vertices = RwMalloc(sizeof(RwDrawLogVertex) * size_t(numVertices > 0 ? numVertices : 1), kLogHint);
  if (vertices == nullptr) return nullptr;
  RwDrawLogEntry& e = gLog.entries[gLog.count++];
  e.mode = mode;
  e.primType = type;
  e.numVertices = numVertices;
  e.vertices = static_cast<RwDrawLogVertex*>(vertices);
  std::memcpy(e.states, RwRenderStateTable(), sizeof e.states);
  e.raster = e.states[rwRENDERSTATETEXTURERASTER];
  e.camera = RwEngineInstance->curCamera;
  e.atomic = gLog.atomic;
  e.level = gLog.level;
  if (matrix != nullptr)
    e.matrix = *matrix;
  else
    RwMatrixSetIdentity(&e.matrix);
  return e.vertices;
}
