// The ball trail: up to four streaks of particles along the ball's last ten positions, each an
// ordinary emitter whose position, colour and size callbacks are the trail's.
//
// Their three globals are registered by MainBallTrailBoot (Main.cpp).
#include <cmath>

#include "Base/Saturate.h"
#include "Source/Common/Main.h"
#include "Source/Particle/Particle.h"
#include "Source/Shell/Shell.h"
#include "Source/Transform/Transform.h"
#include "Source/World/World.h"

namespace {

// Lays an emitter's particles along the ball's recent path, dimmer and narrower towards the tail.
// Init binds an emitter to a slot and installs the callbacks, Evolve adds a position and steps the
// emitter, and Sync collapses the path to one point. The position callback leaves the number of
// particles it placed in usedCnt, and the colour and size callbacks scale by that number, so they
// depend on the latest position step. The slots live in kivMainRec.
constexpr float kTrailGap = 2.5f;      // units between particles along a segment
constexpr float kTrailDensity = 0.4f;  // particles per unit: 1 / kTrailGap
// Shorter segments end the trail, which also keeps the division by the segment's length away from
// zero.
constexpr float kTrailSegmentMin = 5.0f;

KivMainBallTrailRec_* TrailGet(uint32_t slot) {
  // The slot is unsigned, so one comparison covers the whole range; callers have to handle null.
  return slot < KIV_BALL_TRAIL_QTY ? &kivMainRec.ballTrailArr[slot] : nullptr;
}

// The slot's emitter when it is bound and loaded.
uint32_t TrailEmitterGet(const KivMainBallTrailRec_* trail) {
  if (trail == nullptr || trail->guidBallTrail == 0) return 0;
  VkeObjHdrRec_* hdr = VkiWorldMbrGet(trail->guidBallTrail);
  // Checked on every use, since the member may not be loaded or may belong to another module than
  // the particles.
  return hdr != nullptr && hdr->module == VKE_MODULE_ID_PARTICLE ? trail->guidBallTrail : 0;
}

template <typename T>
T* At(T* first, int32_t stride, int32_t i) {
  // The stride counts bytes and not elements, so the address is worked out on a byte pointer.
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(first) + static_cast<intptr_t>(stride) * i);
}

}  // namespace

int32_t MainBallTrailElemIndexGet(uint32_t guid) {
  if (guid == 0) return -1;
  for (int32_t i = 0; i < KIV_BALL_TRAIL_QTY; ++i) {
    if (kivMainRec.ballTrailArr[i].guidBallTrail == guid) return i;
  }
  return -1;
}

void MainBallTrailCbPosEvolve(VkeParticlePosCbRec_* rec) {
  const int32_t slot = MainBallTrailElemIndexGet(rec->guidParticle);
  if (slot < 0) return;
  KivMainBallTrailRec_& trail = kivMainRec.ballTrailArr[slot];
  // The bounds start at the emitter's own position, so the sphere is defined even when no particle
  // is placed.
  RwV3d min = rec->emitPos, max = rec->emitPos;
  int32_t count = 0;
  bool full = false;
  // Platform 3 leaves out the two newest segments. The last index is 8, because each pass also
  // reads the position after it.
  for (int32_t k = VkeShellPlatformIdGet() == 3 ? 2 : 0; k < KIV_BALL_TRAIL_POS_QTY - 1 && !full; ++k) {
    const RwV3d& o = trail.posArr[k];
    const RwV3d d = {trail.posArr[k + 1].x - o.x, trail.posArr[k + 1].y - o.y, trail.posArr[k + 1].z - o.z};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len < kTrailSegmentMin) break;  // the ball paused: the trail ends here
    const RwV3d u = {d.x / len, d.y / len, d.z / len};
    // A segment of 10 units gets 0.4 * 10 = 4 particles, at 0, 2.5, 5 and 7.5. The point at 10 is
    // left to the next segment, which starts there.
    const int32_t n = VkSatS32(kTrailDensity * len);
    for (int32_t j = 0; j < n; ++j) {
      // The emitter's active count limits the writes; the flag ends the outer loop too, which the
      // break alone would not do.
      if (count >= rec->activeCount) {
        full = true;
        break;
      }
      const float s = kTrailGap * static_cast<float>(j);
      RwV3d* p = At(rec->posCurPtr, rec->stride, count);
      *p = {o.x + s * u.x, o.y + s * u.y, o.z + s * u.z};
      if (p->x < min.x) min.x = p->x;
      if (p->y < min.y) min.y = p->y;
      if (p->z < min.z) min.z = p->z;
      if (p->x > max.x) max.x = p->x;
      if (p->y > max.y) max.y = p->y;
      if (p->z > max.z) max.z = p->z;
      ++count;
    }
  }
  trail.usedCnt = count;
  const RwV3d h = {0.5f * (max.x - min.x), 0.5f * (max.y - min.y), 0.5f * (max.z - min.z)};
  float r = h.x;
  if (h.y > r) r = h.y;
  if (h.z > r) r = h.z;
  rec->sphere = {{min.x + h.x, min.y + h.y, min.z + h.z}, r};
}

