// Charset toolkit start and stop.
#include "Platform/RtCharset/RtCharset.h"

namespace {
bool gOpen = false;
bool gFailNext = false;
}  // namespace

RwBool RtCharsetOpen() {
  if (gFailNext) {
    gFailNext = false;
    return FALSE;
  }
  gOpen = true;
  return TRUE;
}

void RtCharsetClose() { gOpen = false; }

RwBool RtCharsetHostIsOpen() { return gOpen ? TRUE : FALSE; }

void RtCharsetHostFailNextOpen() { gFailNext = true; }
