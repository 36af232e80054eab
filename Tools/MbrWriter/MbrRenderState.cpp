// Render-state bundle records: identifier, type, the 64-bit mask as two words, then the values.
#include "Tools/MbrWriter/MbrRenderState.h"

#include <bit>

MbrRenderStateIo& MbrRenderStateIo::State(int32_t index, uint32_t v) {
  if (index < 0 || index >= kMbrRenderStateQty) return *this;
  value[index] = v;
  mask |= uint64_t{1} << index;
  return *this;
}

MbrRenderStateIo& MbrRenderStateIo::FogDensity(float density) {
  return State(17, std::bit_cast<uint32_t>(density));
}

void MbrRenderStateRecord(MbrMember& m, const MbrRenderStateIo& io) {
  MbrBytes& r = m.Record(30);
  r.U32(io.guid).S32(io.rttiId).U32(static_cast<uint32_t>(io.mask)).U32(static_cast<uint32_t>(io.mask >> 32));
  for (uint32_t v : io.value) r.U32(v);
}
