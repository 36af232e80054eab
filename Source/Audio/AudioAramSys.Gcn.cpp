// Audio memory's console side: the free area's bounds and the wave upload through the transfer
// queue, with staging in the runtime heap.
#include <cstring>

#include "Platform/Ar/Ar.h"
#include "Platform/Ar/Arq.h"
#include "Platform/Os/OsInterrupt.h"
#include "Source/Audio/AudioLocal.h"
#include "Source/Shell/ShellMem.h"

namespace {

// The queue's record first: the completion casts the request back to this record.
struct AudioARQRequest_ {
  ARQRequest task;
  void* userDataPtr;              // the staging allocation
  AudioARQRequest_* nextPending;  // uploads not yet landed, so an unload can take one back
};
static_assert(offsetof(AudioARQRequest_, task) == 0);

AudioARQRequest_* gPending = nullptr;  // under the interrupt lock

void PendingUnlink(AudioARQRequest_* req) {
  for (AudioARQRequest_** p = &gPending; *p != nullptr; p = &(*p)->nextPending) {
    if (*p == req) {
      *p = req->nextPending;
      return;
    }
  }
}

void Release(AudioARQRequest_* req) {
  PendingUnlink(req);
  AudioRtFree(req->userDataPtr);
  AudioRtFree(req);
}

// Transfer interrupt: the runtime heap is the host's thread-safe one, so both releases happen here.
void AudioAramWaveWriteCompleteAck(uintptr_t requestAddr) {
  Release(reinterpret_cast<AudioARQRequest_*>(requestAddr));
}

}  // namespace

void AudioAramInit() {
  ARQInit();
  AudioAramRangeInit(VkeShellMemVmAramEndAddrGet(), ARGetSize());
}

uint32_t AudioAramWaveWrite(const void* data, uint32_t length) {
  uint64_t rounded = (uint64_t{length} + 31) & ~uint64_t{31};
  if (rounded + 31 > UINT32_MAX) return 0;
  auto size = static_cast<uint32_t>(rounded);
  auto* staging = static_cast<uint8_t*>(AudioRtAlloc(size + 31));
  if (staging == nullptr) return 0;
  std::memset(staging, 0, size + 31);
  auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(staging) + 31) & ~uintptr_t{31});
  if (length != 0) std::memcpy(aligned, data, length);
  DCFlushRange(aligned, size);
  uint32_t addr = AudioAramAlloc(size);
  auto* req = addr != 0 ? static_cast<AudioARQRequest_*>(AudioRtAlloc(sizeof(AudioARQRequest_))) : nullptr;
  if (req == nullptr) {
    AudioAramFree(addr);
    AudioRtFree(staging);
    return 0;
  }
  req->userDataPtr = staging;
  {
    AudioIntrScope masked;
    req->nextPending = gPending;
    gPending = req;
  }
  ARQPostRequest(&req->task, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH,
                 reinterpret_cast<uintptr_t>(aligned), addr, size, AudioAramWaveWriteCompleteAck);
  return addr;
}

// The queue forgets its requests without completing them: their staging goes here.
void AudioAramQuit() {
  ARQReset();
  AudioIntrScope masked;
  while (gPending != nullptr) Release(gPending);
}

void AudioAramWaveWriteCancel(uint32_t addr) {
  AudioIntrScope masked;
  for (AudioARQRequest_* req = gPending; req != nullptr; req = req->nextPending) {
    if (req->task.dest == addr) {
      ARQRemoveRequest(&req->task);
      Release(req);
      return;
    }
  }
}
