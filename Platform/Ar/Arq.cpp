// The transfer queue: two lists by priority, served whole at each tick or on demand.
#include "Platform/Ar/Arq.h"

#include <cstring>

#include "Base/Log.h"
#include "Platform/Ar/Ar.h"
#include "Platform/Os/OsInterrupt.h"
#include "Platform/Os/OsTimeBase.h"

namespace {

// Both lists are touched only under the interrupt lock.
ARQRequest* gQueue[2] = {};  // [0] low, [1] high; posting order
ARQHostMode_ gMode = ARQ_HOST_AT_TICK;
ARQHostServeWatchFn gWatch = nullptr;
void* gWatchCtx = nullptr;

void Append(ARQRequest* req) {
  // p points at the link itself, so an empty list and a tail are handled alike. Any nonzero
  // priority counts as high.
  ARQRequest** p = &gQueue[req->priority != 0 ? 1 : 0];
  while (*p != nullptr) p = &(*p)->next;
  req->next = nullptr;
  *p = req;
}

// Searches both lists by address and returns false when req is in neither, so removing an already
// served request changes nothing.
bool Unlink(ARQRequest* req) {
  for (ARQRequest*& head : gQueue) {
    for (ARQRequest** p = &head; *p != nullptr; p = &(*p)->next) {
      if (*p == req) {
        *p = req->next;
        req->next = nullptr;
        return true;
      }
    }
  }
  return false;
}

void Copy(const ARQRequest* req) {
  // Only the audio-memory side is range-checked; the other address is used as a plain pointer. An
  // unknown type copies nothing and is logged as refused.
  bool ok = false;
  if (req->type == ARQ_TYPE_MRAM_TO_ARAM) {
    ok = ARHostWrite(static_cast<uint32_t>(req->dest), reinterpret_cast<const void*>(req->source),
                     req->length);
  } else if (req->type == ARQ_TYPE_ARAM_TO_MRAM) {
    ok = ARHostRead(static_cast<uint32_t>(req->source), reinterpret_cast<void*>(req->dest), req->length);
  }
  if (!ok) {
    VkLog(VK_LOG_ERROR, "ARQ: transfer of %u bytes (type %u) outside usable audio memory refused\n",
          req->length, req->type);
  }
}

// Asked again for each transfer, so a high request posted by a callback goes ahead of the low ones
// still waiting.
ARQRequest* Next() {
  if (gQueue[1] != nullptr) return gQueue[1];
  return gQueue[0];
}

int ServeAll() {
  OSHostInterruptScope masked;
  int served = 0;
  while (ARQRequest* req = Next()) {
    // Unlinked before its callback runs, so the callback may post the same request again.
    Unlink(req);
    if (gWatch != nullptr) gWatch(req, gWatchCtx);
    Copy(req);
    ++served;
    // Runs even when the copy was refused. The request is not touched afterwards, so the callback
    // may reuse its storage.
    if (req->callback != nullptr) req->callback(reinterpret_cast<uintptr_t>(req));
  }
  return served;
}

void TickServe() {
  if (gMode == ARQ_HOST_AT_TICK) ServeAll();
}

}  // namespace

void ARQInit() {
  OSHostTickHookSet(OS_HOST_TICK_ARQ, TickServe);
}

void ARQReset() {
  OSHostInterruptScope masked;
  // Forgets pending requests without copying them or running their callbacks.
  gQueue[0] = gQueue[1] = nullptr;
}

void ARQPostRequest(ARQRequest* req, uint32_t owner, uint32_t type, uint32_t priority, uintptr_t source,
                    uintptr_t dest, uint32_t length, ARQCallback callback) {
  if (req == nullptr) return;
  {
    // The caller's record is itself the list node: it must stay alive until served or removed, and
    // must not be queued already, since overwriting next would cut off the requests behind it.
    OSHostInterruptScope masked;
    *req = ARQRequest{nullptr, owner, type, priority, source, dest, length, callback};
    Append(req);
  }
  if (gMode == ARQ_HOST_IMMEDIATE) ServeAll();
}

void ARQRemoveRequest(ARQRequest* req) {
  if (req == nullptr) return;
  OSHostInterruptScope masked;
  Unlink(req);
}

void ARQHostModeSet(ARQHostMode_ mode) {
  gMode = mode;
}

int ARQHostServe() {
  return ServeAll();
}

int ARQHostPendingQty() {
  OSHostInterruptScope masked;
  int n = 0;
  for (ARQRequest* head : gQueue) {
    for (ARQRequest* r = head; r != nullptr; r = r->next) ++n;
  }
  return n;
}

void ARQHostServeWatchSet(ARQHostServeWatchFn fn, void* ctx) {
  // Function and context change together under the lock, so ServeAll cannot pair one with the
  // other's old value.
  OSHostInterruptScope masked;
  gWatch = fn;
  gWatchCtx = ctx;
}
