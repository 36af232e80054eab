// Controller stand-in: the reading feed, the circle clamp, resets, motors and the sampling step.
#include "Platform/Pad/Pad.h"

#include <cmath>

#include "Base/Saturate.h"
#include "Platform/Host/Host.h"
#include "Platform/Pad/PadLocal.h"

namespace {

using Reading = PADStatus[PAD_MAX_CONTROLLERS];

// Each sampling pushes one reading and PADRead takes it at once, so the ring only fills when a test
// queues readings ahead; a full ring drops its oldest.
constexpr int kFeedQty = 256;

// Zeroes the whole record first, so a port that reports no controller also has no buttons held and
// its sticks and triggers at rest.
void Unplugged(PADStatus* status) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    status[port] = PADStatus{};
    status[port].err = PAD_ERR_NO_CONTROLLER;
  }
}

// Before any reading every port reports no controller.
struct Feed {
  // Needed because zeroed memory would read as `PAD_ERR_NONE`: without it, a PADRead before the
  // first push would report four working ports.
  Feed() { Unplugged(held); }
  PADStatus ring[kFeedQty][PAD_MAX_CONTROLLERS];
  // Slot of the oldest reading; the `qty` waiting readings follow it, wrapping at `kFeedQty`.
  int head = 0;
  int qty = 0;
  Reading held;
};
Feed gFeed;

PADSamplingCallback gCallback = nullptr;
const PadHostObserver* gObserver = nullptr;
uint32_t gMotor[PAD_MAX_CONTROLLERS] = {};
int gInitCount = 0;

void Copy(PADStatus* to, const PADStatus* from) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) to[port] = from[port];
}

void ClampStick(int8_t* x, int8_t* y, int radius) {
  int dx = *x, dy = *y;
  // Comparing squares keeps vectors inside the circle untouched and keeps (0, 0) away from the
  // division below. With radius 56, (100, 100) has length 141.4, so the scale is 0.396 and both
  // axes become 39.
  if (dx * dx + dy * dy <= radius * radius) return;
  double scale = radius / std::sqrt(double(dx * dx + dy * dy));
  *x = static_cast<int8_t>(VkSatS32(dx * scale));
  *y = static_cast<int8_t>(VkSatS32(dy * scale));
}

}  // namespace

// {====================================================================== console side
int32_t PADInit() {
  ++gInitCount;
  PadSourceInit();
  return 1;
}

uint32_t PADRead(PADStatus* status) {
  // The oldest reading moves into `held` before anything is copied out, which is what lets an
  // empty queue repeat it. If ports 0 and 2 read well, the mask is 0x80000000 | 0x20000000 =
  // 0xA0000000.
  if (gFeed.qty > 0) {
    Copy(gFeed.held, gFeed.ring[gFeed.head]);
    gFeed.head = (gFeed.head + 1) % kFeedQty;
    --gFeed.qty;
  }
  Copy(status, gFeed.held);
  uint32_t good = 0;
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    if (status[port].err == PAD_ERR_NONE) good |= PadChanBit(port);
  }
  return good;
}

void PADClampCircle(PADStatus* status) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
    ClampStick(&status[port].stickX, &status[port].stickY, PAD_STICK_RADIUS);
    ClampStick(&status[port].substickX, &status[port].substickY, PAD_SUBSTICK_RADIUS);
  }
}

int32_t PADReset(uint32_t mask) {
  if (gObserver != nullptr && gObserver->reset != nullptr) gObserver->reset(mask);
  return 1;
}

void PADControlMotor(int32_t port, uint32_t command) {
  if (port < 0 || port >= PAD_MAX_CONTROLLERS) return;
  // Stored before the source and observer are told, so an observer calling PADHostMotorGet already
  // sees the new command.
  gMotor[port] = command;
  PadSourceMotor(port, command);
  if (gObserver != nullptr && gObserver->motor != nullptr) gObserver->motor(port, command);
}

void PADControlAllMotors(const uint32_t* commandArr) {
  for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) PADControlMotor(port, commandArr[port]);
}

PADSamplingCallback PADSetSamplingCallback(PADSamplingCallback callback) {
  PADSamplingCallback previous = gCallback;
  gCallback = callback;
  return previous;
}
// }======================================================================

// {====================================================================== host side
void PADHostSample() {
  // The source goes first so that a callback calling PADRead finds this sampling's reading.
  PadSourceSample(HostFramesPresented());
  if (gCallback != nullptr) gCallback();
}

void PADHostFeedPush(const PADStatus* status) {
  // Dropping the oldest frees the slot written next: with `head` 0 and `qty` 256, `head` becomes
  // 1, `qty` 255, and the write lands in slot (1 + 255) % 256 = 0.
  if (gFeed.qty == kFeedQty) {
    gFeed.head = (gFeed.head + 1) % kFeedQty;
    --gFeed.qty;
  }
  Copy(gFeed.ring[(gFeed.head + gFeed.qty) % kFeedQty], status);
  ++gFeed.qty;
}

void PADHostFeedClear() {
  // Old ring slots keep their contents but are out of reach at `qty` 0; `held` must be reset too,
  // or PADRead would go on repeating it.
  gFeed.head = 0;
  gFeed.qty = 0;
  Unplugged(gFeed.held);
}

void PADHostObserverSet(const PadHostObserver* observer) {
  // Only the pointer is kept, so the observer must outlive its use here; null turns reporting off.
  gObserver = observer;
}

uint32_t PADHostMotorGet(int32_t port) {
  return port >= 0 && port < PAD_MAX_CONTROLLERS ? gMotor[port] : 0;
}

int PADHostInitCount() {
  return gInitCount;
}

PADSamplingCallback PADHostSamplingCallbackGet() {
  return gCallback;
}
// }======================================================================
