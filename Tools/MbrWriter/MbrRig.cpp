// Record writer of rigs.
#include "Tools/MbrWriter/MbrRig.h"

#include <cstring>

namespace {

// Writes a rig as a head, one fixed-size entry per node, then the flags and the hierarchy ids as
// separate arrays in the same node order.
constexpr uint8_t kRigModule = 32;
constexpr size_t kRigNameField = 32;

}  // namespace

void MbrRigRecord(MbrMember& m, const MbrRigIo& io) {
  MbrBytes& b = m.Record(kRigModule);
  int32_t qty = io.nodeQty.value_or(int32_t(io.nodes.size()));
  b.U32(io.guid).S32(io.rttiId).V3d(io.rootScale).S32(qty);
  for (const MbrRigNode& n : io.nodes) {
    char name[kRigNameField] = {};
    // Names are cut at 32 bytes; shorter ones keep the zeros set above.
    std::memcpy(name, n.name.data(), n.name.size() < kRigNameField ? n.name.size() : kRigNameField);
    b.Append(name, kRigNameField).S32(n.nodeId).S32(n.mirror).S32(n.parent).V3d(n.offset);
  }
  for (const MbrRigNode& n : io.nodes) b.U32(n.flags);
  for (const MbrRigNode& n : io.nodes) b.S32(n.hierarchyId);
}
