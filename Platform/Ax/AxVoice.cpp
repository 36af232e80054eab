// The mixer's voice pool, its setters and the frame entry: acquire, drop, free, copy-in.
#include <cstring>

#include "Platform/Ax/AxLocal.h"
#include "Platform/Os/OsInterrupt.h"

// Hands out voices from one shared pool, copies the owners' settings into their parameter blocks
// and renders a frame at a time. Priority doubles as the ownership mark: zero means free, and the
// setters and the frame loop skip such a voice. An acquire takes a free voice first, and only then
// drops a weaker one. Changes are made under the interrupt lock, so a frame sees a block either
// before or after a setter's copy. Nothing is handed out before AXInit or after AXQuit.
AxState_ axState;

namespace {

// The acquire's reset: stopped, type 0, zero mix, envelope 0x7FFF and 0, ratio 1.0.
void VoiceReset(AXVPB* v, uint32_t priority, AXVoiceCallback cb, void* ctx) {
  // The index is the voice's fixed place in the pool, so it has to survive the memset.
  uint32_t index = v->index;
  std::memset(v, 0, sizeof *v);
  v->index = index;
  v->priority = priority;
  v->callback = cb;
  v->userContext = ctx;
  v->pb.ve.currentVolume = 0x7FFF;
  v->pb.src.ratioHi = 1;
}

// The lowest-priority taken voice below `priority` (31 never), or null.
AXVPB* DropCandidate(uint32_t priority) {
  // With voices at 5, 3, 3 and 31, a request at 4 takes the first 3, since ties keep the lower
  // index; a request at 3 finds none, because an equal priority is not enough.
  AXVPB* best = nullptr;
  for (int i = 0; i < axState.voiceLimit; ++i) {
    AXVPB* v = &axState.voices[i];
    if (v->priority == 0 || v->priority >= AX_PRIORITY_NODROP || v->priority >= priority) continue;
    if (best == nullptr || v->priority < best->priority) best = v;
  }
  return best;
}

AXVPB* FreeVoice() {
  for (int i = 0; i < axState.voiceLimit; ++i) {
    if (axState.voices[i].priority == 0) return &axState.voices[i];
  }
  return nullptr;
}

// The owner hears of the loss first; the voice is then the new owner's.
void Drop(AXVPB* v) {
  // Stopped before the callback, which still finds the old owner's userContext in the block.
  v->pb.state = AX_PB_STATE_STOP;
  if (v->callback != nullptr) v->callback(v);
}

// Setters act only on a voice of an open mixer that someone holds.
bool Held(const AXVPB* v) {
  // Tells only that somebody holds the voice, not who, so an owner that lost its voice must forget
  // the pointer. Callers ask under the interrupt lock, so the answer holds until they have
  // written.
  return v != nullptr && axState.open && v->priority != 0;
}

// The member pointer picks the part of the block to replace, so the struct setters share one set
// of checks.
template <typename T>
void CopyIn(AXVPB* vpb, T AXPB::*field, const T* value) {
  if (value == nullptr) return;
  OSHostInterruptScope masked;
  if (Held(vpb)) vpb->pb.*field = *value;
}

void PoolClear() {
  for (int i = 0; i < AX_MAX_VOICES; ++i) {
    std::memset(&axState.voices[i], 0, sizeof(AXVPB));
    axState.voices[i].index = static_cast<uint32_t>(i);
  }
}

}  // namespace

void AXInit() {
  OSHostInterruptScope masked;
  // A second init while open changes nothing, so voices already held stay valid.
  if (axState.open) return;
  PoolClear();
  axState.userCallback = nullptr;
  axState.mode = 0;
  axState.open = 1;
}

void AXQuit() {
  OSHostInterruptScope masked;
  // Owners are not told: their callbacks are wiped along with the voices. The voice limit, the
  // mode and the bus capture stay as set.
  PoolClear();
  axState.userCallback = nullptr;
  axState.open = 0;
}

void AXSetMode(uint32_t mode) {
  OSHostInterruptScope masked;
  axState.mode = mode;
}

uint32_t AXGetMode() {
  return axState.mode;
}

AXUserCallback AXRegisterCallback(AXUserCallback cb) {
  OSHostInterruptScope masked;
  AXUserCallback old = axState.userCallback;
  axState.userCallback = cb;
  return old;
}

AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, void* userContext) {
  OSHostInterruptScope masked;
  if (!axState.open || priority == 0) return nullptr;
  if (priority > AX_PRIORITY_NODROP) priority = AX_PRIORITY_NODROP;
  AXVPB* v = FreeVoice();
  // The reset below comes after the owner's callback, so the voice goes to the new owner even if
  // that callback frees it.
  if (v == nullptr && (v = DropCandidate(priority)) != nullptr) Drop(v);
  if (v == nullptr) return nullptr;
  VoiceReset(v, priority, callback, userContext);
  return v;
}

