// Record writers of motions and actors.
#include "Tools/MbrWriter/MbrMotion.h"

#include <cstring>

#include "Source/Common/VkeTypes.h"

namespace {

// Motions and actors are written field by field, so the order of the calls is the file layout. A
// motion ends with its events and an animation chunk appended as given; an actor has its spatial
// part between its identifiers and its two references.
constexpr size_t kMotionNameField = 32;

}  // namespace

void MbrMotionRecord(MbrMember& m, const MbrMotionIo& io, const MbrData& animationChunk) {
  MbrBytes& b = m.Record(VKE_MODULE_ID_MOTION);
  // Zeroed first, so a short name is padded with zeros; a 40-character name is cut to its first
  // 32.
  char name[kMotionNameField] = {};
  std::memcpy(name, io.name.data(), io.name.size() < kMotionNameField ? io.name.size() : kMotionNameField);
  b.U32(io.guid).S32(io.rttiId).Append(name, kMotionNameField).S32(io.rigId).S32(io.rigNodeId);
  b.F32(io.priority).V3d(io.velocity).F32(io.blendDuration).S32(io.loopCount).S32(io.rigOverride);
  // An explicit count replaces only this number, the loop below still writes each event.
  b.S32(io.eventQty.value_or(int32_t(io.events.size())));
  for (const MbrMotionEvent& e : io.events) b.F32(e.time).S32(e.scriptId);
  b.Append(animationChunk);
}

void MbrActorRecord(MbrMember& m, const MbrActorIo& io) {
  MbrBytes& b = m.Record(VKE_MODULE_ID_ACTOR).U32(io.guid).S32(io.rttiId);
  MbrSpatialWrite(b, io.spatial);
  b.S32(io.stateId).S32(io.modelId);
}