// Brightest at the ball, fading towards the tail; particles past the trail are hidden.
void MainBallTrailCbClrEvolve(VkeParticleClrCbRec_* rec) {
  const int32_t slot = MainBallTrailElemIndexGet(rec->guidParticle);
  if (slot < 0) return;
  const int32_t used = kivMainRec.ballTrailArr[slot].usedCnt;
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    RwRGBA* c = At(rec->clrCurPtr, rec->stride, i);
    uint8_t alpha = 0;
    // With 11 particles used, alpha starts at 56 and falls by 5 each time, down to 6 for the last.
    // The test also keeps a count of 0 from becoming the divisor.
    if (i < used)
      alpha =
          static_cast<uint8_t>(VkSatS32(56.0f - 55.0f * static_cast<float>(i) / static_cast<float>(used)));
    *c = {255, 255, 255, alpha};
  }
}

void MainBallTrailCbSizeEvolve(VkeParticleSizeCbRec_* rec) {
  const int32_t slot = MainBallTrailElemIndexGet(rec->guidParticle);
  if (slot < 0) return;
  const int32_t used = kivMainRec.ballTrailArr[slot].usedCnt;
  for (int32_t i = 0; i < rec->activeCount; ++i) {
    RwV2d* s = At(rec->sizeCurPtr, rec->stride, i);
    float w = 0.0f;
    // With 7 particles used, the widths run 18, 16, 14 and so on to 6. Those past the trail keep a
    // width of 0.
    if (i < used) {
      w = 18.0f - 14.0f * static_cast<float>(i) / static_cast<float>(used);
      if (w < 0.0f) w = 0.0f;
    }
    *s = {w, w};
  }
}

void VkgKivMainBallTrailInit(uint32_t slot, uint32_t guid) {
  KivMainBallTrailRec_* trail = TrailGet(slot);
  if (trail == nullptr) return;
  const VkeParticleCbSetRec_ cb = {MainBallTrailCbClrEvolve, nullptr, MainBallTrailCbPosEvolve,
                                   MainBallTrailCbSizeEvolve, nullptr};
  VkeParticleCbSet(guid, &cb);
  // The callbacks find their slot by this identifier and return at once for an emitter that no
  // slot holds. The stored positions are left as they were.
  trail->guidBallTrail = guid;
}

void VkgKivMainBallTrailEvolve(uint32_t slot, const RwV3d* pos) {
  KivMainBallTrailRec_* trail = TrailGet(slot);
  const uint32_t guid = TrailEmitterGet(trail);
  if (guid == 0 || pos == nullptr) return;
  // Runs from the tail to the head so that each position is copied before it is overwritten; the
  // other direction would spread the newest one over the whole array. The oldest drops out.
  for (int32_t i = KIV_BALL_TRAIL_POS_QTY - 1; i > 0; --i) trail->posArr[i] = trail->posArr[i - 1];
  trail->posArr[0] = *pos;
  // The emitter is moved before it is stepped, so that the step works with the new position.
  VkeTransformPosWsSet(guid, pos);
  VkeParticleEvolve(guid);
}

void VkgKivMainBallTrailSync(uint32_t slot) {
  KivMainBallTrailRec_* trail = TrailGet(slot);
  const uint32_t guid = TrailEmitterGet(trail);
  if (guid == 0) return;
  // All segments now have length 0, below kTrailSegmentMin, so the position callback stops at its
  // first segment with a count of 0 and the other two hide the particles. The trail grows again as
  // Evolve adds positions.
  for (int32_t i = 1; i < KIV_BALL_TRAIL_POS_QTY; ++i) trail->posArr[i] = trail->posArr[0];
  VkeParticleEvolve(guid);
}
