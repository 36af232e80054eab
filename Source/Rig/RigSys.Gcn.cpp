// The rig module's renderer side: animation hierarchies from the rig's nodes.
#include "Platform/RpHAnim/RpHAnim.h"
#include "Platform/RtAnim/RtAnim.h"
#include "Source/Rig/RigLocal.h"

// Hierarchy flags 0: the hierarchy drives no frames of its own; its owner poses it.
RpHAnimHierarchy* RigSysHierarchyCreate(const RigObj_* rig) {
  return RpHAnimHierarchyCreate(rig->nodeQty, rig->rigFlags, rig->nodeIds, 0, rpHANIMSTDKEYFRAMESIZE);
}
