// Video interface on the host: the picture itself is the screen stand-in's; this keeps the state.
#include "Platform/Vi/Vi.h"

namespace {
int gInitCount = 0;
int32_t gBlack = 0;
}  // namespace

void VIInit() {
  ++gInitCount;
}
void VISetBlack(int32_t black) {
  gBlack = black ? 1 : 0;
}
void VIFlush() {}
void VIWaitForRetrace() {}

int VIHostInitCount() {
  return gInitCount;
}
int32_t VIHostBlack() {
  return gBlack;
}
