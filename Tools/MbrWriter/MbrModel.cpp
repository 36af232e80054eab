// Record writer of models.
#include "Tools/MbrWriter/MbrModel.h"

namespace {

// Model records are the fixed fields, the switch distances and the clump chunk, appended as given.
constexpr uint8_t kModelModule = 19;

}  // namespace

void MbrModelRecord(MbrMember& m, const MbrModelIo& io, const MbrData& clumpChunk) {
  MbrBytes& b = m.Record(kModelModule);
  // A stated count changes only this field; all the distances are still written.
  int32_t qty = io.lodQty.value_or(int32_t(io.distances.size()));
  b.U32(io.guid).S32(io.rttiId).S32(io.stateId).U32(io.rig).U32(io.pipeId).S32(qty);
  for (float d : io.distances) b.F32(d);
  b.Append(clumpChunk);
}
