// Audio-memory transfer queue (ARQ) stand-in: copies between main and audio memory, served at
// the ticks of the time base, completions under the interrupt lock.
#pragma once

#include <cstdint>

struct ARQRequest;
// Called with the request's own address (owners cast it back to the record it heads).
using ARQCallback = void (*)(uintptr_t requestAddr);

constexpr uint32_t ARQ_TYPE_MRAM_TO_ARAM = 0;
constexpr uint32_t ARQ_TYPE_ARAM_TO_MRAM = 1;
constexpr uint32_t ARQ_PRIORITY_LOW = 0;
constexpr uint32_t ARQ_PRIORITY_HIGH = 1;

// The caller owns the record until its callback has run (or it was removed).
struct ARQRequest {
  ARQRequest* next;
  uint32_t owner;
  uint32_t type;
  uint32_t priority;
  uintptr_t source;  // main-memory pointer or audio-memory address, by type
  uintptr_t dest;
  uint32_t length;
  ARQCallback callback;
};

void ARQInit();
// Drops every pending request without running its callback.
void ARQReset();
// Queues a transfer and returns at once; high priority is served before low, each in posting
// order. Lengths and addresses are multiples of 32 on the console; the host checks only the
// audio-memory range (a refused transfer copies nothing, is logged, and still completes).
void ARQPostRequest(ARQRequest* req, uint32_t owner, uint32_t type, uint32_t priority, uintptr_t source,
                    uintptr_t dest, uint32_t length, ARQCallback callback);
// Takes a request that has not been served off the queue; harmless otherwise.
void ARQRemoveRequest(ARQRequest* req);

// ---- host side of the stand-in ----
enum ARQHostMode_ {
  ARQ_HOST_AT_TICK = 0,  // served at the next tick of the time base (the default)
  ARQ_HOST_IMMEDIATE,    // served inside ARQPostRequest
  ARQ_HOST_HELD,         // served only by ARQHostServe (tests)
};
void ARQHostModeSet(ARQHostMode_ mode);
// Serves every pending request now (under the interrupt lock); the number served.
int ARQHostServe();
int ARQHostPendingQty();
// Sees every request as it is served, before its copy (under the interrupt lock), for tests that
// watch the transfers; null stops.
using ARQHostServeWatchFn = void (*)(const ARQRequest* req, void* ctx);
void ARQHostServeWatchSet(ARQHostServeWatchFn fn, void* ctx);
