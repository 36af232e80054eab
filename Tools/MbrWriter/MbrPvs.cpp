// Record writer of visibility sets.
#include "Tools/MbrWriter/MbrPvs.h"

#include "Source/Common/VkeTypes.h"

// Writes a visibility set as a head, one sphere per node and one row of links per node, padded to
// a common length.
void MbrPvsRecord(MbrMember& m, const MbrPvsIo& io) {
  const size_t n = io.nodes.size();
  MbrBytes& r = m.Record(VKE_MODULE_ID_PVS).U32(io.guid).S32(io.rttiId);
  r.U32(io.nodeQty != -1 ? static_cast<uint32_t>(io.nodeQty) : static_cast<uint32_t>(n));
  for (const auto& node : io.nodes) r.F32(node[0]).F32(node[1]).F32(node[2]).F32(node[3]);
  for (size_t i = 0; i < n; ++i) {
    const std::vector<uint8_t> row = i < io.links.size() ? io.links[i] : std::vector<uint8_t>{};
    for (uint8_t e : row) r.U8(e);
    // With 3 nodes a row of 0, 1 becomes 0, 1, 0xFF, 0xFF; a node without a row gets padding
    // alone.
    for (size_t k = row.size(); k < n + 1; ++k) r.U8(io.rowEnds ? 0xFF : 0);
  }
}
