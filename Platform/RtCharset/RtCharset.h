// Charset toolkit stand-in: the fixed-width debug font the error console and debug pages draw with.
#pragma once

#include "Platform/Rw/RwTypes.h"

RwBool RtCharsetOpen();
// Safe when the open failed or never ran.
void RtCharsetClose();
RwBool RtCharsetHostIsOpen();
// Fail the next open (tests of the start-up failure path).
void RtCharsetHostFailNextOpen();

struct RtCharset;

// Character cell size of a charset.
struct RtCharsetDesc {
  RwInt32 width;
  RwInt32 height;
  RwInt32 width_internal;
  RwInt32 height_internal;
  RwInt32 count;
};
