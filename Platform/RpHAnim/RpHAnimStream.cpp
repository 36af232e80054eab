// The hierarchy chunk in a frame's extension (0x11E): version 0x100, node id, node count, and on
// the root frame the hierarchy flags, key-frame size and {id, index, flags} per node.
#include "Platform/RpHAnim/RpHAnimLocal.h"
#include "Platform/RpWorld/RpChunk.h"

namespace {

// Reads, sizes and writes the hierarchy data of a frame. Every frame's data starts with version,
// id and node count; a root frame adds the flags, key-frame size and node table, from which
// reading builds a hierarchy that the frame then owns. Size and Write must agree on the layout
// byte for byte.
constexpr RwInt32 kVersion = 0x100;

RpHAnimHierarchy* ReadHierarchy(RpIn& in, RwInt32 numNodes) {
  RwInt32 flags = RpInS32(in), keySize = RpInS32(in);
  // The count is checked before the fixed arrays are filled, and the rest must be exactly 12 bytes
  // per node.
  if (!in.ok || numNodes > rpHANIMMAXNODES || in.left != 12u * RwUInt32(numNodes)) return nullptr;
  RwInt32 ids[rpHANIMMAXNODES];
  RwUInt32 nodeFlags[rpHANIMMAXNODES];
  for (RwInt32 i = 0; i < numNodes; ++i) {
    ids[i] = RpInS32(in);
    RwInt32 index = RpInS32(in);
    nodeFlags[i] = RpInU32(in);
    // Nodes must be stored in walk order, because the push and pop flags only make sense in that
    // order.
    if (index != i) in.ok = false;
  }
  if (!in.ok) return nullptr;
  return RpHAnimHierarchyCreate(numNodes, nodeFlags, ids, flags, keySize);
}

RwStream* Read(RwStream* stream, RwInt32 length, void* object, RwInt32, RwInt32) {
  RpIn in = RpInPlugin(stream, length);
  RwFrame* frame = static_cast<RwFrame*>(object);
  RwInt32 version = RpInS32(in), id = RpInS32(in), numNodes = RpInS32(in);
  if (!in.ok || version != kVersion || numNodes < 0) return nullptr;
  RpHAnimFrameSetID(frame, id);
  // A frame that is no root ends after its 12 bytes; anything left over fails the read.
  if (numNodes == 0) return in.left == 0 ? stream : nullptr;
  RpHAnimHierarchy* h = ReadHierarchy(in, numNodes);
  if (h == nullptr) return nullptr;
  RpHAnimFrameSetHierarchy(frame, h);
  // Must follow RpHAnimFrameSetHierarchy, which clears the ownership flag.
  RpHAnimFrameOwnHierarchy(frame);
  return stream;
}

const RpHAnimHierarchy* RootedHere(const RwFrame* frame) {
  RpHAnimFrameData* d = RpHAnimFrameDataGet(frame);
  // The hierarchy counts only when it points back at this frame, so it is written at its current
  // root alone.
  return d != nullptr && d->hierarchy != nullptr && d->hierarchy->parentFrame == frame ? d->hierarchy
                                                                                       : nullptr;
}

RwInt32 Size(const void* object, RwInt32, RwInt32) {
  const RwFrame* frame = static_cast<const RwFrame*>(object);
  // Five 32-bit values, then three per node: 3 nodes take 20 + 36 = 56 bytes.
  if (const RpHAnimHierarchy* h = RootedHere(frame)) return 20 + 12 * h->numNodes;
  return RpHAnimFrameGetID(frame) >= 0 ? 12 : 0;
}

RwStream* Write(RwStream* stream, RwInt32, const void* object, RwInt32, RwInt32) {
  const RwFrame* frame = static_cast<const RwFrame*>(object);
  const RpHAnimHierarchy* h = RootedHere(frame);
  RpOut out = {stream, true};
  RpOutU32(out, kVersion);
  RpOutU32(out, RwUInt32(RpHAnimFrameGetID(frame)));
  RpOutU32(out, h != nullptr ? RwUInt32(h->numNodes) : 0u);
  if (h != nullptr) {
    RpOutU32(out, RwUInt32(h->flags));
    RpOutU32(out,
             RwUInt32(h->currentAnim != nullptr ? h->currentAnim->maxKeyFrameSize : rpHANIMSTDKEYFRAMESIZE));
    for (RwInt32 i = 0; i < h->numNodes; ++i) {
      RpOutU32(out, RwUInt32(h->pNodeInfo[i].nodeID));
      RpOutU32(out, RwUInt32(i));
      RpOutU32(out, RwUInt32(h->pNodeInfo[i].flags));
    }
  }
  return out.ok ? stream : nullptr;
}

}  // namespace

RwInt32 RpHAnimStreamRegister(RwInt32) {
  return RwFrameRegisterPluginStream(rwID_HANIMPLUGIN, Read, Write, Size);
}
