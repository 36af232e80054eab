// Inside hierarchical animation: the per-frame data and what the clump code needs of it.
#pragma once

#include "Platform/RpHAnim/RpHAnim.h"

struct RpHAnimFrameData {
  RwInt32 id;                   // the node id, -1 for none
  RpHAnimHierarchy* hierarchy;  // the hierarchy rooted at this frame
  RwInt32 ownsHierarchy;        // it came with the clump (read or cloned): it goes with the frame
};

RpHAnimFrameData* RpHAnimFrameDataGet(const RwFrame* frame);
// The frame's hierarchy came with its clump: destroyed with the frame unless destroyed first.
void RpHAnimFrameOwnHierarchy(RwFrame* frame);
bool RpHAnimPluginRegister();
