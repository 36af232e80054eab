// Inside the animation toolkit: the node of each key frame, kept beside the public record.
#pragma once

#include "Platform/RtAnim/RtAnim.h"
#include "Platform/Rw/RwMemory.h"

constexpr RwUInt32 kRtAnimHint = rwMEMHINTDUR_EVENT | rwID_ANIMANIMATION;

// The animation and its arrays live in one block: the record, the keys, then one node index per key.
RwInt32* RtAnimAnimationKeyNodes(const RtAnimAnimation* animation);
// Derives numNodes and the key nodes from the prevFrame links; false when the keys do not form
// one chain per node (a link that is not to an earlier key, time going back, a node without a
// first key).
bool RtAnimAnimationLinkNodes(RtAnimAnimation* animation);