void AXFreeVoice(AXVPB* vpb) {
  OSHostInterruptScope masked;
  if (vpb == nullptr || !axState.open) return;
  // The rest of the block keeps its old values until the next acquire resets it.
  vpb->pb.state = AX_PB_STATE_STOP;
  vpb->priority = 0;
  vpb->callback = nullptr;
  vpb->userContext = nullptr;
}

void AXSetVoiceSrcType(AXVPB* vpb, uint32_t type) {
  OSHostInterruptScope masked;
  if (Held(vpb)) vpb->pb.srcSelect = static_cast<uint16_t>(type);
}

void AXSetVoiceSrc(AXVPB* vpb, const AXPBSRC* src) {
  CopyIn(vpb, &AXPB::src, src);
}

// Ratios past the largest would only skip samples faster than any engine use needs; negative and
// NaN ratios hold the voice like 0.
void AXSetVoiceSrcRatio(AXVPB* vpb, float ratio) {
  // Written as a negated test because NaN fails every comparison; it must become 0 before the
  // integer conversion.
  if (!(ratio > 0.0f)) ratio = 0.0f;
  if (ratio > AX_SRC_RATIO_MAX) ratio = AX_SRC_RATIO_MAX;
  // 16.16 fixed point: 1.5 becomes 0x18000, stored as ratioHi 1 and ratioLo 0x8000.
  auto fixed = static_cast<uint32_t>(static_cast<double>(ratio) * 65536.0);
  OSHostInterruptScope masked;
  if (!Held(vpb)) return;
  vpb->pb.src.ratioHi = static_cast<uint16_t>(fixed >> 16);
  vpb->pb.src.ratioLo = static_cast<uint16_t>(fixed & 0xFFFF);
}

void AXSetVoiceMix(AXVPB* vpb, const AXPBMIX* mix) {
  CopyIn(vpb, &AXPB::mix, mix);
}

void AXSetVoiceVe(AXVPB* vpb, const AXPBVE* ve) {
  CopyIn(vpb, &AXPB::ve, ve);
}

void AXSetVoiceAdpcm(AXVPB* vpb, const AXPBADPCM* adpcm) {
  CopyIn(vpb, &AXPB::adpcm, adpcm);
}

void AXSetVoiceAdpcmLoop(AXVPB* vpb, const AXPBADPCMLOOP* loop) {
  CopyIn(vpb, &AXPB::adpcmLoop, loop);
}

void AXSetVoiceAddr(AXVPB* vpb, const AXPBADDR* addr) {
  CopyIn(vpb, &AXPB::addr, addr);
}

void AXSetVoiceState(AXVPB* vpb, uint16_t state) {
  OSHostInterruptScope masked;
  if (Held(vpb)) vpb->pb.state = state;
}

void AXSetVoiceType(AXVPB* vpb, uint16_t type) {
  OSHostInterruptScope masked;
  if (Held(vpb)) vpb->pb.type = type;
}

int32_t AXHostIsOpen() {
  return axState.open;
}

void AXHostBusCaptureSet(AXHostBusCaptureFn fn, void* ctx) {
  OSHostInterruptScope masked;
  axState.capture = fn;
  axState.captureCtx = ctx;
}

void AXHostVoiceLimitSet(int limit) {
  OSHostInterruptScope masked;
  // Voices beyond a lowered limit are no longer mixed either, even when still held.
  axState.voiceLimit = limit < 1 ? 1 : limit > AX_MAX_VOICES ? AX_MAX_VOICES : limit;
}

void AXHostVoiceDrop(AXVPB* vpb) {
  OSHostInterruptScope masked;
  if (!Held(vpb)) return;
  Drop(vpb);
  AXFreeVoice(vpb);
}

int AXHostVoicesFree() {
  OSHostInterruptScope masked;
  int n = 0;
  for (int i = 0; i < axState.voiceLimit; ++i) n += axState.voices[i].priority == 0;
  return n;
}

// Mix, write back (the mixer works on the blocks in place), capture, then the owner's callback;
// the matrix folds the buses last.
void AXHostFrameRender(int16_t* out) {
  OSHostInterruptScope masked;
  std::memset(axState.buses, 0, sizeof axState.buses);
  if (axState.open) {
    for (int i = 0; i < axState.voiceLimit; ++i) {
      AXVPB* v = &axState.voices[i];
      // A voice that reaches its end within the frame stops itself in AxVoiceMix, and later frames
      // pass it over.
      if (v->priority != 0 && v->pb.state == AX_PB_STATE_RUN) AxVoiceMix(v);
    }
    const int32_t* const buses[4] = {axState.buses[0], axState.buses[1], axState.buses[2], axState.buses[3]};
    if (axState.capture != nullptr) axState.capture(buses, axState.captureCtx);
    // The buses are already mixed, so what the callback sets on a voice is heard from the next
    // frame on.
    if (axState.userCallback != nullptr) axState.userCallback();
  }
  const int32_t* const buses[4] = {axState.buses[0], axState.buses[1], axState.buses[2], axState.buses[3]};
  AXHostMatrixRun(buses, out, AX_FRAME_SAMPLES);
}
