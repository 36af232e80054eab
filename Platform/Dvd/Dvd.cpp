// Disc start-up on the host (the host folder that plays the disc needs no start).
#include "Platform/Dvd/Dvd.h"

namespace {
int gInitCount = 0;
}

void DVDInit() {
  ++gInitCount;
}

int DVDHostInitCount() {
  return gInitCount;
}
