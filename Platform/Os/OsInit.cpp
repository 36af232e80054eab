// OS start-up on the host.
#include "Platform/Os/Os.h"

namespace {
int gInitCount = 0;
}  // namespace

void OSInit() {
  ++gInitCount;
}

int OSHostInitCount() {
  return gInitCount;
}
