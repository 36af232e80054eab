// The host source behind the controller feed: the input file, else the window's controllers and
// keyboard, else nothing (a headless run has no controllers).
#include "Platform/Host/Host.h"
#include "Platform/Pad/PadInput.h"
#include "Platform/Pad/PadLocal.h"

void PadSourceInit() {
  if (!PADHostInputActive() && !HostOptionsGet().headless) PadSdlInit();
}

void PadSourceSample(int64_t frame) {
  PADStatus status[PAD_MAX_CONTROLLERS];
  if (PADHostInputActive()) {
    PADHostInputStateAt(frame, status);
    PADHostFeedPush(status);
  } else if (PadSdlSample(status)) {
    PADHostFeedPush(status);
  }
}

// A scripted run has no motors to reach; the commands are still recorded by the stand-in.
void PadSourceMotor(int32_t port, uint32_t command) {
  if (!PADHostInputActive()) PadSdlMotor(port, command);
}
