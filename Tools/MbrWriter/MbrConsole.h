// Record writer of debug-console members (module 7): identifier, type and render-state bundle.
#pragma once

#include <cstdint>

#include "Tools/MbrWriter/MbrWriter.h"

struct MbrConsoleIo {
  uint32_t guid = 0;
  int32_t rttiId = -1;   // reference index of the type member
  int32_t stateId = -1;  // reference index of the render-state bundle
};

void MbrConsoleRecord(MbrMember& m, const MbrConsoleIo& io);
