// The output's frame clock: a 5-ms deadline of the time base that renders and sinks one frame.
#include "Platform/Ai/Ai.h"

#include "Base/Log.h"
#include "Platform/Ax/Ax.h"
#include "Platform/Host/Host.h"
#include "Platform/Os/OsInterrupt.h"
#include "Platform/Os/OsReset.h"
#include "Platform/Os/OsTimeBase.h"

namespace {

constexpr OSTime kFrameTicks = OSMicrosecondsToTicks(5000);

OSHostDeadline gFrame = {};
bool gStarted = false;
bool gWav = false;
bool gSdl = false;
bool gSdlTried = false;
int64_t gFrames = 0;
AIHostFrameTapFn gTap = nullptr;
void* gTapCtx = nullptr;

// Under the lock as a whole: with the real clock it runs on the time base's thread, and the sinks
// must not change under it.
void Frame(void*) {
  OSHostInterruptScope masked;
  int16_t out[2 * AX_FRAME_SAMPLES];
  AXHostFrameRender(out);
  ++gFrames;
  if (gTap != nullptr) gTap(out, AX_FRAME_SAMPLES, gTapCtx);
  if (gWav) AiWavWrite(out, AX_FRAME_SAMPLES);
  if (!gSdlTried && !HostOptionsGet().headless && AiSdlWindowUp()) {
    gSdlTried = true;
    gSdl = AiSdlOpen();
  }
  if (gSdl) AiSdlWrite(out, AX_FRAME_SAMPLES);
}

void SinksOpen() {
  const HostOptions& o = HostOptionsGet();
  if (!o.audioOut.empty()) {
    gWav = AiWavOpen(o.audioOut.c_str());
    if (!gWav) VkLog(VK_LOG_ERROR, "AI: cannot write %s\n", o.audioOut.c_str());
  }
  // The device opens with the first frame after a window has: a headless run, or one whose
  // window could not open, touches no device.
  gSdlTried = false;
}

}  // namespace

void AIInit(uint8_t*) {
  if (gStarted) return;
  gStarted = true;
  gFrames = 0;
  SinksOpen();
  OSHostResetFlushSet(OS_HOST_FLUSH_AUDIO, AIHostFlush);
  OSHostDeadlineArm(&gFrame, kFrameTicks, Frame, nullptr);
  OSHostTimeBaseThreadStart();
}

void AIReset() {
  OSHostInterruptScope masked;
  if (!gStarted) return;
  OSHostDeadlineCancel(&gFrame);
  gStarted = false;
  if (gWav) AiWavFinish(true);
  if (gSdl) AiSdlClose();
  gWav = gSdl = false;
  OSHostResetFlushSet(OS_HOST_FLUSH_AUDIO, nullptr);
}

int64_t AIHostFramesGet() {
  return gFrames;
}

void AIHostFlush() {
  OSHostInterruptScope masked;
  if (gWav) AiWavFinish(false);
}

void AIHostFrameTapSet(AIHostFrameTapFn fn, void* ctx) {
  gTap = fn;
  gTapCtx = ctx;
}
