// Hierarchical animation: bone hierarchies over frame trees, their node ids and matrices.
//
// Matrix update: the walk starts from the root frame's world matrix (identity without one); each
// node's matrix is its interpolated frame (rotation, translation) times its parent's matrix. The
// parent of each node is kept on a stack: a node with the push flag saves the current parent
// before its children, a node with the pop flag ends its branch and the parent comes back from the
// stack. With flags 0 the array holds world-space bone matrices (for skinning and bone
// parenting); with rpHANIMHIERARCHYUPDATEMODELLINGMATRICES the attached frames' modelling matrices
// are written with the local poses, and with rpHANIMHIERARCHYUPDATELTMS their world matrices too.
#pragma once

#include "Platform/Rw/RwFrame.h"
#include "Platform/Rw/RwStream.h"
#include "Platform/RtAnim/RtAnim.h"

constexpr RwUInt32 rwID_HANIMPLUGIN = 0x11E;

enum RpHAnimHierarchyFlag {
  rpHANIMHIERARCHYSUBHIERARCHY = 0x1,
  rpHANIMHIERARCHYNOMATRICES = 0x2,
  rpHANIMHIERARCHYUPDATEMODELLINGMATRICES = 0x1000,
  rpHANIMHIERARCHYUPDATELTMS = 0x2000,
  rpHANIMHIERARCHYLOCALSPACEMATRICES = 0x4000,
};
constexpr RwInt32 rpHANIMPOPPARENTMATRIX = 0x1;
constexpr RwInt32 rpHANIMPUSHPARENTMATRIX = 0x2;
constexpr RwInt32 rpHANIMMAXNODES = 256;

struct RpHAnimNodeInfo {
  RwInt32 nodeID;
  RwInt32 nodeIndex;
  RwInt32 flags;    // push and pop
  RwFrame* pFrame;  // bound by RpHAnimHierarchyAttach
};

struct RpHAnimHierarchy {
  RwInt32 flags;
  RwInt32 numNodes;
  RwMatrix* pMatrixArray;  // one per node, indexed directly by engine code
  RpHAnimNodeInfo* pNodeInfo;
  RwFrame* parentFrame;  // the root frame the hierarchy sits on
  RtAnimInterpolator* currentAnim;
};

// nodeFlags and nodeIDs give numNodes entries (null: 0 each); the key-frame size is a minimum.
RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwUInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize);
// The same nodes and ids, a fresh interpolator, no frames.
RpHAnimHierarchy* RpHAnimHierarchyCreateFromHierarchy(const RpHAnimHierarchy* hierarchy, RwInt32 flags,
                                                      RwInt32 maxKeyFrameSize);
// Detaches it from its frame and from every skinned atomic that uses it.
RwBool RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy);
// Binds each node to the frame below the root frame with the same node id.
RpHAnimHierarchy* RpHAnimHierarchyAttach(RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpHAnimHierarchyDetach(RpHAnimHierarchy* hierarchy);
RwBool RpHAnimHierarchyUpdateMatrices(RpHAnimHierarchy* hierarchy);
RwInt32 RpHAnimIDGetIndex(const RpHAnimHierarchy* hierarchy, RwInt32 id);
RpHAnimHierarchy* RpHAnimHierarchySetFlags(RpHAnimHierarchy* hierarchy, RwInt32 flags);
RwInt32 RpHAnimHierarchyGetFlags(const RpHAnimHierarchy* hierarchy);
RwMatrix* RpHAnimHierarchyGetMatrixArray(RpHAnimHierarchy* hierarchy);

// The frame's hierarchy becomes this one (null removes it); the frame becomes its root frame.
RwBool RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpHAnimFrameGetHierarchy(RwFrame* frame);
RwBool RpHAnimFrameSetID(RwFrame* frame, RwInt32 id);
RwInt32 RpHAnimFrameGetID(const RwFrame* frame);  // -1 without one

// Skinned atomics register here so a destroyed hierarchy leaves none of them pointing at it.
using RpHAnimHierarchyDestroyHook = void (*)(RpHAnimHierarchy* hierarchy);
void RpHAnimHierarchyDestroyHookSet(RpHAnimHierarchyDestroyHook hook);
