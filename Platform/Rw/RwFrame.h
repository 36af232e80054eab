// Frame hierarchies: a modelling matrix per frame and a world matrix computed on demand.
#pragma once

#include "Platform/Rw/RwMatrix.h"
#include "Platform/Rw/RwPluginRegistry.h"
#include "Platform/Rw/RwTypes.h"

// An object placed by a frame (camera, light, atomic). The frame calls sync from
// RwFrameUpdateObjects so the object can mark what depends on its world matrix.
struct RwObjectHasFrame {
  RwFrame* frame;
  RwObjectHasFrame* next;  // the frame's object list
  void (*sync)(RwObjectHasFrame* object);
};

struct RwFrame {
  RwMatrix modelling;  // relative to the parent; engine code may write it, then RwFrameUpdateObjects
  RwMatrix ltm;        // world matrix, valid while ltmStale is 0
  RwFrame* parent;
  RwFrame* child;  // first child
  RwFrame* next;   // next sibling
  RwObjectHasFrame* objects;
  RwInt32 ltmStale;
  // Plugin data follows the record, at the offsets RwFrameRegisterPlugin returned.
};

using RwFrameCallBack = RwFrame* (*)(RwFrame* frame, void* data);

RwFrame* RwFrameCreate();
// Detaches the frame from its parent, orphans its children and its objects.
RwBool RwFrameDestroy(RwFrame* frame);
RwBool RwFrameDestroyHierarchy(RwFrame* frame);
// A copy of the tree below (and with) root: modelling matrices, plugin data (copy hooks) and the
// children's order; no objects. Null when a frame cannot be made.
RwFrame* RwFrameCloneHierarchy(RwFrame* root);
RwMatrix* RwFrameGetMatrix(RwFrame* frame);
// The world matrix: the modelling matrix through every parent, recomputed when stale.
RwMatrix* RwFrameGetLTM(RwFrame* frame);
RwFrame* RwFrameSetIdentity(RwFrame* frame);
RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* matrix, RwOpCombineType combine);
RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* v, RwOpCombineType combine);
RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
// Fails (null) when child is parent or one of its ancestors.
RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child);
RwFrame* RwFrameRemoveChild(RwFrame* child);
RwFrame* RwFrameGetParent(const RwFrame* frame);
RwFrame* RwFrameGetRoot(RwFrame* frame);
// Visits the direct children; a null return ends the visit. Safe if cb detaches the child.
RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack cb, void* data);
// After the modelling matrix changed: marks world matrices below stale and syncs their objects.
RwFrame* RwFrameUpdateObjects(RwFrame* frame);

void RwObjectHasFrameSetFrame(RwObjectHasFrame* object, RwFrame* frame);
// Before the first frame exists: size bytes of plugin data in every frame (see RwPluginRegistry.h).
RwInt32 RwFrameRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor construct,
                              RwPluginObjectDestructor destruct, RwPluginObjectCopy copy);
RwInt32 RwFrameRegisterPluginStream(RwUInt32 pluginId, RwPluginDataChunkReadCallBack read,
                                    RwPluginDataChunkWriteCallBack write,
                                    RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RwFrameGetPluginOffset(RwUInt32 pluginId);
// The frame's extension chunks: read (unknown ids skipped), size and write of the body.
RwBool RwFrameStreamReadPlugins(RwStream* stream, RwUInt32 length, RwFrame* frame);
RwUInt32 RwFrameStreamGetPluginsSize(const RwFrame* frame);
RwBool RwFrameStreamWritePlugins(RwStream* stream, const RwFrame* frame);
