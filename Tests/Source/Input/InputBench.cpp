// The input module's share of a frame: one sampling of four pads and the refresh of the devices
// and of 32 actions with two bindings each (half of them auto-repeating).
#include <benchmark/benchmark.h>

#include <string>

#include "Platform/Host/Host.h"
#include "Platform/Pad/Pad.h"
#include "Source/Clock/Clock.h"
#include "Source/Input/Input.h"

namespace {

void BM_InputFrame(benchmark::State& state) {
  HostOptionsGet().headless = true;
  VkiClockModuleBoot();
  VkiInputModuleBoot();
  const char* ctrls[] = {"a", "b", "x", "y", "stick_l_l", "stick_l_r", "stick_l_u", "stick_l_d"};
  for (int k = 0; k < 32; ++k) {
    void* pad = VkeInputDevIdGet("pad", k % 4);
    void* act = VkeInputActionCreate(("action" + std::to_string(k)).c_str());
    VkeInputActionDevCtrlAdd(act, pad, VkeInputDevCtrlIdGet(pad, ctrls[k % 8]));
    VkeInputActionDevCtrlAdd(act, pad, VkeInputDevCtrlIdGet(pad, ctrls[(k + 3) % 8]));
    if (k % 2) VkeInputActionRepeatHzSet(act, 8.0f);
  }
  PADStatus a[PAD_MAX_CONTROLLERS], b[PAD_MAX_CONTROLLERS];
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    a[port] = PADStatus{PAD_BUTTON_A, 40, -30, 10, 0, 0, 0, 0, 0, PAD_ERR_NONE};
    b[port] = PADStatus{PAD_BUTTON_X, -56, 20, 0, 44, 0, 0, 0, 0, PAD_ERR_NONE};
  }
  bool flip = false;
  for (auto _ : state) {
    PADHostFeedPush((flip = !flip) ? a : b);
    PADHostSample();
    VkeInputRefresh();
  }
  VkiInputModuleQuit();
}
BENCHMARK(BM_InputFrame);

}  // namespace
